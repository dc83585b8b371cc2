// Finding the layout file of a report: the TA_REPORTES row, else the file named after the report.
#pragma once

#include <QString>

namespace rp::report {

// The layout path of a report: TA_REPORTES.Archivo of the row named so, completed by ArchivoReporte.
// carpetaPrograma is the program folder (ending with a separator); claveEquipo is kept for callers.
QString NombreReporte(const QString& nombre, const QString& claveEquipo, const QString& carpetaPrograma);

// Completes and checks a layout path: an empty file becomes the report's own file (or the purchase
// voucher layout); a name without ".rpt" goes to the program folder; a missing file is announced
// and replaced by the report's own file.
QString ArchivoReporte(const QString& archivo, const QString& nombre, const QString& carpetaPrograma);

}  // namespace rp::report
