// The SQL of a report run: the columns it reads, joins, WHERE with bound parameters, ORDER BY.
#pragma once

#include "db/Backend.h"
#include "db/Conexion.h"
#include "engine/Layout.h"
#include "engine/Paginador.h"
#include "engine/formula/Formula.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

namespace rp::engine {

struct ConsultaInforme {
    QString sql;
    QVariantList parametros;
    std::vector<CampoFuente> campos;   // the select list, in order
    formula::ExpresionPtr residuo;     // what the database could not apply; null when nothing
    // The database groups the rows: one row per innermost group, where each summed field holds
    // its group's figure (its sum, minimum or maximum), so the engine's totals come out the same.
    bool agrupada = false;
};

// Kind of each column of the data source's tables, keyed "tabla.campo" in lower case.
using TiposColumna = QHash<QString, formula::TipoColumna>;

// Reads from the database what the given tables' columns hold. A table that cannot be described
// (or a column the engine does not type, such as a computed one on SQLite) is left out: unknown.
TiposColumna leerTiposColumna(db::Backend& backend, const QStringList& tablas);

// Builds the statement of a run. seleccion: the run's selection formula text (may be blank), ANDed
// with the layout's filter. orden: the run's sort fields ("+{T.C}", blanks ignored).
// Throws db::ErrorSistema with a clear message for a formula that does not parse, a field outside
// the data source or a malformed sort field.
// tipos: what each column holds, so that a comparison of different kinds stays per row and texts
// sort as the formulas compare them (unknown columns take the kind of what they are compared with).
// agrupar: let the database compute the groups' summaries when it can (see Agregacion.h); the
// statement then returns one row per innermost group instead of every row.
ConsultaInforme armarConsulta(const Layout& layout, const formula::Formulas& formulas, const QString& seleccion,
                              const QStringList& orden, db::Motor motor, const TiposColumna& tipos = {},
                              bool agrupar = false);

}  // namespace rp::engine
