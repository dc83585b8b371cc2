// The SQL rewriters: table synonyms and the owner marker, Oracle, and the SQLite and PostgreSQL adapters.
#include "Entrada.h"
#include "db/Dialecto.h"

namespace d = rp::db::dialecto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (!largo) return 0;
    const uint8_t bits = datos[0];
    const QString sql = fuzz::resto(datos, largo);
    const QString sinonimos = d::sinonimos(sql, bits & 1, bits & 2, QStringLiteral("RPORVESSA"));
    d::oracleDicc(sinonimos, QStringLiteral("DRIVER=ORACLE"));
    d::adaptar(sinonimos, rp::db::Motor::Sqlite);
    d::adaptar(sinonimos, rp::db::Motor::PostgreSql);
    d::adaptar(sql, (bits & 4) ? rp::db::Motor::Sqlite : rp::db::Motor::PostgreSql);
    return 0;
}
