// The launcher of the suite's other programs: started on their own, with this session's parameter string.
#include "startup/MenuExes.h"

#include "db/AvisoOperador.h"
#include "db/DB_Dll.h"
#include "db/Reintento.h"
#include "platform/Operador.h"
#include "startup/ModGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace rp::startup {

namespace {
// The one error number used both for a missing program and for one that would not start.
constexpr int32_t kArchivoNoEncontrado = 53;

// The path is written with "/" before the suffix check, then turned into native separators. On
// Windows "C:\App\Caja" becomes "C:\App\Caja.exe"; elsewhere "bin\Caja.EXE" becomes "bin/Caja".
QString conSufijo(QString ruta) {
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
#ifdef Q_OS_WIN
    if (QFileInfo(ruta).suffix().isEmpty()) ruta += QStringLiteral(".exe");
#else
    if (ruta.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) ruta.chop(4);
#endif
    return QDir::toNativeSeparators(ruta);
}

// Drops the six characters of "SHELL:" when the path starts with it, in any letter case.
QString sinPrefijoShell(const QString& p) {
    return p.startsWith(QLatin1String("SHELL:"), Qt::CaseInsensitive) ? p.mid(6) : p;
}
}  // namespace

// Starts with a blank, which ArmarOrdenPrograma removes. The keys follow the format that
// LeerParametros reads back.
QString ParametrosMenuExes(const QString& ParametroAdicional) {
    const auto& s = db::DB_Dll::principal();
    const auto& g = ModGlobal();
    return QStringLiteral(" ; @server=") + s.gServidor + QStringLiteral("; @dbname=") + s.gDBName +
           QStringLiteral("; @usuario=") + s.gUsuario + QStringLiteral("; @Password=") + s.gUserPassWord +
           QStringLiteral("; @ParametroAdicional=") + ParametroAdicional +
           QStringLiteral("; vorn@ ; @UsuarioLogeado = ") + g.UsuarioSesion + QStringLiteral("; @Caja=") + g.Caja +
           QStringLiteral(";");
}

OrdenPrograma ArmarOrdenPrograma(const QString& Programa, const QString& parametros) {
    OrdenPrograma o;
    // Any "\" or "/" counts as a full path. A bare name without "SHELL" (any case) is joined to
    // the program folder. Otherwise the first six characters, the length of "SHELL:", are dropped
    // before joining.
    const bool rutaCompleta = Programa.contains(QLatin1Char('\\')) || Programa.contains(QLatin1Char('/'));
    if (rutaCompleta)
        o.programa = sinPrefijoShell(Programa);
    else if (!Programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive))
        o.programa = ModGlobal().CarpetaAplicacion + Programa;
    else
        o.programa = ModGlobal().CarpetaAplicacion + Programa.mid(6);
    o.programa = conSufijo(o.programa.trimmed());
    // One argument, with no shell between: nothing in the values can change what runs. The blank
    // that separates it from the program is the one the string begins with.
    o.argumentos << (parametros.startsWith(QLatin1Char(' ')) ? parametros.mid(1) : parametros);
    return o;
}

void MenuExes(const QString& Programa, const QString& ParametroAdicional, int32_t& IdProceso) {
    // Reset first, so every path that does not reach a started process leaves 0.
    IdProceso = 0;
    OrdenPrograma orden;
    db::ejecutarPasos(
        {
            [&] { orden = ArmarOrdenPrograma(Programa, ParametrosMenuExes(ParametroAdicional)); },
            [&] {
                // Checked before starting so that a missing or non-executable file gets its own
                // message.
                const QFileInfo fi(orden.programa);
                // The message names the program only: the arguments carry the password.
                if (!fi.isFile() || !fi.isExecutable())
                    throw db::ErrorSistema(kArchivoNoEncontrado,
                                           QStringLiteral("No se encuentra el programa \"%1\"").arg(orden.programa),
                                           QStringLiteral("MenuExes"));
                QProcess p;
                p.setProgram(orden.programa);
#ifdef Q_OS_WIN
                // On Windows the text goes out as the raw command line, without Qt adding quotes.
                p.setNativeArguments(orden.argumentos.join(QLatin1Char(' ')));
#else
                p.setArguments(orden.argumentos);
#endif
                qint64 pid = 0;
                // A start reported as done but without a positive process id also counts as a
                // failure.
                if (!p.startDetached(&pid) || pid <= 0)
                    throw db::ErrorSistema(kArchivoNoEncontrado,
                                           QStringLiteral("No se pudo iniciar el programa \"%1\"").arg(orden.programa),
                                           QStringLiteral("MenuExes"));
                // The process id is narrowed to 32 bits to fit IdProceso.
                IdProceso = static_cast<int32_t>(pid);
            },
            [&] {
                // Shown whenever no process id was received by this point.
                if (IdProceso == 0)
                    operador().mensaje(
                        QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"), vbCritical,
                        QStringLiteral("Atención"));
            },
        },
        [](const db::ErrorSistema& e) { return int(db::AvisoOperador(e, {}, QStringLiteral("MenuExes"))); });
}

}  // namespace rp::startup
