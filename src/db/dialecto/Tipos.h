// SQL Server type names as the embedded engine and PostgreSQL spell them.
#pragma once

#include "db/Conexion.h"

#include <QString>

namespace rp::db::dialecto {

enum class Familia { Texto, Entero, Decimal, Fecha, Otra };

// Family of a type such as "nvarchar(50)", "money" or "datetime".
Familia familia(const QString& tipo);

// The type for a CAST on the engine. Empty for a date type on SQLite, whose dates are ISO texts
// that need no conversion (a cast there would turn them into numbers).
QString tipoCast(const QString& tipo, Motor motor);

// The type of a new column: PostgreSQL gets its own spelling; SQLite keeps the declared name
// (the backend reads it back) and text columns compare as the suite's server does.
QString tipoColumna(const QString& tipo, Motor motor);

}  // namespace rp::db::dialecto
