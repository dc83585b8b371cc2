// The paginated report: pages as drawing lists kept in a temporary file, painted on any QPainter.
#pragma once

#include "engine/Layout.h"

#include <QFont>
#include <QMutex>
#include <QRawFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTemporaryFile>
#include <array>
#include <memory>
#include <vector>

namespace rp::engine {

// One drawing operation of a page. Coordinates are millimetres from the page's top-left corner.
struct Trazo {
    enum Tipo : quint8 { Texto, Linea, Caja };
    Tipo tipo = Texto;
    quint8 fuente = 0;
    quint16 alineacion = Qt::AlignLeft;  // Qt::Alignment bits (horizontal)
    bool numeracion = false;             // text holds {pagina} / {paginas}, filled when painted
    QRectF rect;                         // lines: p1 = topLeft, p2 = bottomRight
    QRgb color = 0xff000000;
    QRgb relleno = 0;                    // boxes; 0 = none
    float grosor = 0.2f;
    QString texto;
};

// Pages are appended by the layout run and read back by the renderers and the preview, possibly
// while the run still goes on (reading a finished page is thread safe). Only the page being
// painted lives in memory, so a report of any length costs the same memory.
class Documento {
public:
    Documento(const Layout& layout);
    Documento(const Documento&) = delete;
    Documento& operator=(const Documento&) = delete;

    QSizeF tamanoPagina() const { return tamano_; }          // mm, orientation applied
    QPageLayout::Orientation orientacion() const { return orientacion_; }
    QPageSize::PageSizeId papel() const { return papel_; }
    const std::vector<Fuente>& fuentes() const { return fuentes_; }

    int paginas() const;          // pages laid out so far
    bool completo() const;        // the run has ended: paginas() is the final count
    bool cancelado() const;

    // Draws page i (0-based) on the painter's device, filling "Pagina N de M". The painter's
    // current transform is kept, so a preview may scale or translate before calling.
    void paintPage(int indice, QPainter& painter) const;
    std::vector<Trazo> trazos(int indice) const;
    // The page's text in drawing order, numbers filled; handy for searching and checks.
    QStringList textos(int indice) const;
    // A text with "{pagina}" and "{paginas}" filled for page i.
    QString numerar(const QString& texto, int indice) const;

    // Producer side.
    void agregarPagina(const std::vector<Trazo>& trazos);
    void terminar(bool cancelado = false);

private:
    // A font ready for one device resolution: glyphs and advances of the Latin-1 characters are
    // looked up once, so drawing a text costs no shaping (the report's texts are plain lines).
    struct FuenteDispositivo {
        QRawFont raw;
        QFont font;
        double ascenso = 0, descenso = 0;
        std::array<quint32, 256> glifo{};
        std::array<float, 256> avance{};
        std::array<bool, 256> listo{};
    };
    std::vector<FuenteDispositivo>& fuentesPara(int dpi) const;
    void dibujarTexto(QPainter& painter, FuenteDispositivo& f, const QRectF& r, int alineacion, const QString& texto) const;

    QSizeF tamano_;
    QPageLayout::Orientation orientacion_;
    QPageSize::PageSizeId papel_;
    std::vector<Fuente> fuentes_;
    mutable QMutex mutex_;
    mutable QTemporaryFile archivo_;
    std::vector<std::pair<qint64, qint32>> indice_;  // offset and size of each page
    bool completo_ = false;
    bool cancelado_ = false;
    QByteArray buffer_;  // reused for encoding
    mutable QMutex mutexFuentes_;
    mutable std::vector<std::pair<int, std::vector<FuenteDispositivo>>> fuentesDispositivo_;
    mutable QList<quint32> glifos_;
    mutable QList<QPointF> posiciones_;
};

}  // namespace rp::engine
