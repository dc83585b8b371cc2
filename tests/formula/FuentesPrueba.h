// Small real databases for the SQL translation tests: a SQLite file and PostgreSQL through unixODBC,
// both reading rows as the engine's cursors give them (null, QString, numbers, QDate, QDateTime).
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace prueba {

using Fila = QVariantMap;  // column name in lower case -> value

class Fuente {
public:
    virtual ~Fuente() = default;
    virtual void ejecutar(const QString& sql) = 0;
    // Runs a query with "?" parameters bound in order; throws std::runtime_error on failure.
    virtual std::vector<Fila> consultar(const QString& sql, const QVariantList& parametros = {}) = 0;
};

std::unique_ptr<Fuente> abrirSqlite(const QString& archivo);  // collation registered
std::unique_ptr<Fuente> abrirOdbc(const QString& cadena);

}  // namespace prueba
