// The window layer's side of the engine: preview windows and the system print dialog.
#pragma once

#include "engine/MotorReporte.h"

#include <QPointer>
#include <QWidget>

namespace rp::engine {

class VentanaVista;

class PresentadorQt : public Presentador {
public:
    // ventanaPadre: the window the previews and the print dialog belong to (may be null).
    explicit PresentadorQt(QWidget* ventanaPadre = nullptr) : padre_(ventanaPadre) {}

    // Opens a non-modal preview that advances the run and is deleted when closed.
    void mostrar(std::shared_ptr<Ejecucion> ejecucion, const QString& titulo) override;
    bool elegirImpresora(QPrinter& impresora) override;

    // The last preview opened, while it is open.
    VentanaVista* ultimaVista() const { return ultima_; }

    // Where a new preview goes on a screen whose free area is zona: as large as fits, stepped
    // away from the report window (padre) and the previous preview (anterior), either may be null.
    static QRect ubicacion(const QRect& zona, const QWidget* padre, const QWidget* anterior);

private:
    QPointer<QWidget> padre_;
    QPointer<VentanaVista> ultima_;
};

}  // namespace rp::engine
