// BASES.TXT: the registered connections, one a line, in the byte format the old workstations share.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace rp::access {

// One line: Nombre,Dbname,Usuario,Password,Servidor (no quotes; Password decoded after reading).
struct BaseRegistrada {
    QString Nombre;
    QString Dbname;
    QString Usuario;
    QString Password;
    QString Servidor;  // as typed, possibly "SERVER:PORT"
};

// Every line of the file in order, fields trimmed; a missing file gives none. Throws
// rp::db::ErrorSistema when the file exists but cannot be read.
std::vector<BaseRegistrada> LeerBases(const QString& archivo);

// The first line whose trimmed name equals the trimmed `nombre` (letter case ignored).
std::optional<BaseRegistrada> DatosBase(const QString& archivo, const QString& nombre);

// "DBNAME / SERVER": upper case, trimmed, the server without its port.
QString NombreRegistro(const QString& dbName, const QString& servidor);

// The line registered for a database and server box (without its CR LF).
QString LineaBase(const QString& dbName, const QString& servidor);

// Appends one line (CR LF ended, Windows-1252). The file is replaced whole, so a failure leaves
// it as it was. False with the reason in `error` when it cannot be written.
bool AgregarBase(const QString& archivo, const QString& linea, QString* error = nullptr);

// "srv:1500" -> server "SRV" (upper case, trimmed) and port "1500"; without ":" the text trimmed
// as it was typed, and no port.
struct ServidorPuerto {
    QString servidor;
    std::optional<QString> puerto;
};
ServidorPuerto SepararPuerto(const QString& campo);

}  // namespace rp::access
