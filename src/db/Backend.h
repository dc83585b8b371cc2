// What a database engine offers the connection: statements, streaming cursors, transactions, schema.
#pragma once

#include "db/Conexion.h"
#include "db/Errores.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace rp::db {

// Forward-only stream of rows. Values: null QVariant for database nulls; QString, qint64, double,
// QDate/QDateTime, bool otherwise.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual int columnas() const = 0;
    virtual QString nombre(int i) const = 0;
    virtual int tipo(int i) const = 0;  // ADO data type code of the column
    // Moves to the next row; false at the end. Failures throw ErrorSistema.
    virtual bool siguiente() = 0;
    virtual QVariant valor(int i) const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Motor motor() const = 0;
    // Runs SQL already in this engine's dialect. Parameters bind to "?" placeholders in order.
    // Returns a cursor when the statement produced a result set, else nullptr; rowsAffected gets
    // the count. Failures throw ErrorSistema whose entries are in errores().
    virtual std::unique_ptr<Cursor> ejecutar(const QString& sql, const QVariantList& parametros = {},
                                             long* rowsAffected = nullptr) = 0;
    virtual void comenzar() = 0;
    virtual void confirmar() = 0;
    virtual void revertir() = 0;
    virtual void setTiempoEspera(int segundos) = 0;
    virtual QStringList tablas() = 0;
    virtual QStringList columnas(const QString& tabla) = 0;
    // Entries of the last failure, numbers already mapped (see Errores.h).
    virtual std::vector<ErrorEntrada>& errores() = 0;
    // Whether the link to the server still stands (false after the server went away).
    virtual bool vivo() = 0;

protected:
    // Replaces the error list with the entries of a failure and throws the first one.
    [[noreturn]] void lanzar(std::vector<ErrorEntrada> entradas) {
        if (entradas.empty()) entradas.push_back({QStringLiteral("HY000"), num::FalloGeneral, QStringLiteral("Error desconocido"), 0, {}});
        errores() = std::move(entradas);
        const ErrorEntrada& e = errores().front();
        throw ErrorSistema(e.numero, e.descripcion, e.fuente);
    }
};

}  // namespace rp::db
