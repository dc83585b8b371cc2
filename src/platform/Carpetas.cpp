// Where the program keeps its data files, and the program's own name.
#include "platform/Carpetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rp {

namespace {
QString conBarra(QString carpeta) {
    carpeta = QDir::fromNativeSeparators(carpeta);
    if (!carpeta.endsWith(QLatin1Char('/'))) carpeta += QLatin1Char('/');
    return carpeta;
}

QString carpetaEjecutable() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();  // no application object yet: nothing better to go on
}

// A build tree or a portable install keeps its files beside the executable.
bool tieneArchivosPrograma(const QString& carpeta) {
    const QDir d(carpeta);
    if (d.exists(QStringLiteral("reports")) || d.exists(QStringLiteral("RO000vo.INI"))) return true;
    return QFileInfo(carpeta).isWritable();
}
}  // namespace

QString CarpetaAplicacion() {
    const QString home = qEnvironmentVariable("RPORVESSA_HOME").trimmed();
    if (!home.isEmpty()) return conBarra(home);
    const QString exe = carpetaEjecutable();
    if (tieneArchivosPrograma(exe)) return conBarra(exe);
    const QString usuario = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(usuario);
    return conBarra(usuario);
}

QString NombrePrograma() {
    if (!QCoreApplication::instance()) return QStringLiteral("rporvessa");
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace rp
