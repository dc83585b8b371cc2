// The desktop launcher "Zivir Overir": a freedesktop .desktop file in the user's desktop folder.
#include "access/AccesoDirecto.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace rp::access {

namespace {

// A string value of a desktop entry: backslashes and line ends escaped.
QString valorEntrada(QString v) {
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return v;
}

// The program as the one word of an Exec line: quoted, with the characters the quoting rules
// reserve escaped, and "%" doubled so no field code is expanded.
QString programaExec(const QString& programa) {
    QString q;
    for (const QChar c : programa) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    q.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

QString TextoAccesoDirecto(const QString& programa) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Version=1.0\n"
               "Name=Zivir Overir\n") +
           QStringLiteral("Exec=") + valorEntrada(programaExec(programa)) + QLatin1Char('\n') +
           QStringLiteral("Icon=") + valorEntrada(programa) + QLatin1Char('\n') + QStringLiteral("Terminal=false\n");
}

QString CrearAccesoDirecto(const QString& programa, const QString& carpeta, QString* error) {
    const QString destino =
        carpeta.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : carpeta;
    if (destino.isEmpty() || !QDir().mkpath(destino)) {
        if (error) *error = QStringLiteral("No se encuentra la carpeta del escritorio %1").arg(destino);
        return {};
    }
    const QString ruta = QDir(destino).filePath(QStringLiteral("Zivir Overir.desktop"));
    QSaveFile f(ruta);
    const QByteArray bytes = TextoAccesoDirecto(programa).toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return {};
    }
    QFile::setPermissions(ruta, QFile::permissions(ruta) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return ruta;
}

}  // namespace rp::access
