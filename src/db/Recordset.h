// A query result read row by row (and, for a single table, rows added or changed).
#pragma once

#include "db/Errores.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace rp::db {

class Conexion;

// Cursor and lock values as the program passes them.
enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3 };
constexpr int adCmdUnspecified = -1;

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens a query on the connection. Failures throw ErrorSistema (entries left in the
    // connection's error list). Rows that will be added or changed need a query over one table.
    void Open(const QString& source, Conexion& conexion, int cursorType = adOpenForwardOnly,
              int lockType = adLockReadOnly, int options = adCmdUnspecified);
    int State() const;  // 0 closed, 1 open
    void Close();       // throws num::YaCerrada when closed

    bool BOF() const;
    bool EOF_() const;  // end of file (EOF is a macro of the C library)
    void MoveNext();
    void MoveFirst();

    int fieldCount() const;
    QString fieldName(int i) const;
    int fieldType(int i) const;  // ADO data type codes (3 integer, 5 double, 7 date, 11 boolean, 200 varchar ...)
    // The current row's value of a column by name (letter case ignored) or index; null is a null QVariant.
    // An unknown name throws ErrorSistema.
    QVariant Fields(const QString& nombre) const;
    QVariant Fields(int i) const;
    bool hasField(const QString& nombre) const;

    // Writing through the recordset.
    void AddNew();
    void setField(const QString& nombre, const QVariant& valor);
    void Update();        // saves the added or changed row
    void CancelUpdate();  // drops a pending edit
    bool editando() const;

    int CursorType() const;
    int LockType() const;

    // The table a recordset over one table writes to ("" when the query names none).
    QString tabla() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Conexion;
    void abrirSobre(std::unique_ptr<class Cursor> cursor, Conexion& conexion, const QString& source);
    void leerFila();
};

}  // namespace rp::db
