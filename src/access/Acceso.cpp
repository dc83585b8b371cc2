// The connection dialog's state and operations, without widgets.
#include "access/Acceso.h"

#include "access/AccesoDirecto.h"
#include "db/AvisoOperador.h"
#include "db/Reintento.h"
#include "platform/Carpetas.h"
#include "platform/Operador.h"
#include "platform/Utiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <utility>

namespace rp::access {

namespace {

#ifdef Q_OS_WIN
// Appended to helper and program file names on Windows; empty elsewhere.
const QString kSufijoPrograma = QStringLiteral(".exe");
#else
const QString kSufijoPrograma;
#endif

// Closes the main session's connection only when it is open.
void cerrarPrincipal() {
    auto& s = db::DB_Dll::principal();
    if (s.gCnn().abierta()) s.gCnn().Close();
}

// While registering, a failed open must not bring up a second connection dialog.
class SinDialogo {
public:
    // Takes the installed dialog callback out, leaves an empty one in its place, and keeps the
    // original to put back.
    SinDialogo() : guardado_(std::exchange(db::DB_Dll::dialogoConexion(), {})) {}
    // Puts the saved callback back when the scope ends, also when the open throws.
    ~SinDialogo() { db::DB_Dll::dialogoConexion() = std::move(guardado_); }
    SinDialogo(const SinDialogo&) = delete;
    SinDialogo& operator=(const SinDialogo&) = delete;

private:
    db::DialogoConexion guardado_;
};

// Only PostgreSQL adds an extra connection-string part; every other platform gives an empty
// string.
QString extraDe(int plataforma) {
    return plataforma == db::PlataformaPostgreSql ? QStringLiteral("Plataforma=PostgreSQL;") : QString();
}

}  // namespace

// Entries are in db::Plataforma index order, because the combo box's index is stored as the
// platform.
QStringList Plataformas() {
    return {QStringLiteral("SQL Server"), QStringLiteral("ORACLE"), QStringLiteral("Base local (SQLite)"),
            QStringLiteral("PostgreSQL")};
}

// The folder always ends with a separator, so rutaBases and rutaAyudante can append file names
// directly.
EstadoAcceso::EstadoAcceso(const QString& carpeta)
    : carpeta_(Utiles::instancia().ConSeparador(carpeta.isEmpty() ? CarpetaAplicacion() : carpeta)) {}

QString EstadoAcceso::rutaAyudante() const { return carpeta_ + QStringLiteral("ODBC") + kSufijoPrograma; }

void EstadoAcceso::LlenarLista() {
    std::vector<BaseRegistrada> bases;
    // The read runs through ejecutarPasos, which hands an ErrorSistema to AvisoOperador; leido is
    // false when that gives up.
    const bool leido = db::ejecutarPasos({[&] { bases = LeerBases(rutaBases()); }}, [](const db::ErrorSistema& e) {
        return db::AvisoOperador(e, {}, QStringLiteral("FormLoad"));
    });
    if (!leido) return;  // given up: the list stays as it was
    lstBases.clear();
    for (const auto& b : bases)
        if (!b.Nombre.isEmpty()) lstBases << b.Nombre;
    // Choosing the first name fills the boxes from its line.
    if (!lstBases.isEmpty()) Elegir(lstBases.front());
}

void EstadoAcceso::Elegir(const QString& nombre) {
    std::optional<BaseRegistrada> b;
    // A read failure shows an error box and leaves the boxes untouched.
    try {
        b = DatosBase(rutaBases(), nombre);
    } catch (const db::ErrorSistema& e) {
        Utiles::instancia().CuadroError(e.numero(), e.descripcion(), e.fuente());
        return;
    }
    // An unknown name keeps the connection read before, so the boxes show that one again; with
    // none read yet, nothing changes.
    if (b) ultima_ = b;
    if (!ultima_) return;
    QString servidor = ultima_->Servidor;
    // Only a server field with a colon updates the port; for example, "srv:1500" gives server SRV
    // and port 1500. Without a colon, puerto_ keeps its last value, so a first pick without a port
    // empties the port box.
    if (servidor.contains(QLatin1Char(':'))) {
        const ServidorPuerto sp = SepararPuerto(servidor);
        servidor = sp.servidor;
        puerto_ = sp.puerto.value_or(QString());
    }
    TxtServidor = servidor;
    // User and password are always cleared; the registered line does not fill them.
    TxtUserId.clear();
    TxtUserPassword.clear();
    TxtDbName = ultima_->Dbname;
    TxtPuerto = puerto_;
}

QString EstadoAcceso::servidorConexion() const {
    // The local platform ignores the server box.
    if (CboPlataformaDB == db::PlataformaLocal) return QStringLiteral("SQLITE");
    const QString s = TxtServidor.trimmed();
    // For PostgreSQL, a server without a colon gets the port box appended, so "db1" and "5432"
    // give "db1:5432". Otherwise the untrimmed box text is returned.
    if (CboPlataformaDB == db::PlataformaPostgreSql && !s.contains(QLatin1Char(':')) && !TxtPuerto.trimmed().isEmpty())
        return s + QLatin1Char(':') + TxtPuerto.trimmed();
    return TxtServidor;
}

// Fields follow DatosDialogo order: database, the server as servidorConexion builds it, user,
// password, platform.
db::DatosDialogo EstadoAcceso::datos() const {
    return {TxtDbName, servidorConexion(), TxtUserId, TxtUserPassword, CboPlataformaDB};
}

// The port box is not set from the session values.
void EstadoAcceso::cargar(const db::DatosDialogo& d) {
    TxtDbName = d.DbName;
    TxtServidor = d.Servidor;
    TxtUserId = d.UserId;
    TxtUserPassword = d.UserPassword;
    CboPlataformaDB = d.Plataforma;
}

bool EstadoAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                     const QString& Password, const QString& Proveedor, const QString& extra) {
    auto& s = db::DB_Dll::principal();
    try {
        // An open main session is closed first, since the test uses the same connection object.
        if (s.gOpenFlag) cerrarPrincipal();
        // The connection string is built from the given values, with extra appended last.
        s.gCnn().Open(QStringLiteral("PROVIDER=") + Proveedor + QStringLiteral(";") + QStringLiteral("Server=") +
                          Servidor + QStringLiteral(";") + QStringLiteral("Database =") + Dbname + QStringLiteral(";") +
                          QStringLiteral("UId=") + Usuario + QStringLiteral(";") + QStringLiteral("Pwd=") + Password +
                          QStringLiteral(";") + extra,
                      {}, {});
        // A successful open is closed at once; only whether it opened is reported.
        s.gCnn().Close();
        return true;
    } catch (const db::ErrorSistema&) {
        // Any ErrorSistema from the open or the close counts as not existing.
        return false;
    }
}

bool EstadoAcceso::Registrar() {
    auto& op = operador();
    // The name is upper-cased and ignores the port, so "db" on "srv:1500" and "DB" on "SRV" both
    // give "DB / SRV".
    const QString nombre = NombreRegistro(TxtDbName, TxtServidor);
    std::optional<BaseRegistrada> previa;
    try {
        previa = DatosBase(rutaBases(), nombre);
    } catch (const db::ErrorSistema& e) {
        Utiles::instancia().CuadroError(e.numero(), e.descripcion(), e.fuente());
        return false;
    }
    // A line with that name and a non-empty server blocks a second registration.
    if (previa && !previa->Servidor.trimmed().isEmpty()) {
        op.mensaje(QStringLiteral("La conexion que intenta registrar ya existe "), vbInformation,
                   QStringLiteral("Atencion"));
        return false;
    }
    // A comma would split the line into other fields.
    if (TxtDbName.contains(QLatin1Char(',')) || TxtServidor.contains(QLatin1Char(','))) {
        op.mensaje(QStringLiteral("El nombre de la base de datos y el del servidor no pueden llevar comas"),
                   vbInformation, QStringLiteral("Atencion"));
        return false;
    }
    // A port that converts to zero falls back to 1433; otherwise the number is stored as text, so
    // "1500" gives "1500".
    const double puerto = Utiles::instancia().TextoAMoneda(TxtPuerto);
    puerto_ = puerto == 0 ? QStringLiteral("1433") : QString::number(puerto);
    // The boxes are trimmed before both the test and the written line use them.
    TxtServidor = TxtServidor.trimmed();
    TxtUserId = TxtUserId.trimmed();
    TxtUserPassword = TxtUserPassword.trimmed();
    TxtDbName = TxtDbName.trimmed();

    auto& s = db::DB_Dll::principal();
    // The first test uses the upper-case database name as user and password as well, matching the
    // line LineaBase registers.
    const QString db = TxtDbName.toUpper();
    if (!ExisteBaseDeDatos(servidorConexion(), db, db, db, db::DB_Dll::pSQLOLEDB(), extraDe(CboPlataformaDB))) {
        if (s.gCnn().abierta()) cerrarPrincipal();
        // When that test fails, the session takes the boxes' values and tries a full open with the
        // dialog callback removed, so a failure reports here instead of reopening the dialog.
        s.TomarDatosDialogo(datos());
        {
            const SinDialogo sinDialogo;
            s.OpenServerADODB(false, 3, {}, true, true);
        }
        // gOpenFlag tells whether that open succeeded.
        if (!s.gOpenFlag) {
            op.mensaje(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor +
                           QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                       vbInformation, QStringLiteral("AVISO AL OPERADOR"));
            return false;
        }
    }
    QString error;
    // The line is written only after a test connection has succeeded.
    const bool grabado = AgregarBase(rutaBases(), LineaBase(TxtDbName, TxtServidor), &error);
    if (!grabado)
        op.mensaje(QStringLiteral("No se pudo grabar la conexion en %1: %2").arg(rutaBases(), error), vbCritical,
                   QStringLiteral("AVISO AL OPERADOR"));
    // The helper starts only after a successful write and only if its file exists; the program
    // does not wait for it.
    if (grabado && QFileInfo(rutaAyudante()).isFile())
        QProcess::startDetached(rutaAyudante(), {QStringLiteral("Server=") + TxtServidor + QStringLiteral(";DB=") +
                                                 TxtDbName + QStringLiteral(";")});
    // Any connection the tests left open is closed and the flag reset before the list is read
    // again, so the new name appears.
    if (s.gCnn().abierta()) cerrarPrincipal();
    s.gOpenFlag = false;
    LlenarLista();
    return grabado;
}

bool EstadoAcceso::CrearAccesoDirecto(const QString& carpeta) {
    QString error;
    // Without a running application object, the program path is built from the folder and
    // NombrePrograma.
    const QString programa = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                          : carpeta_ + NombrePrograma() + kSufijoPrograma;
    // A non-empty returned path means the launcher was written.
    if (!access::CrearAccesoDirecto(programa, carpeta, &error).isEmpty()) return true;
    operador().mensaje(QStringLiteral("No se pudo crear el acceso directo: ") + error, vbCritical,
                       QStringLiteral("AVISO AL OPERADOR"));
    return false;
}

}  // namespace rp::access
