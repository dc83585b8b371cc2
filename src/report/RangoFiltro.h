// One range condition of the selection formula, as the report window builds it.
#pragma once

#include <QString>
#include <vector>

namespace rp::report {

// Kind codes of the database type numbering that the range builder knows.
constexpr int adDate = 7;
constexpr int adChar = 129;

struct RangoFiltro {
    QString Desde;     // lower end as entered (trimmed; codes aligned)
    QString Hasta;     // upper end
    QString Campo;     // field reference with braces, e.g. "{V_MA_ARTICULOS.IdRUBRO}"
    int Tipo = adChar; // adDate or adChar
    bool TalCual = true;
    QString Operador;  // joiner to the previous range; empty reads as AND
};

using Rangos = std::vector<RangoFiltro>;

}  // namespace rp::report
