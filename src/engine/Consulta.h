// The SQL of a report run: the columns it reads, joins, WHERE with bound parameters, ORDER BY.
#pragma once

#include "db/Conexion.h"
#include "engine/Layout.h"
#include "engine/Paginador.h"
#include "engine/formula/Formula.h"

#include <QStringList>
#include <QVariantList>

namespace rp::engine {

struct ConsultaInforme {
    QString sql;
    QVariantList parametros;
    std::vector<CampoFuente> campos;   // the select list, in order
    formula::ExpresionPtr residuo;     // what the database could not apply; null when nothing
};

// Builds the statement of a run. seleccion: the run's selection formula text (may be blank), ANDed
// with the layout's filter. orden: the run's sort fields ("+{T.C}", blanks ignored).
// Throws db::ErrorSistema with a clear message for a formula that does not parse, a field outside
// the data source or a malformed sort field.
ConsultaInforme armarConsulta(const Layout& layout, const formula::Formulas& formulas, const QString& seleccion,
                              const QStringList& orden, db::Motor motor);

}  // namespace rp::engine
