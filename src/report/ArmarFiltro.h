// The range filter builder: a list of ranges becomes the range layer of a selection formula.
#pragma once

#include "report/RangoFiltro.h"

#include <QDate>
#include <QString>

namespace rp::report {

// Puts a text inside a formula literal: the quote is doubled, so the text cannot end the literal.
QString LiteralFormula(const QString& texto);

// Date texts as the operator types them: day/month/year with "/", "-" or "." between the parts,
// years of two or four digits (two-digit years 00-29 fall in 2000-2029, 30-99 in 1930-1999);
// also year-month-day with "-" (2024-05-31), as batch runs write it.
// An invalid QDate when the text is not such a date.
QDate FechaOperador(const QString& texto);

// Which entry failed its check, which end is wrong and why; lets the caller lead the operator to
// the field.
struct FalloRango {
    enum Motivo { FechaIncorrecta, FechasInvertidas, TextosInvertidos, OperadorIncorrecto };
    int indice = -1;     // entry of the list
    bool hasta = false;  // the wrong end: the "to" end when true, else the "from" end
    Motivo motivo = FechaIncorrecta;
};

// Builds the range conditions joined by " AND ". When a check fails the formula keeps what it
// held before, the reason goes to mensaje and the details to fallo (each when given) and the
// result is false.
bool ArmarFiltro(const Rangos& rangos, QString& formula, QString* mensaje = nullptr, FalloRango* fallo = nullptr);

}  // namespace rp::report
