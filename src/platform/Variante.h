// Values that may be empty (never set), null (a database null), a text, a number, a date or a boolean.
#pragma once

#include <QVariant>

namespace rp {

// Empty: an invalid QVariant. Null: a valid QVariant holding nullptr (or any null value).
inline QVariant vacio() { return QVariant(); }
inline QVariant nulo() { return QVariant::fromValue(nullptr); }
inline bool esVacio(const QVariant& v) { return !v.isValid(); }
inline bool esNulo(const QVariant& v) { return v.isValid() && v.isNull(); }

}  // namespace rp
