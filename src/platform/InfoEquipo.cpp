// Facts of the workstation: machine name, user name, temporary folder.
#include "platform/InfoEquipo.h"

#include <QDir>
#include <QSysInfo>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

namespace rp {

InfoEquipo& InfoEquipo::instancia() {
    static InfoEquipo unica;
    return unica;
}

QString InfoEquipo::NombreEquipo() const { return QSysInfo::machineHostName(); }

QString InfoEquipo::UsuarioEquipo() const {
    // Takes the first non-blank variable of USER, USERNAME and LOGNAME. Off Windows it then tries
    // the effective user's account name, and otherwise gives an empty string.
    for (const char* var : {"USER", "USERNAME", "LOGNAME"}) {
        const QString v = qEnvironmentVariable(var).trimmed();
        if (!v.isEmpty()) return v;
    }
#ifndef Q_OS_WIN
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
#endif
    return {};
}

QString InfoEquipo::CarpetaTemporal() const {
    // QDir::tempPath uses '/' separators. The trailing slash lets callers append a file name
    // directly.
    QString t = QDir::tempPath();
    if (!t.endsWith(QLatin1Char('/'))) t += QLatin1Char('/');
    return t;
}

}  // namespace rp
