/*
 * Converts text to and from Windows-1252 bytes, one UTF-16 unit at a time. Code points below 0x80
 * and from 0xA0 to 0xFF equal their byte, so both directions copy them unchanged. Bytes 0x80 to
 * 0x9F go through kAlto, and aWin1252 reads the same table backwards. A byte whose kAlto slot is 0
 * is kept as the control code of the same value both ways, so it survives a round trip.
 */
#include "platform/Win1252.h"

#include <QHash>

namespace rp {

namespace {
// 0x80..0x9F; 0 marks the five unassigned positions (read back as the same control code).
constexpr char16_t kAlto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}  // namespace

QByteArray aWin1252(const QString& texto) {
    // Built once, on the first call, from the nonzero slots of kAlto.
    static const QHash<char16_t, char> inverso = [] {
        QHash<char16_t, char> h;
        for (int i = 0; i < 32; ++i)
            if (kAlto[i]) h.insert(kAlto[i], static_cast<char>(0x80 + i));
        return h;
    }();
    QByteArray out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
        } else if (auto it = inverso.constFind(u); it != inverso.constEnd()) {
            out.append(*it);
        } else if (u >= 0x80 && u < 0xA0 && !kAlto[u - 0x80]) {
            out.append(static_cast<char>(u));
        } else {
            out.append('?');
        }
    }
    return out;
}

QString desdeWin1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && kAlto[b - 0x80])
            out.append(QChar(kAlto[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

}  // namespace rp
