// The program's windowed run: the report engine with its preview, the report window.
#include "report/ventana/ProgramaVentana.h"

#include "engine/MotorReporte.h"
#include "engine/vista/PresentadorQt.h"
#include "engine/vista/VentanaVista.h"  // the presenter keeps a guarded pointer to it
#include "report/ControlMotor.h"
#include "report/ventana/frmRp_Orvessa.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

namespace rp::report {

namespace {

// Quits once the window has been exposed and painted; a later expose asks nothing more, so no
// quit is left waiting for an event loop that comes after this one.
class SalidaAlMostrar : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (!pedida_ && evento->type() == QEvent::Expose && static_cast<QWindow*>(objeto)->isExposed()) {
            pedida_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    bool pedida_ = false;
};

}  // namespace

int EjecutarVentana(QApplication& app, bool salirAlMostrar)
{
    engine::MotorReporte motor;
    ControlMotor control(motor);
    frmRp_Orvessa ventana;
    engine::PresentadorQt presentador(&ventana);
    engine::MotorReporte::setPresentador(&presentador);
    ventana.setMotor(&control);
    ventana.Cargar();
    app.setWindowIcon(ventana.windowIcon());  // previews and dialogs carry the suite's icon too
    SalidaAlMostrar salida;
    if (salirAlMostrar) {
        ventana.winId();  // creates the native window, so its expose can be watched
        ventana.windowHandle()->installEventFilter(&salida);
    }
    ventana.show();
    const int codigo = app.exec();
    engine::MotorReporte::setPresentador(nullptr);
    return codigo;
}

}  // namespace rp::report
