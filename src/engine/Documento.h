// The paginated report: pages as drawing lists kept in a temporary file, painted on any QPainter.
#pragma once

#include "engine/Layout.h"

#include <QFont>
#include <QMutex>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTemporaryFile>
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

    // Producer side.
    void agregarPagina(const std::vector<Trazo>& trazos);
    void terminar(bool cancelado = false);

private:
    QString numerar(const QString& texto, int indice) const;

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
};

}  // namespace rp::engine
