// A fresh, empty database for one test: a SQLite file in a scratch folder of its own, or a new
// database of the run's PostgreSQL server.
#pragma once

#include "BaseExterna.h"
#include "Motor.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace prueba {

struct BaseNueva {
    Motor motor = Motor::Sqlite;
    std::unique_ptr<QTemporaryDir> carpeta;  // scratch folder (the SQLite file lives here)
    QString archivo;                          // SQLite file
    QString nombre;                           // PostgreSQL database
    // Connection text the program's session is given (SQLite: the session's own form; PostgreSQL: ODBC).
    QString cadena() const;
    // Runs statements outside the code under test, on a connection of its own; a failure fails the test.
    void sql(const QString& texto) const;
    // A direct connection for longer work (closed when the result goes away).
    std::unique_ptr<BaseExterna> abrir() const;
};

// Creates an empty database. Returns nullptr when PostgreSQL is asked for and the run has no server
// (call RP_REQUIRE_PG() first to skip the test instead).
std::unique_ptr<BaseNueva> crearBase(Motor motor, const QString& nombre);

// A database name made of the running test's name: prefix + "_" + test name, lower case, only
// [a-z0-9_], at most 60 characters (longer names end in a digest of the whole). CTest runs every test in a process of its own and side by side.
QString nombreDeLaPrueba(const QString& prefijo);

}  // namespace prueba
