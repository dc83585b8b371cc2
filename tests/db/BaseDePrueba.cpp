// A fresh database for one test, on the embedded engine or on the PostgreSQL server of the run.
#include "BaseDePrueba.h"

#include "TestEnv.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace prueba {

// Any value other than Sqlite maps to "postgres".
const char* nombreMotor(Lado m) { return m == Lado::Sqlite ? "sqlite" : "postgres"; }

// For SQLite this builds the session's own provider-style text, with Server=SQLITE and a
// placeholder user and password; for PostgreSQL it asks the run's server for the ODBC text of this
// database.
QString BaseDePrueba::cadena() const {
    if (motor == Lado::Sqlite)
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=u;Pwd=p;").arg(archivo);
    return testenv::pgServer()->odbc(nombre);
}

void BaseDePrueba::sql(const QString& texto) const {
    if (motor == Lado::Sqlite) {
        sqlite3* db = nullptr;
        // A gtest ASSERT only returns from this function, so the calling test itself keeps running
        // after a failure here.
        ASSERT_EQ(sqlite3_open(archivo.toUtf8().constData(), &db), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(db, texto.toUtf8().constData(), nullptr, nullptr, &err);
        // The message is copied before sqlite3_free releases it, and the handle is closed before
        // the assert so an early return cannot leave the database open.
        const std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
        return;
    }
    const auto s = testenv::pgServer();
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // The password reaches psql only through PGPASSWORD in its environment, never on its command
    // line.
    env.insert("PGPASSWORD", s->password);
    p.setProcessEnvironment(env);
    p.start("psql", {"-h", s->host, "-p", QString::number(s->port), "-U", s->user, "-d", nombre, "-v", "ON_ERROR_STOP=1",
                     "-q", "-c", texto});
    p.waitForFinished(60000);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Builds the test database. For SQLite the file lives in a temporary folder owned by the result,
// so it disappears when the result is destroyed.
std::unique_ptr<BaseDePrueba> crear(Lado motor, const QString& nombre) {
    auto b = std::make_unique<BaseDePrueba>();
    b->motor = motor;
    b->carpeta = std::make_unique<QTemporaryDir>();
    if (motor == Lado::Sqlite) {
        b->archivo = b->carpeta->filePath(nombre + ".db");
        sqlite3* db = nullptr;
        sqlite3_open(b->archivo.toUtf8().constData(), &db);
        // Writing user_version gives the file a real database header, so the code under test finds
        // an existing database rather than a missing or empty file.
        sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return b;
    }
    // Returns nullptr when the run has no PostgreSQL server; callers must check for it before
    // using the result.
    if (!testenv::pgServer()) return nullptr;
    // Uses the name that freshPgDatabase returns, not the requested name.
    b->nombre = testenv::freshPgDatabase(nombre);
    return b;
}

}  // namespace prueba
