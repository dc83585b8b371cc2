// Which texts of a statement read as dates.
#include "TextoLegible.h"
#include "db/dialecto/Fechas.h"

#include <gtest/gtest.h>

using rp::db::dialecto::leerFecha;

// Only day-month-year order is accepted, with one separator used throughout: "/", "-" or "."
// around the date and ":" in the time. Two-digit years 00 to 29 go to the 2000s and 30 to 99 go to
// the 1900s, so 5.1.29 is 2029 and 5/1/30 is 1930. Impossible dates are rejected: 29/02 in a
// non-leap year, hour 25, and 12/25/2023, which would be month 25. Blanks around the text are
// allowed.
TEST(Fechas, TextosQueSonFechas) {
    struct Caso {
        const char* texto;
        const char* iso;  // nullptr: not a date
    };
    const Caso casos[] = {
        {"25/12/2023", "2023-12-25T00:00:00"},
        {" 5-1-23 ", "2023-01-05T00:00:00"},
        {"5.1.29", "2029-01-05T00:00:00"},
        {"5/1/30", "1930-01-05T00:00:00"},
        {"2023-12-25", "2023-12-25T00:00:00"},
        {"25/12/2023 10:30", "2023-12-25T10:30:00"},
        {"1/2/2024 7:05:09", "2024-02-01T07:05:09"},
        {"29/02/2024", "2024-02-29T00:00:00"},
        {"29/02/2023", nullptr},
        {"25/12/2023 25:00", nullptr},
        {"25/12-2023", nullptr},
        {"25/12", nullptr},
        {"12/25/2023", nullptr},
        {"2023", nullptr},
        {"abc", nullptr},
        {"", nullptr},
    };
    // has_value is asserted before dereferencing so a missing date stops the case instead of
    // reading an empty optional.
    for (const Caso& c : casos) {
        const auto f = leerFecha(QString::fromUtf8(c.texto));
        if (!c.iso) {
            EXPECT_FALSE(f.has_value()) << c.texto;
        } else {
            ASSERT_TRUE(f.has_value()) << c.texto;
            EXPECT_EQ(f->toString(Qt::ISODate), QString::fromUtf8(c.iso)) << c.texto;
        }
    }
}
