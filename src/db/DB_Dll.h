// The database session: one connection, the values it was built from, and every operation
// the program uses to reach the database (open, query, execute, look up, format, report errors).
#pragma once

#include "db/Conexion.h"
#include "db/Errores.h"
#include "db/Recordset.h"
#include "platform/DialogoComun.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace rp::db {

// Platforms of the connection dialog's list. The first two keep the suite's meaning; the
// embedded database and PostgreSQL are ours.
enum Plataforma : int {
    PlataformaSqlServer = 0,
    PlataformaOracle = 1,
    PlataformaLocal = 2,       // embedded database file (server "SQLITE")
    PlataformaPostgreSql = 3,  // PostgreSQL server through the driver of the settings file
};

// What the connection dialog shows and returns: database, server, user, password, platform.
struct DatosDialogo {
    QString DbName;
    QString Servidor;
    QString UserId;
    QString UserPassword;
    int Plataforma = 0;
};
// Shows the connection dialog modally; true when closed with "Aceptar" (the values then filled in).
using DialogoConexion = std::function<bool(DatosDialogo&)>;

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // The process-wide main session and the statistics session, created on first use.
    static DB_Dll& principal();
    static DB_Dll& estadisticas();

    // ---- public properties, in declaration order ----
    DialogoComun CmdDlg;  // browses for a database file in OpenLocalADODB
    bool gOpenFlag = false;
    QVariant gIgnoraPassWord;
    Conexion& gCnn();  // created on first use, unconnected
    QVariant gCursorLocation;
    QString gProveedor;
    QString gDsn;
    QString gServidor;
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString;
    QString gExtended;
    QString gLogErr;
    bool ParametrosSQL = false;
    int16_t gKtTimeOut = 0;

    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }
    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }

    // ---- connection management ----
    // The connection dialog, installed by the window layer; without one the prompt counts as cancelled.
    static DialogoConexion& dialogoConexion();
    // Takes the dialog's database, server, user, password and platform as the session's values.
    void TomarDatosDialogo(const DatosDialogo& datos);
    // The connection string the session builds from its properties (Oracle or SQL Server form).
    QString ArmarCadenaConexion() const;
    void OpenServerADODB(bool PideParametrosSQL = false, int32_t lCursor = 3, const QString& ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    void ReintentaConectar();
    void OpenLocalADODB(const QString& ConnString = {}, const QString& CadenaID = {}, const QString& CadenaPWD = {});

    // ---- query execution and recordsets ----
    void AbrirRecordset(QString& SentenciaSQL, Recordset& Lrcs, Conexion* Conexionactiva = nullptr,
                        int32_t CursorType = adOpenForwardOnly, int32_t LockType = adLockReadOnly,
                        int32_t Options = adCmdUnspecified, bool ConvOracle = false);
    void CierraRecordset(Recordset& LrcsTemp);
    void EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                            std::unique_ptr<Recordset>* Lrcs = nullptr);
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                             std::unique_ptr<Recordset>* Lrcs = nullptr);
    // Convenience overloads for literal texts.
    void EjecutaConsultaSQL(const char* SentenciaSQL, long* RecordsAffected = nullptr);

    // ---- dialect adaptation ----
    QString SS_TSinonimos(const QString& SQL) const;
    QString ORACLE_Dicc(const QString& Valor) const;
    // Session-wide confidentiality flag (configuration key SS_CONFIDENCIALIDAD), set by the session settings.
    static bool& Confidencialidad();

    // ---- table look-ups and value formatting ----
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = {},
                       Recordset* Lrcs = nullptr, const QVariant& Tipodato = {}, const QString& Condicion = {},
                       bool SoloLectura = false);
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = {},
                         Recordset* Lrcs = nullptr, const QVariant& Tipodato = {}, const QString& Condicion = {},
                         bool SoloLectura = false);
    QVariant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                        const QString& Campo = {}, const QVariant& Tipodato = {}, const QString& Condicion = {},
                        bool UsaTrim = false, bool IgnoraError = false);
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = {},
                         QVariant* Condicion = nullptr);
    QVariant BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = {},
                         const QVariant& Condicion = {});
    QVariant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = {},
                               const QString& Condicion = {});
    static bool adodate(const QVariant& Qtype);
    static bool ADOText(const QVariant& Qtype);
    static bool ADONumeric(const QVariant& Qtype);
    static bool ADOCurrency(const QVariant& Qtype);
    static bool ADOBoolean(const QVariant& Qtype);
    static QString ADOComilla(const QVariant& Qtype);
    // The numeric value of a value: numbers as they are, texts by their leading number ("7abc" -> 7).
    static double valorNumerico(const QVariant& valor);
    void QConsulta(const QVariant& = {}, const QVariant& = {}, const QVariant& = {}, const QVariant& = {},
                   const QVariant& = {}, const QVariant& = {}) {}
    void QGridConsulta(const QVariant& = {}, const QVariant& = {}, const QVariant& = {}, const QVariant& = {},
                       const QVariant& = {}) {}
    QVariant SQLValue(QVariant Valor, const QString& Tipo = {}) const;
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const QVariant& ValorDefault = {});
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar = false, const QString& Tipo = {},
                    bool PermiteNulos = true, const QVariant& ValorDefault = {});
    static QString stSTF(QString rsName, int16_t rnPart);
    static QString AddBrackets(const QString& rObjName);
    static QString StripConnect(const QString& rsTblName);
    static QString StripBrackets(const QString& rsObjName);
    static QString StripOwner(QString& rsTblName);
    static QString StripFileName(const QString& rsFileName);

    // ---- error treatment ----
    QString ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const QVariant& v) { gLogErr = v.toString(); }
    // Shows the error box for a failure and returns the answer (4 retry, 5 go on, else give up).
    int16_t TratamientoErrores(const ErrorSistema& CodErr, const QVariant& Botones = {},
                               const QVariant& Rutina = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace rp::db
