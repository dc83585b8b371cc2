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

#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

// The bytes as a file of the given name in a folder of this process (rewritten each time).
inline QString archivo(const uint8_t* datos, size_t largo, const char* nombre) {
    static QTemporaryDir dir;
    const QString ruta = dir.filePath(QString::fromLatin1(nombre));
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(reinterpret_cast<const char*>(datos), qint64(largo));
    return ruta;
}

}  // namespace fuzz
