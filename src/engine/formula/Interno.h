// Pieces shared by the parser, the evaluator and the SQL translator (not for other folders).
#pragma once

#include "engine/formula/Formula.h"

#include <QDateTime>

namespace rp::engine::formula::interno {

// Deepest tree the parser builds; keeps evaluation and rewrites far from the stack's end.
inline constexpr int kProfundidadMaxima = 400;

// Functions of the language with their argument counts.
struct InfoFuncion {
    const char* nombre;  // canonical spelling
    int minimo;
    int maximo;
};
const InfoFuncion* buscarFuncion(const QString& nombre);

// Kinds of values as the language sees them.
enum class Clase { Nulo, Texto, Numero, Fecha, Logico, Lista, Otro };
Clase clase(const QVariant& v);

// Reads a number written with "." or "," as decimal separator (and the other as thousands
// separator when both appear). nullopt when the text is not a number.
std::optional<double> leerNumero(const QString& texto);

// Date(y,m,d) / DateTime(y,m,d,h,mi,s) from numbers; nullopt when the date does not exist.
std::optional<QVariant> construirFecha(const QVariantList& partes);

// ToText with a given number of decimals.
QString aTextoCon(const QVariant& v, int decimales);

// Date and time as a pair, so dates and date-times compare without time-zone conversions.
std::pair<QDate, QTime> momento(const QVariant& v);

// Removes the trailing blanks that text comparisons ignore.
QString sinBlancosFinales(const QString& s);

}  // namespace rp::engine::formula::interno
