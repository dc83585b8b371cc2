// Preview windows on screen and the print dialog for the engine.
#include "engine/vista/PresentadorQt.h"

#include "engine/vista/VentanaVista.h"

#include <QPrintDialog>
#include <QPrinter>

namespace rp::engine {

void PresentadorQt::mostrar(std::shared_ptr<Ejecucion> ejecucion, const QString& titulo) {
    if (!ejecucion) return;
    auto* vista = new VentanaVista(std::move(ejecucion), titulo, padre_);
    vista->setAttribute(Qt::WA_DeleteOnClose);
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
