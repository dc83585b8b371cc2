// Which summaries the database can compute for a report whose rows are only summed.
#include "engine/Agregacion.h"

#include "engine/formula/Formula.h"

namespace rp::engine {

namespace f = formula;

std::optional<std::vector<ResumenSql>> resumenesAgregables(const Layout& layout, const TiposColumna& tipos) {
    if (layout.grupos.empty()) return std::nullopt;
    const auto detalles = layout.seccionesDe(TipoSeccion::Detalle);
    // Only the first detail section is checked; a height above zero means its rows are drawn one
    // by one.
    if (!detalles.empty() && detalles.front()->alto > 0) return std::nullopt;

    std::vector<ResumenSql> r;
    // Returns false to reject the whole layout; each summary passes through it, and the first
    // false ends the search with nullopt.
    auto agregar = [&](Funcion fn, const QString& texto) {
        f::ExpresionPtr e;
        try {
            e = f::analizar(texto);
        } catch (const f::ErrorFormula&) {
            return false;  // the streaming run reports it
        }
        // Only a bare field reference qualifies; any formula built around a field is refused.
        if (e->tipo() != f::Expresion::Tipo::Campo) return false;
        // Types are keyed by the lower-case "tabla.campo"; a missing key gives Desconocido, which
        // a sum accepts but a minimum or maximum refuses.
        const auto tipo = tipos.value(e->tabla().toLower() + QLatin1Char('.') + e->campo().toLower(), f::TipoColumna::Desconocido);
        const char* funcion = nullptr;
        switch (fn) {
        case Funcion::Suma:
            if (tipo == f::TipoColumna::Texto || tipo == f::TipoColumna::Fecha) return false;
            funcion = "SUM";
            break;
        case Funcion::Minimo:
        case Funcion::Maximo:
            // Texts and dates order differently in each engine than in the formulas.
            if (tipo != f::TipoColumna::Numero) return false;
            funcion = fn == Funcion::Minimo ? "MIN" : "MAX";
            break;
        case Funcion::Cuenta:
        case Funcion::Promedio: return false;  // a group's count would be added as one value
        }
        // A field seen before is accepted only with the same function: a SUM and a MAX of one
        // field give nullopt, since each field gets one function.
        for (const ResumenSql& x : r)
            if (x.tabla.compare(e->tabla(), Qt::CaseInsensitive) == 0 && x.campo.compare(e->campo(), Qt::CaseInsensitive) == 0)
                return qstrcmp(x.funcion, funcion) == 0;
        r.push_back({e->tabla(), e->campo(), funcion});
        return true;
    };
    // Checked in this order: layout totals, then group totals, then summary items of every
    // section.
    for (const Total& t : layout.totales)
        if (!agregar(t.funcion, t.expresion)) return std::nullopt;
    for (const Grupo& g : layout.grupos)
        for (const Total& t : g.totales)
            if (!agregar(t.funcion, t.expresion)) return std::nullopt;
    for (const Seccion& s : layout.secciones)
        for (const Elemento& e : s.elementos)
            if (e.tipo == TipoElemento::Resumen && !agregar(e.funcion, e.expresion)) return std::nullopt;
    return r;
}

}  // namespace rp::engine
