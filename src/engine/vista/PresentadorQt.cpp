// Preview windows on screen and the print dialog for the engine.
#include "engine/vista/PresentadorQt.h"

#include "engine/vista/VentanaVista.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <algorithm>

namespace rp::engine {

namespace {

constexpr int kCascada = 32;   // each new preview steps this far from the window before it
constexpr int kMarco = 40;     // room left for the window manager's title bar and borders
constexpr QSize kTamanoPreferido(1000, 820);

}  // namespace

QRect PresentadorQt::ubicacion(const QRect& zona, const QWidget* padre, const QWidget* anterior)
{
    // As large as preferred but always inside the screen's free area, title bar included.
    const QSize tam(std::min(kTamanoPreferido.width(), zona.width() - kMarco),
                    std::min(kTamanoPreferido.height(), zona.height() - 2 * kMarco));
    const QWidget* base = anterior ? anterior : padre;
    QPoint pos = base ? base->pos() + QPoint(kCascada, kCascada) : zona.topLeft() + QPoint(kCascada, kCascada);
    QRect r(pos, tam);
    if (!zona.contains(r.adjusted(0, 0, 0, kMarco))) {
        r.moveTopLeft(zona.topLeft());
        // Never exactly over the report window or the previous preview.
        for (const QWidget* w : {padre, anterior})
            if (w && w->pos() == r.topLeft()) r.translate(kCascada / 2, kCascada / 2);
        r = r.intersected(zona.adjusted(0, 0, 0, -kMarco));
    }
    return r;
}

void PresentadorQt::mostrar(std::shared_ptr<Ejecucion> ejecucion, const QString& titulo) {
    if (!ejecucion) return;
    auto* vista = new VentanaVista(std::move(ejecucion), titulo, padre_);
    vista->setAttribute(Qt::WA_DeleteOnClose);
    const QScreen* pantalla = padre_ ? padre_->screen() : QGuiApplication::primaryScreen();
    if (pantalla) vista->setGeometry(ubicacion(pantalla->availableGeometry(), padre_, ultima_));
    vista->show();
    vista->raise();
    vista->activateWindow();
    ultima_ = vista;
}

bool PresentadorQt::elegirImpresora(QPrinter& impresora) {
    QPrintDialog dialogo(&impresora, padre_);
    return dialogo.exec() == QDialog::Accepted;
}

}  // namespace rp::engine
