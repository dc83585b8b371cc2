// Figures of the report engine: first page, full PDF, fetch overhead. One measure per process,
// so the peak memory printed belongs to that measure alone. DB is an SQLite file or an ODBC text
// ("DRIVER=...", opened as the program opens it).
#include "BaseBench.h"
#include "engine/Exportar.h"
#include "engine/MotorReporte.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <sys/resource.h>

using namespace rp::engine;

namespace {

// Converts the kilobytes of ru_maxrss (Linux) to megabytes: 524288 KB gives 512 MB.
double picoMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so grouping in
// the database stays on unless a non-zero value is set. Layouts whose path contains "Resumido" or
// "Consolidado" get fixed formula slots; any other layout gets none.
void configurar(MotorReporte& m, const QString& layout) {
    // BENCH_TODAS_LAS_FILAS=1: every row streams, for comparison with the database's sums.
    OpcionesEjecucion o;
    o.agruparEnBase = qEnvironmentVariableIntValue("BENCH_TODAS_LAS_FILAS") == 0;
    m.setOpciones(o);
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

// Returns 2 so that main can return the usage error directly.
int uso() {
    std::fprintf(stderr,
                 "bench_motor primera-pagina DB LAYOUT | pdf DB LAYOUT SALIDA | filas DB LAYOUT SALIDA.csv|.xlsx | lectura DB LAYOUT |\n"
                 "            sentencia DB LAYOUT\n");
    return 2;
}

// The statement with its parameters written in, for a client that takes only text (psql).
QString conLiterales(const QString& sql, const QVariantList& parametros) {
    // Copies the statement character by character and toggles enTexto at each quote, so a '?'
    // inside a literal is kept. For example, "a = ? AND b = '?'" with [5] gives "a = 5 AND b =
    // '?'". Placeholders beyond the last parameter stay as '?'.
    QString r;
    qsizetype k = 0;
    bool enTexto = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\'')) enTexto = !enTexto;
        if (c != QLatin1Char('?') || enTexto || k >= parametros.size()) {
            r += c;
            continue;
        }
        const QVariant& v = parametros[k++];
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double: r += v.toString(); break;
            // Booleans become 1 or 0.
            case QMetaType::Bool: r += v.toBool() ? QStringLiteral("1") : QStringLiteral("0"); break;
            // Dates become a typed literal in ISO form, for example DATE '2024-05-01'.
            case QMetaType::QDate: r += QStringLiteral("DATE '%1'").arg(v.toDate().toString(Qt::ISODate)); break;
            // Any other type is quoted text with inner quotes doubled, so O'Hara becomes
            // 'O''Hara'.
            default: r += QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        }
    }
    return r;
}


// BENCH_SENTENCIA=FILE: the statement with its values written in, for psql to run the same.
void escribirSentencia(const QString& sql, const QVariantList& parametros) {
    if (const QString archivo = qEnvironmentVariable("BENCH_SENTENCIA"); !archivo.isEmpty()) {
        QFile f(archivo);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(conLiterales(sql, parametros).toUtf8());
    }
}

// Runs the report's statement alone and reads every value of every row; returns the seconds.
double sentenciaSola(MotorReporte& m, rp::db::Backend& backend, qint64* filas) {
    // Prepares with false only to take the statement and its parameters. The engine run is
    // released and the file is written before the timer starts, so only execution and fetching are
    // timed.
    auto e = m.preparar(backend, false);
    const QString sql = e->consulta().sql;
    const QVariantList parametros = e->consulta().parametros;
    e.reset();
    escribirSentencia(sql, parametros);
    QElapsedTimer t;
    t.start();
    auto c = backend.ejecutar(sql, parametros);
    const int k = c->columnas();
    QVariant v;
    while (c->siguiente()) {
        // Every value of every row is fetched into v, so the time includes reading each column,
        // not just stepping rows.
        for (int i = 0; i < k; ++i) v = c->valor(i);
        ++*filas;
    }
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    // A GUI application object is needed because the page is painted with QPainter onto a QImage.
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    // At least a mode, a database and a layout are needed; pdf and filas also need an output path.
    if (a.size() < 4) return uso();
    const QString modo = a[1];
    try {
        // `base` owns the connection; the backend reference stays valid only while `base` lives,
        // which covers every mode below.
        BaseBench base(a[2]);
        rp::db::Backend& backend = base.backend();
        MotorReporte m;
        configurar(m, a[3]);
        QElapsedTimer t;
        if (modo == QLatin1String("primera-pagina")) {
            t.start();
            auto e = m.preparar(backend);
            // The run advances in steps of 200 until the first page exists or avanzar reports it
            // can go no further.
            while (e->documento()->paginas() < 1 && e->avanzar(200)) {
            }
            QImage img(1240, 1754, QImage::Format_RGB32);  // A4 at 150 dpi
            // 5906 dots per metre is 150 dpi (150 / 0.0254 ≈ 5905.5), matching the 1240 × 1754 A4
            // image.
            img.setDotsPerMeterX(5906);
            img.setDotsPerMeterY(5906);
            img.fill(Qt::white);
            QPainter p(&img);
            e->documento()->paintPage(0, p);
            p.end();
            std::printf("first page: %.3f s (rows read %lld)\n", t.nsecsElapsed() / 1e9, static_cast<long long>(e->filasLeidas()));
        } else if (modo == QLatin1String("pdf") && a.size() >= 5) {
            // BENCH_SOLO_PDF=1: the run alone (a statement of ten million lines is costly to repeat).
            const bool soloPdf = qEnvironmentVariableIntValue("BENCH_SOLO_PDF") != 0;
            qint64 n = 0;
            // With BENCH_SOLO_PDF set, `solo` stays 0 and the ratio line below is never reached,
            // so it never divides by zero.
            const double solo = soloPdf ? 0 : sentenciaSola(m, backend, &n);
            t.start();
            auto e = m.preparar(backend);
            e->completar();
            // `armado` is the layout time; total minus armado is the time spent writing the PDF.
            const double armado = t.nsecsElapsed() / 1e9;
            escribirPdf(*e->documento(), a[4]);
            const double total = t.nsecsElapsed() / 1e9;
            if (soloPdf) {
                // In this mode sentenciaSola did not run, so the statement file is written here
                // from the finished run.
                escribirSentencia(e->consulta().sql, e->consulta().parametros);
                std::printf("pdf: %.3f s, %d pages (layout %.3f s, pdf writing %.3f s); peak memory %.0f MB\n", total,
                            e->documento()->paginas(), armado, total - armado, picoMb());
                return 0;
            }
            std::printf("pdf: %.3f s, %d pages (layout %.3f s, pdf writing %.3f s); its statement alone %.3f s (%lld rows), "
                        "ratio %.2f; peak memory %.0f MB\n",
                        total, e->documento()->paginas(), armado, total - armado, solo, static_cast<long long>(n), total / solo,
                        picoMb());
        } else if (modo == QLatin1String("filas") && a.size() >= 5) {
            // The rows as a table (.csv or .xlsx by the ending), as a batch run writes them.
            t.start();
            // A failed file production returns 1 with no message.
            if (!m.producirArchivo(a[4], backend)) return 1;
            // section('.', -1) takes the text after the last dot, so "out.xlsx" prints "xlsx". The
            // size is divided by 1048576 to give MB.
            std::printf("%s: %.1f s, %.0f MB file; peak memory %.0f MB\n", qPrintable(a[4].section(QLatin1Char('.'), -1)),
                        t.nsecsElapsed() / 1e9, QFileInfo(a[4]).size() / 1048576.0, picoMb());
        } else if (modo == QLatin1String("sentencia")) {
            // Only prepares the run and prints its statement with literals; nothing is fetched.
            auto e = m.preparar(backend, false);
            std::printf("%s\n", qPrintable(conLiterales(e->consulta().sql, e->consulta().parametros)));
        } else if (modo == QLatin1String("lectura")) {
            qint64 n = 0;
            // The statement alone runs first. Then the report's rows are read in full with
            // preparar(backend, false), and the ratio compares the two.
            const double solo = sentenciaSola(m, backend, &n);
            t.start();
            auto r = m.preparar(backend, false);
            r->completar();
            const double informe = t.nsecsElapsed() / 1e9;
            std::printf("fetch: statement alone %.3f s, report rows %.3f s (%lld rows), ratio %.2f\n", solo, informe,
                        static_cast<long long>(n), informe / solo);
        } else {
            // An unknown mode also lands here, as do pdf or filas given without an output path.
            return uso();
        }
    } catch (const std::exception& e) {
        // Errors from opening the database or running the report end the run with code 1.
        std::fprintf(stderr, "bench_motor: %s\n", e.what());
        return 1;
    }
    return 0;
}
