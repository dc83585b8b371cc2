// The scrolling page area of the preview: pages one below the other, painted on demand.
#pragma once

#include "engine/Documento.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <list>
#include <memory>

namespace rp::engine {

class LienzoPaginas : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Ajuste { Libre, Ancho, Pagina };

    explicit LienzoPaginas(QWidget* parent = nullptr);

    void setDocumento(std::shared_ptr<const Documento> documento);
    // More pages were laid out, or the run ended (the page totals are then filled in).
    void actualizarPaginas();

    int paginaActual() const;  // the page at the top of the view, 0-based
    void irAPagina(int indice);

    double zoom() const { return zoom_; }  // 1.0 = actual size
    Ajuste ajuste() const { return ajuste_; }
    void setZoom(double factor);           // clamped to 50-400 %
    void setAjuste(Ajuste ajuste);
    void acercar();
    void alejar();
    // Painted size of one page at the current zoom, in device-independent pixels.
    QSizeF tamanoPaginaPx() const;

    // Marks a box of a page (millimetres) as the current search hit and brings it into view.
    void setResaltado(int pagina, const QRectF& rectMm);
    void quitarResaltado();

    static constexpr double kZoomMinimo = 0.5;
    static constexpr double kZoomMaximo = 4.0;

signals:
    void paginaCambiada(int indice);
    void zoomCambiado(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double pxPorMm() const;
    double paso() const;  // distance from one page's top to the next
    QRectF rectPagina(int indice) const;  // in viewport coordinates
    const QPixmap& pixmap(int indice);
    void aplicarZoom(double factor, Ajuste ajuste);
    void actualizarBarras();
    void avisarPagina();
    void vaciarCache();

    std::shared_ptr<const Documento> documento_;
    int paginas_ = 0;
    bool completo_ = false;
    double zoom_ = 1.0;
    Ajuste ajuste_ = Ajuste::Ancho;
    int ultimaAvisada_ = -1;
    int resaltadoPagina_ = -1;
    QRectF resaltado_;

    // A few rendered pages at the current zoom, most recent first.
    std::list<std::pair<int, QPixmap>> cache_;
    double dprCache_ = 0;
};

}  // namespace rp::engine
