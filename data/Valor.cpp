// Text forms of generated values, shared by the SQLite and PostgreSQL writers.
#include "Destino.h"

#include <cstdio>

namespace rp::demo {

namespace {

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void civil(int64_t z, int& y, unsigned& m, unsigned& d) {
    // Moves the day count so that the internal count starts in March of year 0. The leap day then
    // ends each internal year.
    z += 719468;
    // Floor division into 400-year eras, so days before 1970 land in the earlier era instead of
    // truncating toward zero.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Internal years start in March, so January and February belong to the next civil year. Day 0
    // gives 1970-01-01: era 4, doy 306, mp 10, so m is 1 and y is 369 + 1600 + 1.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

std::string Valor::comoTexto() const {
    char b[48];
    switch (clase) {
    case Clase::Nulo: return {};
    case Clase::Texto: return texto;
    case Clase::Entero: return std::to_string(numero);
    case Clase::Importe: {
        // Splits hundredths into units and a two-digit remainder, with the sign added by hand:
        // −1234 gives "-12.34" and 5 gives "0.05".
        const int64_t a = numero < 0 ? -numero : numero;
        std::snprintf(b, sizeof b, "%s%lld.%02lld", numero < 0 ? "-" : "", static_cast<long long>(a / 100),
                      static_cast<long long>(a % 100));
        return b;
    }
    case Clase::Fecha:
    case Clase::FechaHora: {
        int y;
        unsigned m, d;
        civil(numero, y, m, d);
        if (clase == Clase::Fecha) {
            std::snprintf(b, sizeof b, "%04d-%02u-%02u", y, m, d);
        } else {
            // segundos counts from midnight: 32400 gives 09:00:00.
            std::snprintf(b, sizeof b, "%04d-%02u-%02u %02d:%02d:%02d", y, m, d, segundos / 3600, segundos / 60 % 60,
                          segundos % 60);
        }
        return b;
    }
    }
    return {};
}

}  // namespace rp::demo
