// Placeholder: texts pass unchanged until the rewriters land.
#include "db/Dialecto.h"

namespace rp::db::dialecto {
QString sinonimos(const QString& sql, bool, bool, const QString&) { return sql; }
QString oracleDicc(const QString& valor, const QString&) { return valor; }
QString adaptar(const QString& sql, Motor) { return sql; }
}  // namespace rp::db::dialecto
