// Where the program keeps its data files, and the program's own name.
#pragma once

#include <QString>

namespace rp {

// Folder of the program's data files (layouts, query-mask file, BASES.TXT, RO000vo.INI); ends with "/".
// Rule (docs/CARPETAS.md): RPORVESSA_HOME when set; else the executable's folder when it holds the
// program's files or is writable; else the per-user application data folder.
QString CarpetaAplicacion();

// The executable's file name without its extension ("rporvessa").
QString NombrePrograma();

}  // namespace rp
