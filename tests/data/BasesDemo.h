// The small demo databases this test process generates once and shares between its tests.
#pragma once

#include "Consultas.h"
#include "Generador.h"

namespace demotest {

// Options of the shared databases: small, yet every state, unit and shortage kind occurs.
rp::demo::Opciones opcionesChicas();

// Generates a SQLite demo database into `archivo` (statistics file beside it).
void generarSqlite(const QString& archivo, const rp::demo::Opciones& o);

// The shared SQLite database.
BaseSqlite& sqliteDemo();
// The shared PostgreSQL database, or nullptr when the run has no server. Its statistics database
// is named by postgresEstadisticas(). Both are dropped when the process ends.
BasePostgres* postgresDemo();
QString postgresEstadisticas();

}  // namespace demotest
