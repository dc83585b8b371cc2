// The settings file (Windows-1252 lines shared with the old workstations): reading and rewriting.
#include "platform/ArchivoIni.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    // Static, so one temporary folder serves every run; the file inside it is truncated and
    // rewritten each time.
    static QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("config.ini"));
    {
        QFile f(archivo);
        // A file that cannot be opened for writing ends the run before the settings reader is
        // touched.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(datos), qint64(largo));
    }
    auto& ini = rp::ArchivoIni::instancia();
    for (const char* seccion : {"Inicio", "Sistema", "", "[x]"})
        for (const char* clave : {"Server", "DbName", "Usuario", "=", ""})
            ini.LeerIni(archivo, QString::fromLatin1(seccion), QString::fromLatin1(clave), QStringLiteral("-"));
    // Writing a key and then reading it back runs the rewrite path over whatever lines the fuzzed
    // bytes left in the file.
    ini.EscribirIni(archivo, QStringLiteral("Sistema"), QStringLiteral("Clave"), QStringLiteral("valor"));
    ini.LeerIni(archivo, QStringLiteral("Sistema"), QStringLiteral("Clave"));
    return 0;
}
