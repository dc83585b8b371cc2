// Stored column widths of the list lookup window (the column-width file CONSULTASLEN.KDT).
#include "lookup/ListaAnchos.h"

#include "platform/Utiles.h"
#include "platform/Win1252.h"
#include "startup/ModGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace rp::lookup {

namespace {
// One value of a line: blanks before it ignored, enclosing double quotes dropped.
QString valorLinea(QString v) {
    v = v.trimmed();
    if (v.startsWith(QLatin1Char('"'))) {
        v.remove(0, 1);
        const int fin = v.indexOf(QLatin1Char('"'));
        if (fin >= 0) v.truncate(fin);
    }
    return v;
}
}  // namespace

std::vector<std::optional<double>> AnchosGuardadosConsulta(const QString& archivo, const QString& tabla,
                                                           int columnas) {
    std::vector<std::optional<double>> anchos(static_cast<size_t>(std::max(columnas, 0)));
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return anchos;
    // Stockroom and article lists share the article widths.
    const QString buscada = tabla.trimmed().compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("VT_MA_ARTICULOS")
                                : tabla.trimmed();
    const QStringList lineas = desdeWin1252(f.readAll()).split(QLatin1Char('\n'));
    for (QString linea : lineas) {
        linea.remove(QLatin1Char('\r'));
        const int coma = linea.indexOf(QLatin1Char(','));
        if (coma < 0) continue;
        if (valorLinea(linea.left(coma)).compare(buscada, Qt::CaseInsensitive) != 0) continue;
        QString resto = valorLinea(linea.mid(coma + 1));
        for (int i = 0; i < columnas; ++i) {
            const int barra = resto.indexOf(QLatin1Char('|'));
            if (barra < 0) return anchos;  // fewer widths than columns: reading ends here
            anchos[static_cast<size_t>(i)] = Utiles::instancia().TextoAMoneda(resto.left(barra));
            resto.remove(0, barra + 1);
        }
    }
    return anchos;
}

QString ArchivoAnchosConsulta() {
    const QString carpeta = startup::ModGlobal().CarpetaAplicacion;
    // The file may come from a workstation that wrote its name in another letter case.
    const QDir d(carpeta.isEmpty() ? QStringLiteral(".") : carpeta);
    for (const QString& n : d.entryList(QDir::Files))
        if (n.compare(QLatin1String("CONSULTASLEN.KDT"), Qt::CaseInsensitive) == 0) return d.filePath(n);
    return d.filePath(QStringLiteral("CONSULTASLEN.KDT"));
}

}  // namespace rp::lookup
