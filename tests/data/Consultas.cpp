// Reading a generated demo database in the tests: SQLite through its C API, PostgreSQL through psql.
#include "Consultas.h"

#include "TestEnv.h"
#include "db/ColacionSqlite.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <sqlite3.h>
#include <stdexcept>

namespace demotest {

// Text that is not a number, or is empty, or has blanks around it comes back unchanged. A whole
// number loses its decimals and any other number gets exactly two. For example "15.000" gives
// "15", "2.5" gives "2.50" and "007" gives "7", so codes stored with leading zeros read back
// without them.
QString normalizar(const QString& valor) {
    bool ok = false;
    const double d = valor.toDouble(&ok);
    if (!ok || valor.trimmed() != valor || valor.isEmpty()) return valor;
    if (d == static_cast<double>(static_cast<long long>(d))) return QString::number(static_cast<long long>(d));
    return QString::number(d, 'f', 2);
}

// The file is opened without the create flag, so a missing file fails here instead of leaving an
// empty database. The program's collation is registered before any query, so text compares as the
// program compares it.
BaseSqlite::BaseSqlite(const QString& archivo) {
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + archivo.toStdString());
    rp::db::registrarColacion(db_);
}

BaseSqlite::~BaseSqlite() { sqlite3_close_v2(db_); }

Filas BaseSqlite::consultar(const QString& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql.toStdString());
    // Finalizes the statement on every way out, including the throw after a failed step.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(st, sqlite3_finalize);
    Filas filas;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList f;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // A NULL column gives a null pointer and becomes an empty string, so NULL and '' read
            // back the same.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            f << normalizar(t ? QString::fromUtf8(t) : QString());
        }
        filas.push_back(f);
    }
    // Any step result other than SQLITE_DONE is an error, and the rows read so far are discarded.
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql.toStdString());
    return filas;
}

// Fills %1 to %5 in order. Only the password is quoted, so blanks in it survive libpq's parsing.
QString BasePostgres::conexion() const {
    const auto s = testenv::pgServer();
    return QStringLiteral("host=%1 port=%2 user=%3 password='%4' dbname=%5")
        .arg(s->host)
        .arg(s->port)
        .arg(s->user, s->password, base_);
}

namespace {

// psql's unaligned output of the statements, one -c each; throws with psql's message.
QString psql(const QString& base, const QStringList& sqls) {
    const auto s = testenv::pgServer();
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", s->password);
    p.setProcessEnvironment(env);
    // -X skips the user's psqlrc and -tA prints bare unaligned rows. Fields are separated by the
    // unit separator 0x1f, so commas or pipes in the data never split a value. ON_ERROR_STOP makes
    // psql exit non-zero at the first failing statement.
    QStringList args = {"-X", "-q", "-tA", "-F", QString(QChar(0x1f)), "-v", "ON_ERROR_STOP=1", "-h", s->host, "-p",
                        QString::number(s->port), "-U", s->user, "-d", base};
    // Every -c runs in order in the same psql session, so a SET in one statement holds for the
    // ones after it.
    for (const QString& sql : sqls) args << "-c" << sql;
    p.start("psql", args);
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QString::fromLocal8Bit(p.readAllStandardError()).toStdString() + " in " +
                                 sqls.join("; ").left(2000).toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

void BasePostgres::ejecutarVarias(const QStringList& sqls) { psql(base_, sqls); }

Filas BasePostgres::consultar(const QString& sql) {
    Filas filas;
    // A row whose output line is empty, such as a single empty or NULL column, is skipped by
    // SkipEmptyParts.
    const QString salida = psql(base_, {sql});
    for (const QString& linea : salida.split('\n', Qt::SkipEmptyParts)) {
        QStringList f;
        for (const QString& v : linea.split(QChar(0x1f))) f << normalizar(v);
        filas.push_back(f);
    }
    return filas;
}

}  // namespace demotest
