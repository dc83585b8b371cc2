#include "db/ColacionSqlite.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace rp::db {

namespace {

// Length of the text without its trailing blanks.
int sinBlancosFinales(const char* p, int n) {
    while (n > 0 && p[n - 1] == ' ') --n;
    return n;
}

int comparar(void*, int n1, const void* p1, int n2, const void* p2) {
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    n1 = sinBlancosFinales(reinterpret_cast<const char*>(a), n1);
    n2 = sinBlancosFinales(reinterpret_cast<const char*>(b), n2);
    // One pass over the bytes: equal bytes are equal characters (UTF-8 has no other spelling of
    // them) and ASCII letters fold here. The first differing pair that is not ASCII sends the whole
    // comparison to Unicode case folding, which would have reached the same point the same way.
    const int n = n1 < n2 ? n1 : n2;
    int i = 0;
    // Codes are stored padded with leading blanks: skip the equal part eight bytes at a time.
    for (std::uint64_t x, y; i + 8 <= n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) break;
    }
    for (; i < n; ++i) {
        int ca = a[i], cb = b[i];
        if (ca == cb) continue;
        if ((ca | cb) >= 0x80) {
            const QString sa = QString::fromUtf8(reinterpret_cast<const char*>(a), n1);
            const QString sb = QString::fromUtf8(reinterpret_cast<const char*>(b), n2);
            return QString::compare(sa, sb, Qt::CaseInsensitive);
        }
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

}  // namespace

int registrarColacion(sqlite3* db) {
    return sqlite3_create_collation_v2(db, kColacionSqlite, SQLITE_UTF8, nullptr, &comparar, nullptr);
}

}  // namespace rp::db
