// Amounts as the engine prints them, read back from a report's text.
#include "Importes.h"

#include "engine/Formato.h"

#include <QRegularExpression>

namespace importes {

std::vector<QStringList> importesEnLineas(const QString& texto, const QString& etiqueta) {
    static const QRegularExpression numero(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d{2}"));
    std::vector<QStringList> r;
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        if (!linea.contains(etiqueta)) continue;
        QStringList n;
        for (auto it = numero.globalMatch(linea); it.hasNext();) n << it.next().captured();
        r.push_back(n);
    }
    return r;
}

QString importe(double v) { return rp::engine::formatearNumero(v, 2); }

}  // namespace importes
