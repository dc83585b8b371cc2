// Demo databases and PDF text for the engine tests.
#include "DemoInforme.h"

#include "TestEnv.h"
#include "db/BackendOdbc.h"
#include "db/BackendSqlite.h"
#include "engine/Formato.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace demoinforme {

namespace {

// Passed to the generator together with 400 articles, keeping the demo small enough for the
// generator's two-minute limit below.
constexpr int kLineas = 3000;

QString generador() { return testenv::buildDir() + QStringLiteral("/bin/rporvessa-demo"); }

// Runs the demo generator with the caller's arguments plus the fixed sizes. If it has not finished
// after 120000 ms, or exits with a nonzero code, a failure is recorded with its error output and
// false is returned.
bool generar(const QStringList& args) {
    QProcess p;
    p.start(generador(), args + QStringList{QStringLiteral("--lineas"), QString::number(kLineas), QStringLiteral("--articulos"),
                                            QStringLiteral("400")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "rporvessa-demo failed: " << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A function-local static, so the scratch folder is created on first use and lives until the
// process ends, outlasting every test that reads from it.
QTemporaryDir& carpeta() {
    static QTemporaryDir d;
    return d;
}

}  // namespace

// Generates the SQLite demo once per process and caches its path. RPORVESSA_DATOS is set to the
// folder with a trailing slash only after generation succeeds. A failed run returns empty and
// leaves the cache empty, so the next call tries again.
QString sqliteDemo() {
    static QString archivo;
    if (!archivo.isEmpty()) return archivo;
    const QString a = carpeta().path() + QStringLiteral("/datos/DEMO.db");
    if (!generar({QStringLiteral("--sqlite"), a})) return {};
    qputenv("RPORVESSA_DATOS", (carpeta().path() + QStringLiteral("/datos/")).toUtf8());
    archivo = a;
    return archivo;
}

// Without a server this returns nullopt. Otherwise the database name carries the process id, and
// the generator also receives a second name ending in "_est". A failed generation returns an empty
// text rather than nullopt, and the cache stays empty.
std::optional<QString> postgresDemo() {
    const auto pg = testenv::pgServer();
    if (!pg) return std::nullopt;
    static QString odbc;
    if (!odbc.isEmpty()) return odbc;
    // One database per test process: CTest runs the tests of this folder in parallel processes.
    const QString db =
        testenv::freshPgDatabase(QStringLiteral("motor_demo_%1").arg(QCoreApplication::applicationPid()));
    const QString libpq = QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                              .arg(pg->host)
                              .arg(pg->port)
                              .arg(pg->user, pg->password, db);
    if (!generar({QStringLiteral("--postgres"), libpq, QStringLiteral("--estadisticas"), db + QStringLiteral("_est")})) return QString();
    odbc = pg->odbc(db);
    return odbc;
}

std::unique_ptr<rp::db::Backend> backendSqlite() { return std::make_unique<rp::db::BackendSqlite>(sqliteDemo()); }

std::unique_ptr<rp::db::Backend> backendPostgres(const QString& odbc) {
    return std::make_unique<rp::db::BackendOdbc>(odbc, rp::db::Motor::PostgreSql);
}

// The exit status is not checked. If pdftotext cannot run, the output read is empty, and text
// comparisons then fail rather than the call.
QString textoPdf(const QString& archivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A null cursor ends the loop at once, giving an empty list.
std::vector<QStringList> filas(rp::db::Backend& b, const QString& sql) {
    std::vector<QStringList> r;
    auto c = b.ejecutar(sql);
    while (c && c->siguiente()) {
        QStringList f;
        for (int i = 0; i < c->columnas(); ++i) f << c->valor(i).toString();
        r.push_back(f);
    }
    return r;
}

// Matches amounts written with dot thousands and exactly two comma decimals. The line "Total
// 1.234,50 -7,00" gives ["1.234,50", "-7,00"]. A labelled line with no amount still adds an empty
// list, so positions follow the page's lines.
std::vector<QStringList> importesEnLineas(const QString& texto, const QString& etiqueta) {
    static const QRegularExpression numero(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d{2}"));
    std::vector<QStringList> r;
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        if (!linea.contains(etiqueta)) continue;
        QStringList n;
        for (auto it = numero.globalMatch(linea); it.hasNext();) n << it.next().captured();
        r.push_back(n);
    }
    return r;
}

// Uses the engine's own formatter, so an expected amount compares equal to the printed one.
QString importe(double v) { return rp::engine::formatearNumero(v, 2); }

}  // namespace demoinforme
