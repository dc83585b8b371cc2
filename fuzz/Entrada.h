// Turns a fuzzer's bytes into the texts the readers take.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Outside text arrives as UTF-8 (command lines, layouts, formulas typed or stored).
inline QString texto(const uint8_t* datos, size_t largo) {
    return QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(largo));
}

// The first byte picks a variant (engine, flags); the rest is the text.
inline QString resto(const uint8_t* datos, size_t largo) { return largo ? texto(datos + 1, largo - 1) : QString(); }

}  // namespace fuzz
