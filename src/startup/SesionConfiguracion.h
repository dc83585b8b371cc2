// Session settings read from the configuration table, and the access-log row of each start.
#pragma once

#include <QString>

namespace rp::startup {

// Reads the session's configuration keys and the user's row into the session values (ModGlobal).
// Silent: a failing step is skipped.
void CargarConfiguracionSesion(const QString& Carpeta);

// Writes one Control_Acceso row for this start; Proceso empty means the program's own name.
// True when the row was committed.
bool RegistrarAcceso(const QString& Proceso = {});

// The task look-up statement of the access log (user name's quotes doubled).
QString SentenciaTarea(const QString& usuario, const QString& proceso);

}  // namespace rp::startup
