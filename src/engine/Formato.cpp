// Formatting of printed values.
#include "engine/Formato.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace rp::engine {

// NaN and infinities give an empty string, so such values print as a blank rather than as text.
QString formatearNumero(double valor, int decimales) {
    if (!std::isfinite(valor)) return QString();
    static const double potencias[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    // decimales is clamped to 0..10 to index the power table. For example, 2.675 with 2 decimals
    // scales to 267.4999… in binary; the 1e-9 nudge carries it past .5, so it rounds to 268 and
    // prints "2,68".
    const double escala = potencias[std::clamp(decimales, 0, 10)];
    // Round half away from zero on the decimal value, not on the binary one.
    const double redondeado = std::round(valor * escala + (valor >= 0 ? 1e-9 : -1e-9)) / escala;
    // Digits come from the absolute value so the grouping loop never meets a sign. Qt writes '.'
    // as the decimal separator here, which the next lines split off and replace by ','.
    QString s = QString::number(std::fabs(redondeado), 'f', decimales);
    const qsizetype punto = s.indexOf(QLatin1Char('.'));
    QString entero = punto < 0 ? s : s.left(punto);
    const QString fraccion = punto < 0 ? QString() : s.mid(punto + 1);
    // Inserting from right to left keeps earlier indices valid: "1234567" gets a point at 4, then
    // at 1, giving "1.234.567".
    for (qsizetype i = entero.size() - 3; i > 0; i -= 3) entero.insert(i, QLatin1Char('.'));
    QString r;
    r.reserve(entero.size() + fraccion.size() + 2);
    // A value that rounds to zero is at worst -0.0, which is not below 0, so -0.004 with 2
    // decimals prints "0,00" without a sign.
    if (redondeado < 0) r += QLatin1Char('-');
    r += entero;
    if (!fraccion.isEmpty()) {
        r += QLatin1Char(',');
        r += fraccion;
    }
    return r;
}

QString formatear(const QVariant& valor, const QString& formato) {
    // Invalid and null variants print as an empty string, whatever the format.
    if (!valor.isValid() || valor.isNull()) return QString();
    switch (valor.typeId()) {
    case QMetaType::QString: {
        // Codes are stored blank-padded on the left; on paper they read better without.
        const QString& s = *static_cast<const QString*>(valor.constData());
        qsizetype a = 0, n = s.size();
        while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
        while (a < n && s[a] == QLatin1Char(' ')) ++a;
        // Only blanks are trimmed, not tabs; when there is nothing to trim the stored string
        // itself is returned.
        return a == 0 && n == s.size() ? s : s.mid(a, n - a);
    }
    case QMetaType::QDate:
        return valor.toDate().toString(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formato);
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm") : formato);
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("Si") : QStringLiteral("No");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        QString f = formato;
        // The percent sign only appends " %" after the figure; the value is not multiplied by 100,
        // so 12.5 with "1%" prints "12,5 %".
        const bool porcentaje = f.endsWith(QLatin1Char('%'));
        if (porcentaje) f.chop(1);
        bool ok = false;
        int decimales = f.toInt(&ok);
        const bool entero = valor.typeId() != QMetaType::Double && valor.typeId() != QMetaType::Float;
        // A format with no number, such as "" or "%", falls back to 0 decimals for the integer
        // types and 2 for Double and Float.
        if (!ok) decimales = entero ? 0 : 2;
        QString r = formatearNumero(valor.toDouble(), std::clamp(decimales, 0, 10));
        if (porcentaje) r += QStringLiteral(" %");
        return r;
    }
    default:
        return valor.toString();
    }
}

}  // namespace rp::engine
