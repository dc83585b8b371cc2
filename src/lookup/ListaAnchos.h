// Stored column widths of the list lookup window (the column-width file CONSULTASLEN.KDT).
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace rp::lookup {

// Widths in twips for the first `columnas` columns of a list that reads from `tabla`, as the file's
// lines give them (the last matching line wins, column by column); nullopt where no line gave one.
// A line with fewer widths than columns applies those it has and ends the reading; a missing file
// gives no widths. The list window calls only this, so a fuller reader can take its place.
std::vector<std::optional<double>> AnchosGuardadosConsulta(const QString& archivo, const QString& tabla,
                                                           int columnas);

// The file beside the program: CONSULTASLEN.KDT in the program folder.
QString ArchivoAnchosConsulta();

}  // namespace rp::lookup
