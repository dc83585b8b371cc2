// A database connection as the program uses it: open by connection string, error list,
// time-out, default database, transactions and statement execution. Backends sit behind it.
#pragma once

#include "db/Errores.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace rp::db {

class Backend;
class Recordset;

// Which engine a connection reaches; decided when the connection string is resolved.
enum class Motor { Ninguno, Sqlite, SqlServer, Oracle, PostgreSql };

class Conexion {
public:
    Conexion();
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // Opens with a connection string as the session builds it ("PROVIDER=SQLOLEDB;Server=...;
    // Database =...;UId=...;Pwd=...;") or an ODBC text; user and password, when not empty,
    // override those of the string. Throws ErrorSistema and leaves its entries in errores().
    // Opening an open connection throws num::YaAbierta.
    void Open(const QString& connectionString, const QString& usuario = {}, const QString& clave = {});
    // Closing a closed connection throws num::YaCerrada.
    void Close();
    bool abierta() const;            // State != 0
    Motor motor() const;

    QString ConnectionString() const;  // the text of the last Open
    int CursorLocation = 2;            // 2 server, 3 client: kept for callers
    void setCommandTimeout(int segundos);
    int CommandTimeout() const;
    void setDefaultDatabase(const QString& nombre);
    QString DefaultDatabase() const;
    void setIsolationLevel(int nivel);  // ADO values; 256 read uncommitted
    int IsolationLevel() const;

    // Runs a statement or a batch. rowsAffected gets the count reported; the returned recordset
    // is open when the text produced rows. Failures throw ErrorSistema after filling errores().
    std::unique_ptr<Recordset> Execute(const QString& sql, long* rowsAffected = nullptr);
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // The error list (ADO Errors): entries of the last failing operation.
    std::vector<ErrorEntrada>& errores();
    const std::vector<ErrorEntrada>& errores() const;

    // Schema: tables and views of the database, columns of one table.
    QStringList tablas();
    QStringList columnas(const QString& tabla);

    Backend* backend();  // for recordsets and the report engine's data fetch

    // Runs one text adapted to the engine (no batch handling) with "?" parameters bound in order;
    // the cursor when it produced rows. Failures fill errores() and throw ErrorSistema.
    std::unique_ptr<class Cursor> abrirCursor(const QString& sql, const QVariantList& parametros = {},
                                              long* rowsAffected = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace rp::db
