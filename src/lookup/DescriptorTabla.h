// Table descriptors: the description, key and third column of each lookup table, and ConsultaTabla.
#pragma once

#include <QString>

namespace rp::lookup {

// Rewrites the names for the table as the descriptor table gives them (first row that matches,
// letter case ignored). A table no row knows leaves every argument as it was. Tabla changes only
// for the voucher tables.
void DescribirTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoClave, QString& CampoAdicional);

// Describes the table and, when the query-mask file is in the program folder (or MostrarConsulta),
// runs its lookup through the shared request; CampoClave then holds the chosen key ("" when the
// operator cancelled). Returns whether a lookup ran, so the caller can tell a chosen key from a column
// name.
bool ConsultaTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoClave, QString& CampoAdicional,
                   bool MostrarConsulta = false, QString Condicion = {});

}  // namespace rp::lookup
