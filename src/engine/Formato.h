// How the engine writes values on the page: numbers with decimal comma and thousands point, dates.
#pragma once

#include <QString>
#include <QVariant>

namespace rp::engine {

// formato: for numbers the count of decimals ("0", "2"; empty: none for whole numbers, 2 otherwise),
// optionally followed by "%" to append a percent sign; for dates and date-times a Qt date pattern
// (empty: dd/MM/yyyy, dd/MM/yyyy hh:mm). Texts lose the blanks around them (codes are stored padded).
QString formatear(const QVariant& valor, const QString& formato = {});

// A number with the given decimals, decimal comma and thousands point: 1234.5 -> "1.234,50".
QString formatearNumero(double valor, int decimales);

}  // namespace rp::engine
