// Reader and writer of the settings files shared with the old workstations (Windows-1252, CR LF).
#pragma once

#include <QString>

namespace rp {

class ArchivoIni {
public:
    static ArchivoIni& instancia();

    // The value of `clave` in `seccion`, else `porDefecto`. Sections and keys ignore letter case;
    // blanks around the value are dropped. A relative file name lives in CarpetaAplicacion().
    QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                    const QString& porDefecto = {}) const;
    // Sets `clave` in `seccion` (both created when missing) and keeps every other line as it was.
    // False when the file cannot be written.
    bool EscribirIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor);

    // The full path a file name resolves to.
    static QString RutaArchivo(const QString& archivo);
};

}  // namespace rp
