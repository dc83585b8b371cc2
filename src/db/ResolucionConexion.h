// Which engine and which file or ODBC text a connection string leads to (docs/BASES_DE_DATOS.md).
#pragma once

#include "db/Conexion.h"

#include <QString>

namespace rp::db {

struct Destino {
    Motor motor = Motor::Ninguno;
    QString archivo;    // embedded database file, when embedded
    QString textoOdbc;  // ODBC connection text, otherwise
    bool embebida() const { return !archivo.isEmpty(); }
};

// Resolves a connection string as the session builds it, a plain ODBC text or the report
// engine's "DSN=NAME; UID=U; PWD=P". usuario/clave, when not empty, replace those of the string.
// Throws ErrorSistema when the text names nothing that can be reached.
Destino resolverConexion(const QString& cadena, const QString& usuario = {}, const QString& clave = {});

// Remembers the database a session string opened, so that "DSN=<that database>" reaches it too
// when no ODBC data source of that name exists. Credentials are not kept.
void recordarBaseAbierta(const QString& cadena);

// Folder of the embedded databases, ending with "/".
QString carpetaDatos();

// One item of an ODBC text, with its value braced when it holds characters that would end it.
QString itemOdbc(const QString& clave, const QString& valor);

}  // namespace rp::db
