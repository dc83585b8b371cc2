// Continuous page view: only the pages in sight are rendered, a few of them kept as pixmaps.
#include "engine/vista/LienzoPaginas.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace rp::engine {

namespace {

constexpr double kMargen = 16;       // grey border around the pages
constexpr double kSeparacion = 16;   // grey gap between two pages
// About 3.78 px per mm, so a 210 mm wide page paints about 794 px wide at zoom 1.0.
constexpr double kPxPorMm = 96 / 25.4;  // device-independent pixels per millimetre at 100 %
// 192 MiB budget for cached pixmaps, counted in pixel() as 4 bytes per pixel.
constexpr qint64 kBytesCache = 192ll << 20;
const QColor kFondo(0x6b, 0x6f, 0x73);

}  // namespace

LienzoPaginas::LienzoPaginas(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // fit-to-width does not flicker with it
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // paintEvent fills the whole viewport with kFondo before drawing pages, so Qt need not clear
    // it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

// The counts are reset so actualizarPaginas treats every page as new, and ultimaAvisada_ = -1
// makes the next avisarPagina emit even for page 0.
void LienzoPaginas::setDocumento(std::shared_ptr<const Documento> documento) {
    documento_ = std::move(documento);
    paginas_ = 0;
    completo_ = false;
    ultimaAvisada_ = -1;
    quitarResaltado();
    vaciarCache();
    actualizarPaginas();
    // A fit mode is recomputed here because the new document may have another page size.
    aplicarZoom(zoom_, ajuste_);
}

void LienzoPaginas::actualizarPaginas() {
    if (!documento_) return;
    const int n = documento_->paginas();
    const bool completo = documento_->completo();
    // Pages rendered before completion lack the totals, so the cache is dropped once when completo
    // turns true.
    if (completo && !completo_) vaciarCache();  // the "of N" totals are known only now
    completo_ = completo;
    // The view is repainted for new pages only if the old last page's top was inside the viewport;
    // otherwise the appended pages lie below the view and nothing visible changes.
    const bool antesVisible = paginas_ == 0 || rectPagina(paginas_ - 1).top() < viewport()->height();
    if (n != paginas_) {
        paginas_ = n;
        actualizarBarras();
        if (antesVisible) viewport()->update();  // new pages may come into sight
    }
    if (completo) viewport()->update();
    avisarPagina();
}

double LienzoPaginas::pxPorMm() const { return kPxPorMm * zoom_; }

QSizeF LienzoPaginas::tamanoPaginaPx() const {
    return documento_ ? documento_->tamanoPagina() * pxPorMm() : QSizeF();
}

double LienzoPaginas::paso() const { return tamanoPaginaPx().height() + kSeparacion; }

QRectF LienzoPaginas::rectPagina(int indice) const {
    const QSizeF t = tamanoPaginaPx();
    const double libre = viewport()->width() - t.width();
    // If the page and both margins fit, the page is centred and the horizontal bar is ignored;
    // otherwise it starts at kMargen and moves with the bar. Example: viewport 1000, page 794
    // gives libre 206 > 32, so x = 103.
    const double x = libre > 2 * kMargen ? libre / 2 : kMargen - horizontalScrollBar()->value();
    // Pages are stacked every paso() pixels below the top margin, offset by the vertical scroll.
    const double y = kMargen + indice * paso() - verticalScrollBar()->value();
    return {QPointF(x, y), t};
}

int LienzoPaginas::paginaActual() const {
    if (paginas_ <= 0) return 0;
    const QScrollBar* v = verticalScrollBar();
    // At the bottom of the scroll range the last page is reported, since its top may never reach
    // the probe point.
    if (v->maximum() > 0 && v->value() >= v->maximum()) return paginas_ - 1;
    // The probe lies a third of the view height down, at most half a step. Example: paso 1138.5,
    // view 900, scroll 1000 gives (1000 + 300) / 1138.5, floored to 1.
    const int i = int(std::floor((v->value() + std::min(viewport()->height() / 3.0, paso() / 2)) / paso()));
    return std::clamp(i, 0, paginas_ - 1);
}

void LienzoPaginas::irAPagina(int indice) {
    if (paginas_ <= 0) return;
    indice = std::clamp(indice, 0, paginas_ - 1);
    // Scrolling to indice * paso() puts the page's top kMargen below the view's top; the scroll
    // bar clamps values past its maximum.
    verticalScrollBar()->setValue(int(std::lround(indice * paso())));
    avisarPagina();
    if (indice == paginas_ - 1 && ultimaAvisada_ != indice) {
        // The last page cannot reach the top of the view; it is the current one all the same.
        ultimaAvisada_ = indice;
        emit paginaCambiada(indice);
    }
}

void LienzoPaginas::setZoom(double factor) { aplicarZoom(factor, Ajuste::Libre); }
void LienzoPaginas::setAjuste(Ajuste ajuste) { aplicarZoom(zoom_, ajuste); }
// Each step multiplies by 1.25 (1.0, 1.25, 1.5625, ...). aplicarZoom clamps the result to
// kZoomMinimo..kZoomMaximo.
void LienzoPaginas::acercar() { setZoom(zoom_ * 1.25); }
void LienzoPaginas::alejar() { setZoom(zoom_ / 1.25); }

void LienzoPaginas::aplicarZoom(double factor, Ajuste ajuste) {
    ajuste_ = ajuste;
    if (documento_ && ajuste != Ajuste::Libre) {
        // The fit factors are relative to the 100 % page size. Example: viewport 826 wide, 210 mm
        // page (793.7 px) gives (826 - 32) / 793.7 ≈ 1.0.
        const QSizeF mm = documento_->tamanoPagina() * kPxPorMm;
        const double ancho = (viewport()->width() - 2 * kMargen) / mm.width();
        // Pagina takes the smaller of the width and height fits, so the whole page shows.
        factor = ajuste == Ajuste::Ancho ? ancho : std::min(ancho, (viewport()->height() - 2 * kMargen) / mm.height());
    }
    factor = std::clamp(factor, kZoomMinimo, kZoomMaximo);
    // Keep the same spot of the same page in view.
    const int pagina = paginaActual();
    // The page and the fraction into it are taken before zoom_ changes, because paso() depends on
    // zoom_. Example: scroll 1700 with paso 1138.5 is page 1 at 0.49, and the page is restored to
    // 0.49 of the new step.
    const double dentro = paginas_ > 0 ? (verticalScrollBar()->value() - pagina * paso()) / paso() : 0;
    // Due to the tolerance, recomputing the same fit factor (for example on a resize that keeps
    // the width) neither clears the cache nor emits zoomCambiado.
    const bool cambia = std::abs(factor - zoom_) > 1e-9;
    zoom_ = factor;
    if (cambia) vaciarCache();
    actualizarBarras();
    if (paginas_ > 0) verticalScrollBar()->setValue(int(std::lround((pagina + dentro) * paso())));
    viewport()->update();
    if (cambia) emit zoomCambiado(zoom_);
}

void LienzoPaginas::actualizarBarras() {
    const QSizeF t = tamanoPaginaPx();
    // Content height is both margins plus paginas_ steps, minus the gap the last step adds after
    // the final page.
    const int alto = paginas_ > 0 ? int(std::ceil(2 * kMargen + paginas_ * paso() - kSeparacion)) : 0;
    const int ancho = int(std::ceil(t.width() + 2 * kMargen));
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, alto - viewport()->height()));
    v->setPageStep(viewport()->height());
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, ancho - viewport()->width()));
    h->setPageStep(viewport()->width());
}

void LienzoPaginas::avisarPagina() {
    const int p = paginaActual();
    // Emits only when the page differs from the last one announced, and never while there are no
    // pages.
    if (p != ultimaAvisada_ && paginas_ > 0) {
        ultimaAvisada_ = p;
        emit paginaCambiada(p);
    }
}

void LienzoPaginas::vaciarCache() { cache_.clear(); }

const QPixmap& LienzoPaginas::pixmap(int indice) {
    const double dpr = devicePixelRatioF();
    // The device pixel ratio changes when the window moves to a screen of another density; pixmaps
    // rendered for the old one are dropped.
    if (dpr != dprCache_) {
        cache_.clear();
        dprCache_ = dpr;
    }
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
        if (it->first == indice) {
            // splice moves the hit to the front without copying the pixmap, keeping the list in
            // most-recent-first order.
            cache_.splice(cache_.begin(), cache_, it);
            return cache_.front().second;
        }
    // Rendered at the screen's real pixel density, so text stays crisp on high-DPI screens.
    const double dpi = 25.4 * pxPorMm() * dpr;
    const int dpiEntero = std::max(1, int(std::lround(dpi)));
    const QSizeF mm = documento_->tamanoPagina();
    // Example: a 210 mm wide page at 192 dpi is ceil(1587.4) = 1588 pixels wide.
    QImage imagen(int(std::ceil(mm.width() * dpi / 25.4)), int(std::ceil(mm.height() * dpi / 25.4)), QImage::Format_RGB32);
    imagen.fill(Qt::white);
    // The image records the rounded resolution, which paintPage sees through the painter's device.
    imagen.setDotsPerMeterX(int(std::lround(dpiEntero / 0.0254)));
    imagen.setDotsPerMeterY(int(std::lround(dpiEntero / 0.0254)));
    {
        QPainter p(&imagen);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The page is drawn at a whole-number resolution; the scale makes up the difference.
        p.scale(dpi / dpiEntero, dpi / dpiEntero);
        documento_->paintPage(indice, p);
    }
    QPixmap pm = QPixmap::fromImage(std::move(imagen));
    // With the ratio set, drawPixmap places the image at its device-independent size, which
    // matches rectPagina.
    pm.setDevicePixelRatio(dpr);
    cache_.emplace_front(indice, std::move(pm));
    qint64 bytes = 0;
    // Bytes are summed from the most recent entry on. Entries 0 to 2 are always kept; any later
    // entry is erased once the running total passes kBytesCache.
    for (auto it = cache_.begin(); it != cache_.end();) {
        bytes += qint64(it->second.width()) * it->second.height() * 4;
        // Keep at least what fits on screen at once; drop the oldest beyond the budget.
        if (it != cache_.begin() && std::distance(cache_.begin(), it) >= 3 && bytes > kBytesCache)
            it = cache_.erase(it);
        else
            ++it;
    }
    return cache_.front().second;
}

void LienzoPaginas::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), kFondo);
    if (!documento_ || paginas_ == 0) {
        p.setPen(QColor(0xe0, 0xe0, 0xe0));
        p.drawText(viewport()->rect(), Qt::AlignCenter, tr("Preparando el informe..."));
        return;
    }
    const double alto = viewport()->height();
    // The first candidate page is computed from the scroll value; the loop stops at the first page
    // whose top lies below the view.
    int i = std::max(0, int(std::floor((verticalScrollBar()->value() - kMargen) / paso())));
    for (; i < paginas_; ++i) {
        const QRectF r = rectPagina(i);
        if (r.top() > alto) break;
        if (r.bottom() < 0) continue;
        // A soft shadow under the page.
        for (int s = 1; s <= 4; ++s)
            p.fillRect(r.translated(s * 0.5, s).adjusted(-s * 0.5, 0, s * 0.5, 0), QColor(0, 0, 0, 22));
        p.fillRect(r, Qt::white);
        p.drawPixmap(r.topLeft(), pixmap(i));
        if (i == resaltadoPagina_) {
            // The hit box in millimetres becomes pixels relative to the page's top-left, padded by
            // 2 px sideways and 1 px vertically.
            const QRectF h(r.topLeft() + resaltado_.topLeft() * pxPorMm(), resaltado_.size() * pxPorMm());
            p.fillRect(h.adjusted(-2, -1, 2, 1), QColor(255, 196, 0, 90));
            p.setPen(QPen(QColor(230, 140, 0), 1.5));
            p.drawRect(h.adjusted(-2, -1, 2, 1));
        }
    }
}

void LienzoPaginas::setResaltado(int pagina, const QRectF& rectMm) {
    resaltadoPagina_ = pagina;
    resaltado_ = rectMm;
    // Bring the hit into view, a third down from the top.
    const double y = kMargen + pagina * paso() + rectMm.top() * pxPorMm();
    QScrollBar* v = verticalScrollBar();
    if (y < v->value() || y + rectMm.height() * pxPorMm() > v->value() + viewport()->height())
        v->setValue(int(std::lround(y - viewport()->height() / 3.0)));
    const double x = kMargen + rectMm.left() * pxPorMm();
    QScrollBar* h = horizontalScrollBar();
    // The horizontal bar is moved only if it has range; a page that fits is centred and ignores
    // the bar.
    if (h->maximum() > 0 && (x < h->value() || x + rectMm.width() * pxPorMm() > h->value() + viewport()->width()))
        h->setValue(int(std::lround(x - viewport()->width() / 3.0)));
    avisarPagina();
    viewport()->update();
}

void LienzoPaginas::quitarResaltado() {
    resaltadoPagina_ = -1;
    viewport()->update();
}

void LienzoPaginas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A fit mode needs a new zoom for the new size; a free zoom only needs new scroll ranges.
    if (ajuste_ != Ajuste::Libre)
        aplicarZoom(zoom_, ajuste_);
    else
        actualizarBarras();
}

// Pages are positioned from the scroll values on each paint, so a repaint replaces moving pixels,
// and the page indicator is refreshed.
void LienzoPaginas::scrollContentsBy(int, int) {
    viewport()->update();
    avisarPagina();
}

void LienzoPaginas::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+wheel zooms; a delta with no vertical part changes nothing but is still accepted,
        // so it does not scroll.
        if (event->angleDelta().y() > 0)
            acercar();
        else if (event->angleDelta().y() < 0)
            alejar();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void LienzoPaginas::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // These keys move by whole pages through irAPagina, which clamps the index and reports the
    // page, instead of the default scrolling by viewport height.
    case Qt::Key_PageDown: irAPagina(paginaActual() + 1); break;
    case Qt::Key_PageUp: irAPagina(paginaActual() - 1); break;
    case Qt::Key_Home: irAPagina(0); break;
    case Qt::Key_End: irAPagina(paginas_ - 1); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

}  // namespace rp::engine
