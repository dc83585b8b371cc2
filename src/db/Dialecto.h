// Rewriting of the program's SQL texts (written once in SQL Server's dialect) for the session:
// table synonyms and the owner marker, Oracle, and the embedded and PostgreSQL engines.
#pragma once

#include "db/Conexion.h"

#include <QString>

namespace rp::db::dialecto {

// Table-synonym rule and owner-marker removal. programa: the program's name (file name without extension).
QString sinonimos(const QString& sql, bool esAdmin, bool confidencial, const QString& programa);

// The Oracle rewriter; returns the text unchanged unless connString contains "ORACLE" (any letter case).
QString oracleDicc(const QString& valor, const QString& connString);

// Adapts a text for the engine that will run it: unchanged for SQL Server and Oracle; the
// SQLite and PostgreSQL adapters for the subset of T-SQL the program issues.
QString adaptar(const QString& sql, Motor motor);

}  // namespace rp::db::dialecto
