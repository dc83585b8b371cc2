// Which printed texts are figures.
#include "engine/Colocacion.h"

namespace rp::engine {

bool EsNumeroImpreso(QStringView texto)
{
    qsizetype i = 0, n = texto.size();
    // Trailing blanks go first, then one trailing % with at most one blank before it, so "12,5 %"
    // is still read.
    while (n > 0 && texto[n - 1] == QLatin1Char(' '))
        --n;
    if (n >= 2 && texto[n - 1] == QLatin1Char('%'))
        n -= texto[n - 2] == QLatin1Char(' ') ? 2 : 1;
    while (i < n && texto[i] == QLatin1Char(' '))
        ++i;
    // An optional $ with blanks after it and then one sign may come before the digits.
    if (i < n && texto[i] == QLatin1Char('$')) {
        ++i;
        while (i < n && texto[i] == QLatin1Char(' '))
            ++i;
    }
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+')))
        ++i;
    int digitos = 0;
    bool coma = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        // Only ASCII digits count as figures.
        if (c.isDigit() && c.unicode() < 128)
            ++digitos;
        else if (c == QLatin1Char('.') && !coma && digitos > 0)
            continue;
        else if (c == QLatin1Char(',') && !coma && digitos > 0)
            coma = true;
        else
            return false;
    }
    return digitos > 0;
}

}  // namespace rp::engine
