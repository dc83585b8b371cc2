// Date texts as the rewriters read them.
#include "db/dialecto/Fechas.h"

#include <QRegularExpression>

namespace rp::db::dialecto {

std::optional<QDateTime> leerFecha(const QString& texto) {
    // The backreference \2 makes both separators equal, so 1/2-2023 does not match; groups 5 to 7
    // of this pattern and 4 to 6 of the next one hold the optional hour, minute and second.
    static const QRegularExpression dma(
        QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression amd(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[\sT]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QString t = texto.trimmed();
    int dia = 0, mes = 0, anio = 0, grupoHora = 0;
    QRegularExpressionMatch m = dma.match(t);
    if (m.hasMatch()) {
        dia = m.captured(1).toInt();
        mes = m.captured(3).toInt();
        anio = m.captured(4).toInt();
        // A two-digit year is placed by the 30 cut: 29 becomes 2029 and 30 becomes 1930.
        if (m.captured(4).size() == 2) anio += anio < 30 ? 2000 : 1900;
        grupoHora = 5;
    } else if ((m = amd.match(t)).hasMatch()) {
        anio = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        dia = m.captured(3).toInt();
        grupoHora = 4;
    } else {
        return std::nullopt;
    }
    const QDate fecha(anio, mes, dia);
    // The patterns accept any one- or two-digit day and month, so QDate rejects 31/02/2023 and
    // 0/5/2023 here.
    if (!fecha.isValid()) return std::nullopt;
    QTime hora(0, 0);
    // hasCaptured tells whether a time was written at all; seconds default to 0 when absent, and
    // an hour such as 25:00 fails the isValid check.
    if (m.hasCaptured(grupoHora)) {
        hora = QTime(m.captured(grupoHora).toInt(), m.captured(grupoHora + 1).toInt(),
                     m.captured(grupoHora + 2).isEmpty() ? 0 : m.captured(grupoHora + 2).toInt());
        if (!hora.isValid()) return std::nullopt;
    }
    return QDateTime(fecha, hora);
}

}  // namespace rp::db::dialecto
