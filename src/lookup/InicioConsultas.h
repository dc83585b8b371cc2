// What the start-up does for the lookups: hands over the connection and writes the query-mask file.
#pragma once

#include <QString>

namespace rp::lookup {

// The start-up's step for the lookups: the shared request receives the connection string and uses the
// query-mask file at `rutaMascara`, which is written with the default lookups when it is missing.
// A file that cannot be written is told to the operator and the start goes on.
void PrepararConsultas(const QString& connString, const QString& rutaMascara);

// Installs PrepararConsultas as the start-up's hook; called once before the start-up runs.
void InstalarInicioConsultas();

}  // namespace rp::lookup
