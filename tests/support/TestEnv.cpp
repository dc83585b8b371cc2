/*
 * Reads where the run is from the environment: folders from RP_SOURCE_DIR and RP_BUILD_DIR, and
 * PostgreSQL facts from the RP_TEST_PG_* variables, where the port alone decides whether a server
 * exists. Databases are created and dropped by running the psql client as a child process, with
 * the password handed over in PGPASSWORD instead of on its command line. freshPgDatabase reports a
 * GoogleTest failure when psql fails, while dropPgDatabase ignores the result.
 */
#include "TestEnv.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace testenv {

QString sourceDir() { return qEnvironmentVariable("RP_SOURCE_DIR"); }
QString buildDir() { return qEnvironmentVariable("RP_BUILD_DIR"); }

QString PgServer::odbc(const QString& db) const {
    return QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5;")
        .arg(host)
        .arg(port)
        .arg(db.isEmpty() ? database : db, user, password);
}

std::optional<PgServer> pgServer() {
    const QString port = qEnvironmentVariable("RP_TEST_PG_PORT");
    if (port.isEmpty()) return std::nullopt;
    PgServer s;
    s.host = qEnvironmentVariable("RP_TEST_PG_HOST", "127.0.0.1");
    s.port = port.toInt();
    s.user = qEnvironmentVariable("RP_TEST_PG_USER");
    s.password = qEnvironmentVariable("RP_TEST_PG_PASSWORD");
    s.database = qEnvironmentVariable("RP_TEST_PG_DB");
    return s;
}

// ON_ERROR_STOP=1 makes psql exit nonzero on the first failing statement. Success needs a normal
// exit with code 0, and standard error is handed back in err when it is given.
static bool psql(const PgServer& s, const QString& sql, QString* err) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSWORD", s.password);
    p.setProcessEnvironment(env);
    p.start("psql", {"-h", s.host, "-p", QString::number(s.port), "-U", s.user, "-d", s.database, "-v",
                     "ON_ERROR_STOP=1", "-q", "-c", sql});
    p.waitForFinished(60000);
    if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The name is lowercased because PostgreSQL folds an unquoted identifier to lowercase, so the
// returned name is the one the server stores. WITH (FORCE) ends other connections so the drop is
// not refused.
QString freshPgDatabase(const QString& name) {
    auto s = pgServer();
    if (!s) return {};
    QString err;
    const QString db = name.toLower();
    if (!psql(*s, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db), &err) ||
        !psql(*s, QStringLiteral("CREATE DATABASE %1").arg(db), &err)) {
        ADD_FAILURE() << "cannot create PostgreSQL database " << db.toStdString() << ": " << err.toStdString();
        return {};
    }
    return db;
}

// The name is quoted here, so it must be given in the case it was created with, such as the
// lowercase name freshPgDatabase returns.
void dropPgDatabase(const QString& name) {
    if (const auto s = pgServer())
        psql(*s, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name), nullptr);
}

}  // namespace testenv
