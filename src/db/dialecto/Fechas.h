// Which texts of an SQL statement read as dates: the suite's day-month-year order.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace rp::db::dialecto {

// Reads d/m/yyyy, d/m/yy (00-29 is 20xx, 30-99 is 19xx), with "/", "-" or "." between the parts,
// or yyyy-mm-dd; optionally followed by a time hh:mm or hh:mm:ss. Blanks around are ignored.
// Anything else, or an impossible date such as 31/02/2023, is not a date.
std::optional<QDateTime> leerFecha(const QString& texto);

}  // namespace rp::db::dialecto
