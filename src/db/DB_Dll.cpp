// The database session: its properties, opening, reconnecting, and the text rewriters it applies.
#include "db/DB_Dll.h"

#include "db/AvisoOperador.h"
#include "db/Dialecto.h"
#include "db/Reintento.h"
#include "db/ResolucionConexion.h"
#include "platform/Carpetas.h"
#include "platform/Operador.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace rp::db {

// The connection sits behind a pointer so gCnn can build it on first use instead of at
// construction.
struct DB_Dll::Impl {
    std::unique_ptr<Conexion> cnn;
};

DB_Dll::DB_Dll() : d(std::make_unique<Impl>()) {}
DB_Dll::~DB_Dll() = default;

// Function-local statics: each session is built on its first call and the same object is returned
// after that. principal and estadisticas are two independent sessions, each with its own
// connection.
DB_Dll& DB_Dll::principal() {
    static DB_Dll sesion;
    return sesion;
}

DB_Dll& DB_Dll::estadisticas() {
    static DB_Dll sesion;
    return sesion;
}

// Later calls return the same connection object for this session.
Conexion& DB_Dll::gCnn() {
    if (!d->cnn) d->cnn = std::make_unique<Conexion>();
    return *d->cnn;
}

// One flag shared by both sessions, because it is a static of the function and not a member;
// callers set it through the returned reference.
bool& DB_Dll::Confidencialidad() {
    static bool valor = false;
    return valor;
}

// Stays empty until the window layer assigns a callable to the returned reference; pedirParametros
// tests it before calling it.
DialogoConexion& DB_Dll::dialogoConexion() {
    static DialogoConexion dialogo;
    return dialogo;
}

// A "#" anywhere in gServidor selects the Oracle form, which uses gDBName as data source and
// leaves out gServidor and gExtended. Otherwise the SQL Server form always names pSQLOLEDB as
// provider, whatever gProveedor holds, and appends gExtended as it stands. Example: server S,
// database D, user U, password P and empty extended give "PROVIDER=SQLOLEDB;Server=S;Database
// =D;UId=U;Pwd=P;".
QString DB_Dll::ArmarCadenaConexion() const {
    if (gServidor.contains(QLatin1Char('#')))
        return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + gDBName + QStringLiteral(";User Id=") + gUsuario +
               QStringLiteral(";Password=") + gUserPassWord + QStringLiteral(";");
    return QStringLiteral("PROVIDER=") + pSQLOLEDB() + QStringLiteral(";") + QStringLiteral("Server=") + gServidor +
           QStringLiteral(";") + QStringLiteral("Database =") + gDBName + QStringLiteral(";") + QStringLiteral("UId=") +
           gUsuario + QStringLiteral(";") + QStringLiteral("Pwd=") + gUserPassWord + QStringLiteral(";") + gExtended;
}

namespace {

// gExtended without the platform item an earlier dialog answer added.
QString sinPlataforma(const QString& extra) {
    QStringList r;
    bool quitado = false;
    // The key is the text before the first "=", trimmed and compared in any case; empty pieces
    // between ";" are dropped.
    for (const QString& parte : extra.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (parte.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("Plataforma"), Qt::CaseInsensitive) == 0)
            quitado = true;
        else
            r << parte;
    }
    // When nothing was removed the text comes back untouched, spacing and empty items included;
    // otherwise the kept items are rejoined, each followed by ";". Example:
    // "a=1;Plataforma=PostgreSQL;" gives "a=1;", and "Plataforma=PostgreSQL;" alone gives an empty
    // string.
    if (!quitado) return extra;
    return r.isEmpty() ? QString() : r.join(QLatin1Char(';')) + QLatin1Char(';');
}

// The operator prompt: the connection dialog filled with the session's values.
bool pedirParametros(DB_Dll& s) {
    // The list starts on SQL Server (an Oracle server keeps its "#"); a platform of ours chosen
    // before is offered again, so asking again after a failure does not lose it.
    int plataforma = PlataformaSqlServer;
    // Any platform item, whatever its value, makes the dialog start on PostgreSQL; PostgreSQL is
    // the only item TomarDatosDialogo writes.
    if (sinPlataforma(s.gExtended) != s.gExtended) plataforma = PlataformaPostgreSql;
    DatosDialogo datos{s.gDBName, s.gServidor, s.gUsuario, s.gUserPassWord, plataforma};
    const DialogoConexion& dialogo = DB_Dll::dialogoConexion();
    // Without an installed dialog the prompt counts as cancelled. gOpenFlag records the answer, so
    // a cancel leaves the session marked closed and its values untouched.
    s.gOpenFlag = dialogo && dialogo(datos);
    if (!s.gOpenFlag) return false;
    s.TomarDatosDialogo(datos);
    return true;
}

// Builds the operator text from one error entry plus the main session's server and user, whichever
// session failed. Lines end with a bare carriage return; blank lines use CR LF.
QString textoErrorConexion(const ErrorEntrada& e) {
    const QString cr = QStringLiteral("\r"), crlf = QStringLiteral("\r\n");
    const DB_Dll& p = DB_Dll::principal();
    return QStringLiteral(" Estado de Sql: ") + e.estadoSql + cr + QStringLiteral("Numero de Error: ") + QString::number(e.numero) +
           cr + QStringLiteral("Descripcion: ") + e.descripcion + cr + QStringLiteral("Codigo Nativo: ") + QString::number(e.nativo) +
           cr + crlf + QStringLiteral("Nombre de Proceso: ") + NombrePrograma() + cr + crlf + crlf +
           QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + crlf +
           QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, por ejemplo : ") +
           p.gServidor + QStringLiteral("\\QUIMBAL") + crlf + QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") +
           p.gUsuario + QStringLiteral(" existe") + crlf + crlf + crlf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
}

// Shown texts never carry the session's password (very short ones would mask ordinary words).
QString sinClave(QString texto, const QString& clave) {
    // Passwords under four characters after trimming stay in the text. Longer ones are masked
    // wherever they occur, and the result then passes through detalle::sinClaves.
    if (clave.trimmed().size() >= 4) texto.replace(clave, QStringLiteral("****"));
    return detalle::sinClaves(texto);
}

}  // namespace

// All four values are replaced outright, so an empty field in the dialog empties the session's
// value. gExtended first loses any earlier platform item, so a different platform choice does not
// keep the old one.
void DB_Dll::TomarDatosDialogo(const DatosDialogo& datos) {
    gDBName = datos.DbName;
    gServidor = datos.Servidor;
    gUsuario = datos.UserId;
    gUserPassWord = datos.UserPassword;
    gExtended = sinPlataforma(gExtended);
    switch (datos.Plataforma) {
        case PlataformaOracle:
            gProveedor = QStringLiteral("OraOLEDB.Oracle.1");
            // ArmarCadenaConexion tests for this "#" to choose the Oracle form; it is added only
            // when missing.
            if (!gServidor.contains(QLatin1Char('#'))) gServidor += QLatin1Char('#');
            break;
        case PlataformaLocal:
            gProveedor = pSQLOLEDB();
            // This server name is how the platform list marks the embedded database file; the
            // provider stays the SQL Server one.
            gServidor = QStringLiteral("SQLITE");
            break;
        case PlataformaPostgreSql:
            gProveedor = pSQLOLEDB();
            // Appended after the strip above, so gExtended carries exactly one such item, and
            // pedirParametros will offer PostgreSQL again.
            gExtended += QStringLiteral("Plataforma=PostgreSQL;");
            break;
        default: gProveedor = pSQLOLEDB();
    }
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, int32_t lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError) {
    // Starts true; the error handler, a cancelled prompt or incomplete steps clear it.
    gOpenFlag = true;
    int intentos = 0;
    if (gProveedor.isEmpty()) gProveedor = pSQLOLEDB();
    // An empty or blank ConnString builds a string from the session's properties; any other is
    // used verbatim unless the prompt below replaces it.
    gConnString = ConnString.trimmed().isEmpty() ? ArmarCadenaConexion() : ConnString;
    if (PideParametrosSQL) {
        // A cancelled prompt returns with gOpenFlag already false and nothing opened.
        if (!pedirParametros(*this)) return;
        gConnString = ArmarCadenaConexion();
    }
    bool terminado = false;  // a step ended the routine early, successfully
    auto caja = [&](const ErrorSistema& e) -> int {
        // The first YaAbierta, when errors are not shown or the list is empty, closes the
        // connection (a failure there is ignored) and answers vbRetry. intentos limits this to one
        // attempt. Any other failure clears gOpenFlag.
        if (e.numero() == num::YaAbierta && intentos == 0 && (!MuestraError || gCnn().errores().empty())) {
            intentos = 1;
            try {
                gCnn().Close();
            } catch (const ErrorSistema&) {
            }
            return vbRetry;
        }
        // An open that fails leaves the session closed, whatever the error list holds.
        gOpenFlag = false;
        // Silent mode gives up at once.
        if (!MuestraError) return vbAbort;
        // With no entries only the exception's description is shown, masked, with an OK button.
        if (gCnn().errores().empty()) {
            operador().mensaje(sinClave(e.descripcion(), gUserPassWord), vbOKOnly, QCoreApplication::applicationName());
            return vbAbort;
        }
        const QString texto = sinClave(textoErrorConexion(gCnn().errores().front()), gUserPassWord);
        if (operador().mensaje(texto, vbYesNo + vbCritical, QStringLiteral(" Error de Conexion a Base de Datos")) != vbYes)
            return vbAbort;
        // The list is cleared before asking again, so the next failure's entries stand alone. A
        // Yes plus an accepted dialog rebuilds the string and sets gOpenFlag again before
        // answering vbRetry.
        gCnn().errores().clear();
        if (!pedirParametros(*this)) return vbAbort;
        gConnString = ArmarCadenaConexion();
        gOpenFlag = true;
        return vbRetry;
    };
    const bool completo = ejecutarPasos(
        {
            [&] { gCnn().CursorLocation = lCursor; },
            [&] { gCnn().Open(gConnString, {}, {}); },
            [&] {
                // Without admin validation the user counts as admin, and terminado makes the
                // remaining steps do nothing.
                if (!ValidaAdmin) {
                    gEsAdmin = true;
                    terminado = true;
                }
            },
            [&] {
                // A blank database name ends here and leaves gEsAdmin as it was.
                if (!terminado && gDBName.trimmed().isEmpty()) terminado = true;
            },
            [&] {
                if (!terminado) gCnn().setDefaultDatabase(gDBName);
            },
            [&] {
                // The table is looked for through the main session, even when this is the
                // statistics one; without the table gEsAdmin keeps its value.
                if (terminado || !principal().ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) return;
                if (!MuestraError) {
                    gEsAdmin = true;
                    return;
                }
                const QVariant admin = DatosTabla(QStringLiteral("ta_usuarios"), gUsuario, QStringLiteral("Administrador"),
                                                  QStringLiteral("nombre"), 8, QString(), true, false);
                // Only a numeric value of exactly 1 makes the user admin. An empty or missing
                // result gives 0.
                gEsAdmin = valorNumerico(admin) == 1;
            },
        },
        caja);
    // Steps that did not all complete leave the session marked closed.
    if (!completo) gOpenFlag = false;
}

void DB_Dll::ReintentaConectar() {
    // Reopens with the text the connection last opened and the main session's user and password,
    // which override those in that text. The command time-out is set to 5 seconds before closing.
    const DB_Dll& p = principal();
    ejecutarPasos(
        {
            [&] { gOpenFlag = false; },
            [&] { gCnn().setCommandTimeout(5); },
            [&] { gCnn().Close(); },
            [&] { gCnn().Open(gCnn().ConnectionString(), p.gUsuario, p.gUserPassWord); },
            [&] { gOpenFlag = true; },
        },
        [&](const ErrorSistema& e) -> int {
            // Closing a connection that is already closed is answered with vbIgnore instead of
            // being handled as a failure.
            if (e.numero() == num::YaCerrada) return vbIgnore;
            gOpenFlag = false;
            // FalloGeneral gives up without a box. Other errors go to the error box under the
            // routine name AbrirRecordset.
            if (e.numero() == num::FalloGeneral) return vbAbort;
            return TratamientoErrores(e, {}, QStringLiteral("AbrirRecordset"));
        });
}

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) {
    // Clears the file name, shows the open dialog and, when it is accepted, takes the chosen file
    // as gDBName; a cancel returns false.
    const auto buscar = [&] {
        CmdDlg.DialogTitle = QStringLiteral("Buscar Base de Datos");
        CmdDlg.Filter = QStringLiteral("Base de Datos de Microsoft Access |*.MDB|Base de Datos |*.db");
        CmdDlg.FileName.clear();
        if (!CmdDlg.ShowOpen()) return false;
        gDBName = CmdDlg.FileName;
        return true;
    };
    // Each missing file asks again; the operator ends it by cancelling the browse.
    for (;;) {
        // A blank gDBName is browsed for first; a cancel ends without opening anything.
        if (gDBName.trimmed().isEmpty() && !buscar()) return;
        // Example: provider X, file f.db, CadenaID "User ID", CadenaPWD "Password", user u,
        // password p and empty extended give "PROVIDER=X;Data Source =f.db;User ID=u;Password=p;".
        const QString texto = !ConnString.isEmpty()
                                  ? ConnString
                                  : QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";") + QStringLiteral("Data Source =") +
                                        gDBName + QStringLiteral(";") + CadenaID + QStringLiteral("=") + gUsuario +
                                        QStringLiteral(";") + CadenaPWD + QStringLiteral("=") + gUserPassWord + QStringLiteral(";") +
                                        gExtended;
        try {
            gCnn().Open(texto, {}, {});
            // gConnString changes only after a successful open.
            gConnString = texto;
            return;
        } catch (const ErrorSistema& e) {
            QString archivo;
            try {
                // The failed text is resolved only to learn its file; if resolving throws, archivo
                // stays empty and the message below is shown.
                archivo = resolverConexion(texto).archivo;
            } catch (const ErrorSistema&) {
            }
            // A named file that does not exist sends the operator to browse again. Any other
            // failure shows the error number and masked description once, then ends.
            if (!archivo.isEmpty() && !QFileInfo(archivo).isFile()) {
                if (!buscar()) return;
                continue;
            }
            operador().mensaje(QString::number(e.numero()) + QStringLiteral("  ") + sinClave(e.descripcion(), gUserPassWord));
            return;
        }
    }
}

QString DB_Dll::SS_TSinonimos(const QString& SQL) const {
    // The rewrite receives the admin flag, the shared confidentiality flag and the program name.
    return dialecto::sinonimos(SQL, gEsAdmin, Confidencialidad(), NombrePrograma());
}

// The rewrite depends on gConnString as the last open routine left it.
QString DB_Dll::ORACLE_Dicc(const QString& Valor) const { return dialecto::oracleDicc(Valor, gConnString); }

int16_t DB_Dll::TratamientoErrores(const ErrorSistema& CodErr, const QVariant& Botones, const QVariant& Rutina) {
    QString archivo = gLogErr;
    // Without gLogErr the log is KTERR.LOG in the application folder; a separator is added when
    // the folder text lacks one.
    if (archivo.isEmpty()) {
        archivo = CarpetaAplicacion();
        if (!archivo.endsWith(QLatin1Char('/')) && !archivo.endsWith(QLatin1Char('\\'))) archivo += QLatin1Char('/');
        archivo += QStringLiteral("KTERR.LOG");
    }
    return detalle::cajaError(CodErr, Botones, Rutina, archivo, QStringLiteral(" Aviso al operador!!! - 5 "), false);
}

}  // namespace rp::db
