// Pieces shared by the parser, the evaluator and the SQL translator (not for other folders).
#pragma once

#include "engine/formula/Formula.h"

#include <QDateTime>

namespace rp::engine::formula::interno {

// Deepest tree the parser builds; keeps evaluation and rewrites far from the stack's end.
inline constexpr int kProfundidadMaxima = 400;
// Nesting of a named formula together with the formulas it reads, checked before any evaluation.
inline constexpr int kProfundidadCadena = 1000;

// Functions of the language with their argument counts. A function node keeps its Fn in valor(),
// so evaluation dispatches without comparing names.
enum class Fn {
    Trim, TrimLeft, TrimRight, UpperCase, LowerCase, ToText, ToNumber, Length, Left, Right, Mid, InStr,
    Split, IsNull, Date, DateTime, Year, Month, Day, Round, Abs, Replace, CurrentDate,
};
struct InfoFuncion {
    Fn id;
    const char* nombre;  // canonical spelling
    int minimo;
    int maximo;
};
const InfoFuncion* buscarFuncion(const QString& nombre);

// Null (database null or no value) and type of a value, read straight from the variant: these run
// several times per operator and row, and the public accessors are out of line.
inline bool nulo(const QVariant& v) {
    const auto& d = v.data_ptr();
    return d.is_null || d.packedType == 0;
}
inline int tipo(const QVariant& v) { return v.data_ptr().typeId(); }

// Kinds of values as the language sees them.
enum class Clase { Nulo, Texto, Numero, Fecha, Logico, Lista, Otro };
Clase clase(const QVariant& v);

// Reads a number as the suite writes them: decimal comma and thousands point ("1.234,5", "1.234"),
// also a lone decimal point ("2.5") or comma thousands with a decimal point ("1,234.5").
// nullopt when the text is not a number.
std::optional<double> leerNumero(const QString& texto);

// Date(y,m,d) / DateTime(y,m,d,h,mi,s) from numbers; nullopt when the date does not exist.
std::optional<QVariant> construirFecha(const QVariantList& partes);

// ToText with a given number of decimals.
QString aTextoCon(const QVariant& v, int decimales);

// Date and time as a pair, so dates and date-times compare without time-zone conversions.
std::pair<QDate, QTime> momento(const QVariant& v);

// Removes the trailing blanks that text comparisons ignore.
QString sinBlancosFinales(const QString& s);

// A copy of a node with other children.
ExpresionPtr conHijos(const Expresion& e, std::vector<ExpresionPtr> hijos);

// Replaces every part that reads no field and no named formula by its value; the flag says whether
// the whole expression became a value. A part whose evaluation fails is kept as written when
// propagarErrores is false (the failure then shows when, and if, a row reaches it).
std::pair<ExpresionPtr, bool> plegar(const ExpresionPtr& e, bool propagarErrores);

}  // namespace rp::engine::formula::interno
