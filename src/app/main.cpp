// Program entry: starts the session from the command line and runs the report window or a batch run.
#include "access/ventana/frmAcceso.h"
#include "lookup/InicioConsultas.h"
#include "lookup/ventana/InstalarVentanas.h"
#include "platform/Operador.h"
#include "report/Lote.h"
#include "report/ventana/IdiomaEspanol.h"
#include "report/ventana/OperadorQt.h"
#include "report/ventana/ProgramaVentana.h"
#include "startup/Inicio.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <memory>

namespace {
// Qt can open windows: an X or Wayland display, or a platform named outright (offscreen included).
bool hayPantalla() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}
}  // namespace

int main(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 1; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    // Every start (windowed, headless or batch) writes the query-mask file when it is missing.
    rp::lookup::InstalarInicioConsultas();
    if (rp::report::EsLote(argumentos)) {
        // A batch run draws pages for PDF files and printers, so it needs fonts but no screen.
        if (!hayPantalla()) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        rp::InstalarIdiomaEspanol(app);
        return rp::report::CorrerLote(app.arguments().mid(1));
    }
    QString cadenaConexion;
    if (hayPantalla()) {
        QApplication app(argc, argv);
        rp::InstalarIdiomaEspanol(app);
        rp::instalarOperador(std::make_unique<rp::OperadorQt>());
        rp::lookup::ventana::InstalarVentanasConsulta();
        // Without server or user on the command line the session asks through this dialog.
        rp::access::InstalarDialogoAcceso();
        rp::startup::InicioSistema(false, {}, cadenaConexion, 3);
        return rp::report::EjecutarVentana(app, app.arguments().contains(QLatin1String(rp::report::kSalirAlMostrar)));
    }
    QCoreApplication app(argc, argv);
    rp::startup::InicioSistema(false, {}, cadenaConexion, 3);
    // Without a display, say what the start did.
    std::fputs(rp::startup::ResumenInicio().toLocal8Bit().constData(), stdout);
    return 0;
}
