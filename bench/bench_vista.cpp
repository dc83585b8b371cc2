// Figures of the preview window: time until its first page is on screen, and the whole run in it.
#include "BaseBench.h"
#include "engine/MotorReporte.h"
#include "engine/vista/VentanaVista.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

using namespace rp::engine;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "bench_vista DB LAYOUT [SLOT=FORMULA...] [orden=FIELD]\n");
        return 2;
    }
    try {
        BaseBench base(a[1]);
        rp::db::Backend& backend = base.backend();
        MotorReporte m;
        OpcionesEjecucion o;  // BENCH_TODAS_LAS_FILAS=1: every row streams
        o.agruparEnBase = qEnvironmentVariableIntValue("BENCH_TODAS_LAS_FILAS") == 0;
        m.setOpciones(o);
        m.setArchivoInforme(a[2]);
        // The run's settings as the report window would give them: formula slots and sort field.
        for (const QString& ajuste : a.mid(3)) {
            const QString clave = ajuste.section(QLatin1Char('='), 0, 0), valor = ajuste.section(QLatin1Char('='), 1);
            if (clave == QLatin1String("orden"))
                m.setCampoOrden(0, valor);
            else
                m.setFormulaInforme(clave.toInt(), valor);
        }
        QElapsedTimer t;
        t.start();
        VentanaVista vista(m.preparar(backend), QStringLiteral("bench"));
        vista.show();
        while (vista.documento()->paginas() < 1 && vista.estado() == VentanaVista::Estado::EnCurso)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        vista.lienzo()->viewport()->repaint();  // the page painted, not only laid out
        const double primera = t.nsecsElapsed() / 1e9;
        while (vista.estado() == VentanaVista::Estado::EnCurso) QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double total = t.nsecsElapsed() / 1e9;
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("first preview page: %.3f s; whole run in the preview: %.3f s, %d pages, peak memory %.0f MB%s\n", primera,
                    total, vista.documento()->paginas(), double(u.ru_maxrss) / 1024.0,
                    vista.estado() == VentanaVista::Estado::Terminada ? "" : " (the run did not finish)");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
