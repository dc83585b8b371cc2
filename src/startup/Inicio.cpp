// The start-up sequence: parameter string, main and statistics sessions, session settings, access log.
#include "startup/Inicio.h"

#include "db/DB_Dll.h"
#include "db/Reintento.h"
#include "platform/ArchivoIni.h"
#include "platform/Carpetas.h"
#include "platform/DestinoReporte.h"
#include "platform/InfoEquipo.h"
#include "platform/Operador.h"
#include "platform/Utiles.h"
#include "startup/Configuracion.h"
#include "startup/ModGlobal.h"
#include "startup/Parametros.h"
#include "startup/SesionConfiguracion.h"

#include <QCoreApplication>
#include <cmath>

namespace rp::startup {

namespace {
// Name of the settings file that every lookup in this file reads; passed to each LeerIni call
// together with a section and a key.
const QString kIni = QStringLiteral("RO000vo.INI");

// One report per process, kept in a function-local static; InicioSistema resets it at its start
// and fills it as each stage finishes, and UltimoInicio hands out a read-only reference to it.
InformeInicio& informe() {
    static InformeInicio i;
    return i;
}

// Empty until InstalarPreparadorConsultas is called; InicioSistema checks it before calling, so a
// process that installs nothing just skips that step.
PreparadorConsultas& preparador() {
    static PreparadorConsultas p;
    return p;
}

// Values kept between calls: a key without ";" keeps what an earlier call found.
ParametrosInicio& parametros() {
    static ParametrosInicio p;
    return p;
}

// Settings of the helper library that live in RO000vo.INI (with the built-in values as defaults).
void aplicarAjustesLocales() {
    // The separators are applied only as a valid pair: both one character and different. For
    // example "," and "." are taken, while "," and "," or ",," leave the library's current
    // separators unchanged.
    auto& u = Utiles::instancia();
    const auto& ini = ArchivoIni::instancia();
    const QString dec = ini.LeerIni(kIni, QStringLiteral("Regional"), QStringLiteral("SeparadorDecimal"), QStringLiteral(","));
    const QString mil = ini.LeerIni(kIni, QStringLiteral("Regional"), QStringLiteral("SeparadorMiles"), QStringLiteral("."));
    if (dec.size() == 1 && mil.size() == 1 && dec != mil) {
        u.SeparadorDecimal = dec[0];
        u.SeparadorMiles = mil[0];
    }
    // The library's own key is the default, so a missing entry leaves it as it was.
    u.ClaveCodificacion = ini.LeerIni(kIni, QStringLiteral("Predeterminados"), QStringLiteral("ClaveCodificacion"),
                                      u.ClaveCodificacion);
}

QString lineaDeComandos() {
    // Without an application object there is no command line, and the empty result lets
    // InicioSistema fall back on the settings file when that is allowed.
    if (!QCoreApplication::instance()) return {};
    return QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
}

// Never returns: every path ends the process with kSalidaSinSesion, with or without a message to
// the operator.
[[noreturn]] void terminarSinSesion(bool faltanDatos) {
    const auto& s = db::DB_Dll::principal();
    // The operator answered the connection dialog (cancelled it, or gave up after the retry
    // question): nothing more to say, and nothing is written.
    if (faltanDatos && db::DB_Dll::dialogoConexion()) terminarProceso(kSalidaSinSesion);
    QString motivo;
    // faltanDatos is set only when the server or the user was blank, so at least one of the two
    // checks below normally adds a line. With a blank server and a given user the text is "faltan
    // el servidor (@server) en los parametros ...".
    if (faltanDatos) {
        QStringList faltan;
        if (s.gServidor.trimmed().isEmpty()) faltan << QStringLiteral("el servidor (@server)");
        if (s.gUsuario.trimmed().isEmpty()) faltan << QStringLiteral("el usuario (@usuario)");
        motivo = QStringLiteral("faltan ") + faltan.join(QStringLiteral(" y ")) +
                 QStringLiteral(" en los parametros (sin pantalla no se puede pedir la conexion)");
    } else {
        motivo = QStringLiteral("no se pudo abrir la base de datos \"") + s.gDBName + QStringLiteral("\" en el servidor \"") +
                 s.gServidor + QStringLiteral("\" con el usuario \"") + s.gUsuario + QLatin1Char('"');
    }
    operador().mensaje(QStringLiteral("No se puede iniciar ") + NombrePrograma() + QStringLiteral(": ") + motivo,
                       vbCritical, QStringLiteral("Aviso al operador"));
    terminarProceso(kSalidaSinSesion);
}
}  // namespace

const InformeInicio& UltimoInicio() { return informe(); }

// Built only from the report's flags and names, so the password never appears. Each flag prints as
// "si" or "no", one fact per line.
QString ResumenInicio() {
    const auto& i = informe();
    const auto siNo = [](bool b) { return b ? QStringLiteral("si") : QStringLiteral("no"); };
    return QStringLiteral("Sesion abierta: ") + siNo(i.sesionAbierta) + QStringLiteral(" (servidor \"") + i.servidor +
           QStringLiteral("\", base \"") + i.baseDeDatos + QStringLiteral("\", usuario \"") + i.usuario +
           QStringLiteral("\")\nEstadisticas abiertas: ") + siNo(i.estadisticasAbiertas) +
           QStringLiteral("\nConfiguracion cargada: ") + siNo(i.configuracionCargada) +
           QStringLiteral("\nAcceso registrado: ") + siNo(i.accesoRegistrado) + QLatin1Char('\n');
}

// Replaces any earlier preparer; installing an empty function turns the call off again.
void InstalarPreparadorConsultas(PreparadorConsultas p) { preparador() = std::move(p); }

void ConectarEstadisticas() {
    auto& g = ModGlobal();
    auto& est = db::DB_Dll::estadisticas();
    const auto& ini = ArchivoIni::instancia();
    const auto& u = Utiles::instancia();
    const QString seccion = QStringLiteral("Estadisticas");
    const QString base = ini.LeerIni(kIni, seccion, QStringLiteral("DbName"), QStringLiteral("DU_VEDOVEDODIVU"));

    // Preset before anything else, so every early way out of this routine leaves 360.
    g.TiempoEspera = 360;
    // Closes a statistics connection left open by an earlier call, so that calling again
    // reconnects with fresh settings.
    db::ejecutarPasosSilencioso({[&] {
        if (est.gOpenFlag) {
            est.gOpenFlag = false;
            est.gCnn().Close();
        }
    }});
    db::ejecutarPasosSilencioso({[&] {
        est.gProveedor = db::DB_Dll::pSQLOLEDB();
        // Server and platform are copied from the main session, which must already be set up;
        // InicioSistema calls this only after the main session has opened.
        est.gServidor = db::DB_Dll::principal().gServidor;
        est.gExtended = db::DB_Dll::principal().gExtended;  // the platform the dialog chose
        est.gDBName = base;
        est.gUsuario = ini.LeerIni(kIni, seccion, QStringLiteral("Usuario"), QStringLiteral("DU_VEDOVEDODIVU"));
        // The password is stored encoded in the file. The built-in default is encoded first, so
        // both paths go through Decodificar.
        est.gUserPassWord = u.Decodificar(ini.LeerIni(kIni, seccion, QStringLiteral("UserPassWord"),
                                                      u.Codificar(QStringLiteral("QP_MORIVALENTES"))));
    }});
    db::ejecutarPasosSilencioso({[&] { est.OpenServerADODB(false, 3, {}, true, false); }});
    db::ejecutarPasosSilencioso({[&] {
        // If the connection did not open, the time-out stays 360 and the key is neither read nor
        // written.
        if (!est.gOpenFlag) return;
        est.gCnn().setDefaultDatabase(base);
        int16_t t = 0;
        // The stored text is rounded to the nearest whole number and must fit in 16 bits. For
        // example "90.6" gives 91, while "40000" is out of range and leaves 360.
        const double v = std::nearbyint(u.TextoANumero(CfgKt(QStringLiteral("TimeOut"))));
        if (v >= -32768 && v <= 32767) t = static_cast<int16_t>(v);
        else return;  // does not fit: the time-out stays at its default
        g.TiempoEspera = t;
        if (t == 0) GrabaCfgKt(QStringLiteral("TimeOut"), 0, {}, false, QStringLiteral("BaseDeDatos"), true);
    }});
    if (g.TiempoEspera == 0) g.TiempoEspera = 360;
    informe().estadisticasAbiertas = est.gOpenFlag;
}

void InicioSistema(bool PermitirArchivo, const QString& Parametros, QString& CadenaConexion, int32_t CursorLocation) {
    auto& g = ModGlobal();
    auto& sesion = db::DB_Dll::principal();
    const auto& u = Utiles::instancia();
    const auto& equipo = InfoEquipo::instancia();
    auto& inf = informe();
    // Clears the report from any earlier start, so no flag is carried over.
    inf = {};

    // Any failure of a step ends the routine silently, keeping what was already set;
    // the check for an open main session still runs.
    bool seguir = true;
    // Each step runs only while no earlier step has thrown a std::exception. The first failure
    // stops the rest of the steps without a message, while the plain code between steps (the
    // open-session check and the report fields) still runs.
    const auto paso = [&](const std::function<void()>& f) {
        if (!seguir) return;
        try {
            f();
        } catch (const std::exception&) {
            seguir = false;
        }
    };

    QString trabajo;
    paso([&] {
        aplicarAjustesLocales();
        g.CarpetaAplicacion = u.ConSeparador(CarpetaAplicacion());
        g.ArchivoAyuda = g.CarpetaAplicacion + QStringLiteral("htmlhelp/serranov.chm");
        g.ColorLetraFoco = 0;
        g.ColorFondoFoco = 0xFFFFFF;
        // An empty Parametros means the process arguments without the program name, joined with
        // blanks.
        trabajo = Parametros.isEmpty() ? lineaDeComandos() : Parametros;
        // The settings file is used only when the string is empty after trimming and the caller
        // allows it.
        if (trabajo.trimmed().isEmpty() && PermitirArchivo)
            trabajo = ParametrosDesdeArchivo(equipo.NombreEquipo(), equipo.UsuarioEquipo());
        g.ClaveEquipo = ArmarClaveEquipo(equipo.NombreEquipo(), equipo.UsuarioEquipo());
        g.EstiloBarras = u.TextoANumero(ArchivoIni::instancia().LeerIni(kIni, g.ClaveEquipo, QStringLiteral("FlatToolbars"),
                                                                         QStringLiteral("1")));
    });

    // When the main session is already open, the parameters are not read again and the statistics
    // session is not reconnected.
    if (!sesion.gOpenFlag) {
        bool pide = false;
        paso([&] {
            auto& p = parametros();
            LeerParametros(trabajo, p);
            g.ParametroAdicional = p.ParametroAdicional;
            g.Menu = p.Menu;
            g.UsuarioSesion = p.UsuarioLogeado;
            g.Caja = p.Caja;
            sesion.gUsuario = p.Usuario;
            sesion.gDBName = p.DbName;
            sesion.gUserPassWord = p.Password;
            sesion.gServidor = NombreServidor(p.Server);
            // The connection dialog is asked for only when the server or the user is missing. The
            // same flag later decides which message terminarSinSesion gives.
            pide = p.Server.trimmed().isEmpty() || p.Usuario.trimmed().isEmpty();
            sesion.OpenServerADODB(pide, CursorLocation, CadenaConexion, true, true);
        });
        // Outside the guarded steps on purpose: even after a failure above, a start without a main
        // session ends the process here.
        if (!sesion.gOpenFlag) terminarSinSesion(pide);
        paso([&] {
            ConectarEstadisticas();
            g.UsuarioSesion = sesion.gUsuario;
            // Runs after ConectarEstadisticas, so the command time-out is the one taken from the
            // statistics "TimeOut" key.
            sesion.gCnn().setCommandTimeout(g.TiempoEspera);
            sesion.gCnn().setIsolationLevel(256);
        });
    }
    inf.sesionAbierta = sesion.gOpenFlag;
    inf.estadisticasAbiertas = db::DB_Dll::estadisticas().gOpenFlag;
    inf.servidor = sesion.gServidor;
    inf.baseDeDatos = sesion.gDBName;
    inf.usuario = sesion.gUsuario;

    paso([&] {
        // Without a database name the settings are not loaded, so configuracionCargada stays
        // false.
        if (sesion.gDBName.isEmpty()) return;
        g.CadenaDSN = QStringLiteral("DSN=") + sesion.gDBName + QStringLiteral("; UID=") + sesion.gUsuario +
                      QStringLiteral("; PWD=") + sesion.gUserPassWord;
        DestinoReporte::instancia().pPathSistema = g.CarpetaAplicacion;
        sesion.gCnn().setDefaultDatabase(sesion.gDBName);
        // The preparer gets the connection string and the path of "consultas.kdt" in the program
        // folder.
        if (preparador()) preparador()(sesion.gConnString, g.CarpetaAplicacion + QStringLiteral("consultas.kdt"));
        CargarConfiguracionSesion(g.CarpetaAplicacion);
        inf.configuracionCargada = true;
    });
    paso([&] {
        inf.accesoRegistrado = RegistrarAcceso(QString());
    });
}

// Column names are trimmed. The loop stops at the first one that is missing, and an empty list
// gives true.
bool ExistenCampos(const QString& tabla, const QStringList& columnas) {
    auto& sesion = db::DB_Dll::principal();
    for (const QString& c : columnas)
        if (!sesion.ExisteCampoDB(tabla, c.trimmed())) return false;
    return true;
}

}  // namespace rp::startup
