// Real engines for the tests, reached directly: a SQLite file through the sqlite3 API and the
// PostgreSQL server through unixODBC.
#pragma once

#include <QString>
#include <memory>

namespace prueba {

class Base {
public:
    virtual ~Base() = default;
    // Runs a text of one or more statements. Returns the rows of the last statement that gave any:
    // one line per row, values joined by "|", trailing blanks cut, null as empty. filas gets the
    // count of changed rows. A failure throws std::runtime_error with the engine's message.
    virtual QString ejecutar(const QString& sql, long* filas = nullptr) = 0;
};

std::unique_ptr<Base> abrirSqlite(const QString& archivo);
std::unique_ptr<Base> abrirOdbc(const QString& cadena);

}  // namespace prueba
