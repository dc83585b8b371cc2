// Writes one output of a report, as the program does, for the output tests.
// Usage: rp_escritor_prueba BASE.db LAYOUT.rpt SALIDA [--pausa]
// --pausa: half-way through the writing, prints "escribiendo" and waits for a line on stdin.
// Exit 0 written, 1 not written (the reason on stderr).
#include "db/BackendSqlite.h"
#include "engine/Exportar.h"
#include "engine/MotorReporte.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>

namespace {

void esperar() {
    std::fputs("escribiendo\n", stdout);
    std::fflush(stdout);
    char linea[16];
    if (!std::fgets(linea, sizeof linea, stdin)) return;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fputs("uso: rp_escritor_prueba BASE.db LAYOUT.rpt SALIDA [--pausa]\n", stderr);
        return 2;
    }
    const QString salida = a[3];
    const bool pausa = a.contains(QStringLiteral("--pausa"));
    namespace e = rp::engine;
    try {
        rp::db::BackendSqlite backend(a[1]);
        e::MotorReporte motor;
        motor.setArchivoInforme(a[2]);
        const auto tipo = e::tipoSalidaDe(salida);
        if (!tipo) throw std::runtime_error("tipo de salida desconocido");
        const bool filas = e::descripcion(*tipo).porFilas;
        auto ejecucion = motor.preparar(backend, !filas);
        if (!filas) {
            if (!ejecucion->completar()) return 1;
            const int mitad = std::max(1, ejecucion->documento()->paginas() / 2);
            return e::escribirPdf(*ejecucion->documento(), salida, QStringLiteral("Prueba"), [&](int pagina, int) {
                       if (pausa && pagina == mitad) esperar();
                       return true;
                   })
                       ? 0
                       : 1;
        }
        auto escritor = e::crearEscritorFilas(salida, ejecucion->columnasExportacion());
        int n = 0;
        ejecucion->setReceptorFilas([&](const std::vector<QVariant>& v) {
            escritor->fila(v);
            if (pausa && ++n == 1000) esperar();
        });
        if (!ejecucion->completar()) return 1;
        escritor->cerrar();
        return 0;
    } catch (const std::exception& x) {
        std::fprintf(stderr, "%s\n", x.what());
        return 1;
    }
}
