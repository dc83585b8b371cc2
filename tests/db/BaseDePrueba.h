// A fresh database for one test, on the embedded engine or on the PostgreSQL server of the run.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace prueba {

enum class Lado { Sqlite, Postgres };

struct BaseDePrueba {
    Lado motor = Lado::Sqlite;
    std::unique_ptr<QTemporaryDir> carpeta;  // scratch folder (the SQLite file lives here)
    QString archivo;                          // SQLite file
    QString nombre;                           // PostgreSQL database
    // Connection string the session would be given (SQLite: the session's own form; PostgreSQL: ODBC text).
    QString cadena() const;
    // Runs a statement outside the code under test (psql or sqlite3); fails the test on error.
    void sql(const QString& texto) const;
};

// Creates an empty database named after the test. Returns nullptr (after GTEST_SKIP) when
// PostgreSQL is asked for and the run has no server.
std::unique_ptr<BaseDePrueba> crear(Lado motor, const QString& nombre);

const char* nombreMotor(Lado m);

}  // namespace prueba
