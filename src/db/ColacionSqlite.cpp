#include "db/ColacionSqlite.h"

#include <QString>
#include <sqlite3.h>

namespace rp::db {

namespace {

// Length of the text without its trailing blanks.
int sinBlancosFinales(const char* p, int n) {
    while (n > 0 && p[n - 1] == ' ') --n;
    return n;
}

int comparar(void*, int n1, const void* p1, int n2, const void* p2) {
    const auto* a = static_cast<const char*>(p1);
    const auto* b = static_cast<const char*>(p2);
    n1 = sinBlancosFinales(a, n1);
    n2 = sinBlancosFinales(b, n2);
    // ASCII fast path; anything else goes through Unicode case folding.
    bool ascii = true;
    for (int i = 0; i < n1 && ascii; ++i) ascii = (static_cast<unsigned char>(a[i]) < 0x80);
    for (int i = 0; i < n2 && ascii; ++i) ascii = (static_cast<unsigned char>(b[i]) < 0x80);
    if (ascii) {
        const int n = n1 < n2 ? n1 : n2;
        for (int i = 0; i < n; ++i) {
            int ca = a[i], cb = b[i];
            if (ca >= 'A' && ca <= 'Z') ca += 32;
            if (cb >= 'A' && cb <= 'Z') cb += 32;
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    }
    const QString sa = QString::fromUtf8(a, n1);
    const QString sb = QString::fromUtf8(b, n2);
    return QString::compare(sa, sb, Qt::CaseInsensitive);
}

}  // namespace

int registrarColacion(sqlite3* db) {
    return sqlite3_create_collation_v2(db, kColacionSqlite, SQLITE_UTF8, nullptr, &comparar, nullptr);
}

}  // namespace rp::db
