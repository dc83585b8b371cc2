// Facts of the workstation: machine name, user name, temporary folder.
#pragma once

#include <QString>

namespace rp {

class InfoEquipo {
public:
    static InfoEquipo& instancia();
    QString NombreEquipo() const;
    QString UsuarioEquipo() const;
    // The system's temporary folder, ending with "/".
    QString CarpetaTemporal() const;
};

}  // namespace rp
