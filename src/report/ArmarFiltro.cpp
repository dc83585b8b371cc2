// The range filter builder: a list of ranges becomes the range layer of a selection formula.
#include "report/ArmarFiltro.h"

#include "platform/Utiles.h"

#include <QRegularExpression>

namespace rp::report {

// Works on a copy, since QString::replace changes its target. Example: "O'Brien" becomes
// "O''Brien".
QString LiteralFormula(const QString& texto)
{
    QString r = texto;
    return r.replace(QLatin1Char('\''), QLatin1String("''"));
}

QDate FechaOperador(const QString& texto)
{
    static const QRegularExpression diaPrimero(
        QStringLiteral(R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2})\s*$)"));
    static const QRegularExpression anioPrimero(QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})\s*$)"));
    // Year-first is tried before day-first. QDate refuses impossible parts, so "31/02/2024" gives
    // an invalid date rather than rolling over into March.
    if (const auto m = anioPrimero.match(texto); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const auto m = diaPrimero.match(texto);
    if (!m.hasMatch())
        return {};
    int anio = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        anio += anio < 30 ? 2000 : 1900;
    return QDate(anio, m.captured(2).toInt(), m.captured(1).toInt());
}

namespace {

bool dado(const QString& extremo) { return !extremo.trimmed().isEmpty(); }

// The reason of a failed check, or empty when the entry passes; fallo gets which end is wrong.
QString revisar(const RangoFiltro& r, FalloRango& fallo)
{
    // A blank operator passes here; ArmarFiltro then joins the entry with AND.
    const QString op = r.Operador.trimmed().toUpper();
    if (!op.isEmpty() && op != QLatin1String("AND") && op != QLatin1String("OR")) {
        fallo.motivo = FalloRango::OperadorIncorrecto;
        return QStringLiteral("Operador logico incorrecto");
    }
    const bool d = dado(r.Desde), h = dado(r.Hasta);
    if (r.Tipo == adDate) {
        const QString incorrecta = QStringLiteral("Fecha Desde Incorrecta , Campo : ") + r.Campo;
        fallo.motivo = FalloRango::FechaIncorrecta;
        if (d && h) {
            const QDate desde = FechaOperador(r.Desde), hasta = FechaOperador(r.Hasta);
            // When both ends are given, the from end is blamed if it is unreadable, else the to
            // end.
            fallo.hasta = desde.isValid();
            if (!desde.isValid() || !hasta.isValid())
                return incorrecta;
            // Reached only with two valid dates. Equal dates pass.
            if (hasta < desde) {
                fallo.motivo = FalloRango::FechasInvertidas;
                return QStringLiteral("Fecha Desde Mayor que Hasta , Campo : ") + r.Campo;
            }
        } else if (h && !FechaOperador(r.Hasta).isValid()) {
            fallo.hasta = true;
            return incorrecta;
        }
    } else if (d && h && QString::compare(r.Desde, r.Hasta, Qt::CaseInsensitive) > 0) {
        // Ends compare as stored: aligned codes ("   7" to "  10") keep the order the formula
        // will use; trimmed, "7" would come after "10" and a sound range would be refused.
        fallo.motivo = FalloRango::TextosInvertidos;
        return QStringLiteral("Desde Mayor que Hasta, Campo : ") + r.Campo;
    }
    return {};
}

// Example: field "{V.Fecha}" with both ends gives "{V.Fecha} >= <from literal>  AND {V.Fecha} <=
// <to literal> ". With one end, only that comparison is built. With neither, the result is empty.
QString condicionFecha(const RangoFiltro& r)
{
    const auto& u = rp::Utiles::instancia();
    QString cond;
    if (dado(r.Desde))
        cond = r.Campo + QStringLiteral(" >= ") + u.FechaFormula(r.Desde) + QLatin1Char(' ');
    if (dado(r.Hasta)) {
        const QString parte = r.Campo + QStringLiteral(" <= ") + u.FechaFormula(r.Hasta) + QLatin1Char(' ');
        cond = cond.trimmed().isEmpty() ? parte : cond + QStringLiteral(" AND ") + parte;
    }
    return cond;
}

QString condicionTexto(const RangoFiltro& r)
{
    const QString& f = r.Campo;
    const QString d = LiteralFormula(r.Desde), h = LiteralFormula(r.Hasta);
    // The wildcard is looked for in the raw text, while d and h hold the quote-doubled text used
    // in the literal.
    const bool comodinD = r.Desde.contains(QLatin1Char('*'));
    QString cond;
    if (comodinD)
        cond = QStringLiteral(" (") + f + QStringLiteral(" LIKE '") + d + QStringLiteral("' ");
    else if (dado(r.Desde))
        cond = f + QStringLiteral(" >= '") + d + QStringLiteral("' ");

    auto agregar = [&](const QString& parte) {
        cond = cond.trimmed().isEmpty() ? parte : cond + QStringLiteral(" AND ") + parte;
    };
    if (r.Hasta.contains(QLatin1Char('*'))) {
        const QString parte = f + QStringLiteral(" LIKE '") + h + QStringLiteral("' ");
        // Two wildcard ends are alternatives: "A*" to "B*" gives " (F LIKE 'A*'  OR F LIKE 'B*'
        // )". A wildcard from end with a plain "B" gives " (F LIKE 'A*'  AND F <= 'B' )".
        if (comodinD)
            cond += QStringLiteral(" OR ") + parte;
        else
            agregar(parte);
    } else if (dado(r.Hasta)) {
        agregar(f + QStringLiteral(" <= '") + h + QStringLiteral("' "));
    }
    // The parenthesis opened with the wildcard from end closes after the to end's part, so an OR
    // stays inside the group.
    if (comodinD)
        cond += QLatin1Char(')');
    return cond;
}

}  // namespace

// Entries are checked in order, so the first failing entry stops the build before formula is
// assigned. An entry with an empty condition is skipped together with its operator. Each later
// entry joins the text so far through its own operator, and the first counted entry's operator is
// never used. Example: conditions A, then B with "or", give "A OR B".
bool ArmarFiltro(const Rangos& rangos, QString& formula, QString* mensaje, FalloRango* fallo)
{
    QString resultado;
    int cuenta = 0;
    for (std::size_t i = 0; i < rangos.size(); ++i) {
        const auto& r = rangos[i];
        FalloRango detalle;
        const QString motivo = revisar(r, detalle);
        if (!motivo.isEmpty()) {
            if (mensaje)
                *mensaje = motivo;
            if (fallo) {
                *fallo = detalle;
                fallo->indice = static_cast<int>(i);
            }
            return false;
        }
        const QString cond = r.Tipo == adDate ? condicionFecha(r) : condicionTexto(r);
        if (cond.trimmed().isEmpty())
            continue;
        const QString op = r.Operador.trimmed().isEmpty() ? QStringLiteral("AND") : r.Operador.trimmed().toUpper();
        // cuenta counts only the entries that produced a condition, so a skipped first entry does
        // not leave a leading operator.
        resultado = ++cuenta > 1 ? resultado + QLatin1Char(' ') + op + QLatin1Char(' ') + cond : cond;
    }
    formula = resultado;
    return true;
}

}  // namespace rp::report
