// The parameter string of the command line, the settings-file fallback and the server-name rule.
#pragma once

#include <QString>

namespace rp::startup {

// Values of the parameter string, in the order the keys are looked up.
struct ParametrosInicio {
    QString ParametroAdicional;
    QString Menu;
    QString Server;
    QString DbName;
    QString Usuario;
    QString Password;
    QString UsuarioLogeado;
    QString Caja;
};

// Reads the keys out of a parameter string ("@server=SRV; @dbname= DB; ...;vorn@"). A key is found
// anywhere, ignoring letter case; its value runs to the next ";", loses every "=" and its outer
// blanks. A missing key gets its default (empty; "1" for @Caja); a key with no ";" after it keeps
// the value `p` already held. Never fails, whatever the text.
void LeerParametros(const QString& texto, ParametrosInicio& p);

// The server name without protocol prefix and port: "tcp/SRV01:1433" -> "SRV01".
QString NombreServidor(const QString& servidor);

// Upper-case machine name, "|", upper-case user name; cut to 50 characters when longer.
QString ArmarClaveEquipo(const QString& maquina, const QString& usuario);

// The parameter string built from the settings file RO000vo.INI for this machine and user,
// used when the program gets no parameter string and may read the file.
QString ParametrosDesdeArchivo(const QString& maquina, const QString& usuario);

// The user and password used when the settings file names none (section "Predeterminados",
// stored encoded; built-in defaults otherwise).
QString UsuarioPredeterminadoCodificado();
QString ClavePredeterminadaCodificada();

// True when the file (double quotes removed from the path) can be opened for reading.
bool ExisteArchivo(const QString& ruta);

}  // namespace rp::startup
