// Figures of the data layer: rows per second read through a recordset, and the memory it takes,
// on an SQLite file and (with RP_TEST_PG_* set) on PostgreSQL. Nothing is asserted.
//   bench_db [ROWS]
#include "db/Backend.h"
#include "db/Conexion.h"
#include "db/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// On Linux ru_maxrss is the process's peak resident size in kilobytes. It never falls, so a
// difference only shows growth above any earlier peak.
long picoKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Reads every row, fetching one field by name and one by position. Both values feed a sum that is
// printed as "check", so neither read goes unused.
void medir(const char* nombre, rp::db::Conexion& cnn, long filas) {
    const long antes = picoKb();
    QElapsedTimer t;
    t.start();
    rp::db::Recordset rs;
    rs.Open("SELECT id, texto, importe FROM bench ORDER BY id", cnn);
    long n = 0;
    double suma = 0;
    for (; !rs.EOF_(); rs.MoveNext(), ++n) suma += rs.Fields("importe").toDouble() + rs.Fields(1).toString().size();
    const double s = t.elapsed() / 1000.0;
    // elapsed() counts whole milliseconds, so a run under 1 ms gives 0 s. The divisor then becomes
    // 1e-9 rather than zero.
    std::printf("%-10s %ld rows read in %.2f s (%.0f rows/s), peak memory grew %ld MB (check %.0f)\n", nombre, n, s,
                n / (s > 0 ? s : 1e-9), (picoKb() - antes) / 1024, suma);
    // A row-count mismatch is only reported; the run still exits 0.
    if (n != filas) std::printf("%-10s expected %ld rows\n", nombre, filas);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The default is 500000 rows. A non-numeric argument gives 0, but the recursive CTE still
    // emits x = 1, so one row is inserted and "expected 0 rows" is printed.
    const long filas = argc > 1 ? std::atol(argv[1]) : 500000;
    QTemporaryDir dir;
    const QString archivo = dir.filePath("bench.db");
    {
        sqlite3* db = nullptr;
        sqlite3_open(archivo.toUtf8().constData(), &db);
        const QByteArray sql = QString("CREATE TABLE bench (id INTEGER PRIMARY KEY, texto VARCHAR(40), importe REAL);"
                                       "INSERT INTO bench WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                       "WHERE x < %1) SELECT x, 'articulo numero ' || x, x * 1.5 FROM c;")
                                   .arg(filas)
                                   .toUtf8();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    rp::db::Conexion sqlite;
    sqlite.Open("DSN=" + archivo);
    medir("sqlite", sqlite, filas);

    const QString puerto = qEnvironmentVariable("RP_TEST_PG_PORT");
    // PostgreSQL is measured only when RP_TEST_PG_PORT is set; the host defaults to 127.0.0.1.
    if (puerto.isEmpty()) {
        std::printf("postgres   skipped (no RP_TEST_PG_PORT)\n");
        return 0;
    }
    rp::db::Conexion pg;
    pg.Open(QString("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5;")
                .arg(qEnvironmentVariable("RP_TEST_PG_HOST", "127.0.0.1"), puerto, qEnvironmentVariable("RP_TEST_PG_DB"),
                     qEnvironmentVariable("RP_TEST_PG_USER"), qEnvironmentVariable("RP_TEST_PG_PASSWORD")));
    // The table is dropped first, so one left behind by an interrupted run does not make CREATE
    // fail. It is dropped again after measuring.
    pg.backend()->ejecutar("DROP TABLE IF EXISTS bench");
    pg.backend()->ejecutar("CREATE TABLE bench (id INTEGER PRIMARY KEY, texto VARCHAR(40), importe DOUBLE PRECISION)");
    pg.backend()->ejecutar(QString("INSERT INTO bench SELECT g, 'articulo numero ' || g, g * 1.5 FROM generate_series(1, %1) g")
                               .arg(filas));
    medir("postgres", pg, filas);
    pg.backend()->ejecutar("DROP TABLE bench");
    return 0;
}
