// Figures of the report engine: first page, full PDF, fetch overhead. One measure per process,
// so the peak memory printed belongs to that measure alone.
#include "db/BackendSqlite.h"
#include "engine/Exportar.h"
#include "engine/MotorReporte.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <sys/resource.h>

using namespace rp::engine;

namespace {

double picoMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void configurar(MotorReporte& m, const QString& layout) {
    m.setArchivoInforme(layout);
    if (layout.contains(QLatin1String("Resumido"))) {
        m.setFormulaInforme(0, QStringLiteral("Nombreempresa = 'Distribuidora del Sur S.A.'"));
        m.setFormulaInforme(7, QStringLiteral("ESTADOS = 'Pendiente,Finalizada,Anulada,Preparada'"));
        m.setCampoOrden(0, QStringLiteral("+{Vt_pedidosreposicion.Fecha}"));
    } else if (layout.contains(QLatin1String("Consolidado"))) {
        m.setFormulaInforme(0, QStringLiteral("Nombreempresa = 'Distribuidora del Sur S.A.'"));
        m.setFormulaInforme(7, QStringLiteral("GRUPO="));
        m.setFormulaInforme(8, QStringLiteral("MostrarMayor=0"));
        m.setFormulaInforme(9, QStringLiteral("TipoMayor=0"));
    }
}

int uso() {
    std::fprintf(stderr,
                 "bench_motor primera-pagina DB LAYOUT | pdf DB LAYOUT SALIDA | lectura DB LAYOUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return uso();
    const QString modo = a[1];
    try {
        rp::db::BackendSqlite backend(a[2]);
        MotorReporte m;
        configurar(m, a[3]);
        QElapsedTimer t;
        if (modo == QLatin1String("primera-pagina")) {
            t.start();
            auto e = m.preparar(backend);
            while (e->documento()->paginas() < 1 && e->avanzar(200)) {
            }
            QImage img(1240, 1754, QImage::Format_RGB32);  // A4 at 150 dpi
            img.setDotsPerMeterX(5906);
            img.setDotsPerMeterY(5906);
            img.fill(Qt::white);
            QPainter p(&img);
            e->documento()->paintPage(0, p);
            p.end();
            std::printf("first page: %.3f s (rows read %lld)\n", t.nsecsElapsed() / 1e9, static_cast<long long>(e->filasLeidas()));
        } else if (modo == QLatin1String("pdf") && a.size() >= 5) {
            t.start();
            auto e = m.preparar(backend);
            e->completar();
            const double armado = t.nsecsElapsed() / 1e9;
            escribirPdf(*e->documento(), a[4]);
            const double total = t.nsecsElapsed() / 1e9;
            std::printf("pdf: %lld rows, %d pages, %.3f s (layout %.3f s, pdf writing %.3f s), peak memory %.0f MB\n",
                        static_cast<long long>(e->filasLeidas()), e->documento()->paginas(), total, armado, total - armado, picoMb());
        } else if (modo == QLatin1String("lectura")) {
            auto e = m.preparar(backend, false);
            const QString sql = e->consulta().sql;
            const QVariantList parametros = e->consulta().parametros;
            e.reset();
            // The statement alone: every value of every row read.
            t.start();
            qint64 n = 0;
            {
                auto c = backend.ejecutar(sql, parametros);
                const int k = c->columnas();
                QVariant v;
                while (c->siguiente()) {
                    for (int i = 0; i < k; ++i) v = c->valor(i);
                    ++n;
                }
            }
            const double solo = t.nsecsElapsed() / 1e9;
            t.restart();
            auto r = m.preparar(backend, false);
            r->completar();
            const double informe = t.nsecsElapsed() / 1e9;
            std::printf("fetch: statement alone %.3f s, report rows %.3f s (%lld rows), ratio %.2f\n", solo, informe,
                        static_cast<long long>(n), informe / solo);
        } else {
            return uso();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_motor: %s\n", e.what());
        return 1;
    }
    return 0;
}
