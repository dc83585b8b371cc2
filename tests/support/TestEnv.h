// Where the test run is: the source and build folders and the PostgreSQL server of the run.
#pragma once

#include <QString>
#include <optional>

namespace testenv {

// Folder of the source tree (RP_SOURCE_DIR, set by CTest).
QString sourceDir();
// Folder of the build tree (RP_BUILD_DIR, set by CTest).
QString buildDir();

// Connection facts of the throwaway PostgreSQL cluster that scripts/test.sh starts.
// Empty when the tests run without it; PostgreSQL tests then skip.
struct PgServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;  // a database the test role owns; it may create more (CREATEDB)
    // DSN-less ODBC text for a database of this server.
    QString odbc(const QString& db = {}) const;
};
std::optional<PgServer> pgServer();

// Creates (or empties) a PostgreSQL database for one test and returns its name.
// Uses psql through the server facts above; fails the test when that is impossible.
QString freshPgDatabase(const QString& name);
// Drops a database of the server when it exists; quiet, for clean-ups (also at process end).
void dropPgDatabase(const QString& name);

}  // namespace testenv

// Skips the current test when no PostgreSQL server was started for the run.
#define RP_REQUIRE_PG()                                                          \
    do {                                                                         \
        if (!testenv::pgServer())                                                \
            GTEST_SKIP() << "no PostgreSQL server (run through scripts/test.sh)"; \
    } while (0)
