// Reader and writer of the settings files shared with the old workstations (Windows-1252, CR LF).
#include "platform/ArchivoIni.h"

#include "platform/Carpetas.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace rp {

namespace {
// A missing or unreadable file gives an empty list, so reads fall back to the default and writes
// start a new file. CR LF and lone CR both become line breaks. The empty piece after a final break
// is dropped, so "a\r\nb\r\n" gives ["a", "b"].
QStringList leerLineas(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString texto = desdeWin1252(f.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

// The section name of a "[name]" line, or a null string for any other line.
QString seccionDe(const QString& linea) {
    const QString t = linea.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) return t.mid(1, t.size() - 2).trimmed();
    return {};
}

// Lines starting with ';' never match, nor do lines without '=' or starting with it. Names are
// compared trimmed and without letter case. For example, " Ruta = x " matches "ruta" and gives the
// value "x".
bool esClave(const QString& linea, const QString& clave, QString* valor = nullptr) {
    const QString t = linea.trimmed();
    if (t.startsWith(QLatin1Char(';'))) return false;
    const qsizetype igual = t.indexOf(QLatin1Char('='));
    if (igual <= 0) return false;
    if (t.left(igual).trimmed().compare(clave.trimmed(), Qt::CaseInsensitive) != 0) return false;
    if (valor) *valor = t.mid(igual + 1).trimmed();
    return true;
}
}  // namespace

ArchivoIni& ArchivoIni::instancia() {
    static ArchivoIni unica;
    return unica;
}

QString ArchivoIni::RutaArchivo(const QString& archivo) {
    // Backslashes become slashes before the check. CarpetaAplicacion ends with "/", so a relative
    // name is simply appended to it.
    const QString ruta = QDir::fromNativeSeparators(QString(archivo).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (QDir::isAbsolutePath(ruta)) return ruta;
    return CarpetaAplicacion() + ruta;
}

QString ArchivoIni::LeerIni(const QString& archivo, const QString& seccion, const QString& clave,
                            const QString& porDefecto) const {
    bool dentro = false;
    // The first match wins. Every section header switches dentro, so a section that appears twice
    // is searched in both places.
    for (const QString& linea : leerLineas(RutaArchivo(archivo))) {
        const QString s = seccionDe(linea);
        if (!s.isNull()) {
            dentro = s.compare(seccion.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        QString valor;
        if (dentro && esClave(linea, clave, &valor)) return valor;
    }
    return porDefecto;
}

bool ArchivoIni::EscribirIni(const QString& archivo, const QString& seccion, const QString& clave,
                             const QString& valor) {
    if (seccion.trimmed().isEmpty() || clave.trimmed().isEmpty()) return false;
    const QString ruta = RutaArchivo(archivo);
    QStringList lineas = leerLineas(ruta);
    const QString nueva = clave.trimmed() + QLatin1Char('=') + valor;

    // finSeccion follows the last non-blank line of the first matching section, so a new key goes
    // before the blank lines that separate sections. For example, writing y into [A] of
    // "[A]","x=1","","[B]" inserts at 2, giving "[A]","x=1","y=…","","[B]".
    qsizetype finSeccion = -1;  // where a new key of the section goes
    bool dentro = false, hecho = false;
    for (qsizetype i = 0; i < lineas.size() && !hecho; ++i) {
        const QString s = seccionDe(lineas[i]);
        if (!s.isNull()) {
            // Only the first matching section is edited; the loop stops at the next header after
            // it.
            if (dentro) break;
            dentro = s.compare(seccion.trimmed(), Qt::CaseInsensitive) == 0;
            if (dentro) finSeccion = i + 1;
            continue;
        }
        if (!dentro) continue;
        if (esClave(lineas[i], clave)) {
            lineas[i] = nueva;
            hecho = true;
        } else if (!lineas[i].trimmed().isEmpty()) {
            finSeccion = i + 1;
        }
    }
    if (!hecho) {
        if (finSeccion < 0) {
            // A missing section is appended after one blank separator line, unless the file
            // already ends blank.
            if (!lineas.isEmpty() && !lineas.last().trimmed().isEmpty()) lineas << QString();
            lineas << QLatin1Char('[') + seccion.trimmed() + QLatin1Char(']') << nueva;
        } else {
            lineas.insert(finSeccion, nueva);
        }
    }

    QDir().mkpath(QFileInfo(ruta).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place. Every line, the last included, ends in CR LF.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(aWin1252(lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return f.commit();
}

}  // namespace rp
