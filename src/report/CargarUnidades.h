// Filling the origin business-unit list from the database.
#pragma once

#include "report/EstadoOrvessa.h"

namespace rp::report {

// Appends one item per row of V_TA_UNIDADNEGOCIO, in code order: aligned code, "    -    ",
// description. A failing statement is skipped (the list stays empty or partly filled).
void CargarUnidades(EstadoOrvessa& estado);

}  // namespace rp::report
