// The session's query execution: recordsets, statements, the Oracle script runner, lost connections.
#include "db/DB_Dll.h"

#include "db/Reintento.h"
#include "db/dialecto/Lexico.h"
#include "platform/Operador.h"

namespace rp::db {

namespace {

bool contiene(const QString& texto, const char* buscado) { return texto.contains(QLatin1String(buscado), Qt::CaseInsensitive); }

// SQL Server's truncation warning alone in the list is not a failure outside transaction scripts.
void limpiarTruncamiento(const QString& sql) {
    // The list checked belongs to the principal session's connection, whatever session ran the
    // text. It is emptied only when it holds one or two entries, the text has no "TRANS" (any
    // case) and the first entry is the truncation warning.
    auto& lista = DB_Dll::principal().gCnn().errores();
    if ((lista.size() == 1 || lista.size() == 2) && !contiene(sql, "TRANS") && lista.front().nativo == nativo::Truncamiento)
        lista.clear();
}

// Statements that only make sense on SQL Server.
QString blanquear(QString& texto) {
    // The text is cleared in place and the copy returned. An empty result tells the Oracle runner
    // to skip the statement.
    if (contiene(texto, "SET NOCOUNT") || contiene(texto, "IF NOT EXIST")) texto.clear();
    return texto;
}

// Each keyword marks where a statement starts. The trailing spaces keep words such as "UPDATED" or
// "DROPPED" from splitting a statement.
const char* const kClavesOracle[] = {"INSERT ", "DELETE ", "UPDATE ", "CREATE ", "DROP ", "ALTER ",
                                     "SET TRANSACTION", "COMMIT", "ROLLBACK", "IF NOT EXIST", "IF EXIST", "GRANT "};

// Returned by proximaClave when no keyword occurs, so callers test against it rather than against
// -1.
constexpr qsizetype kCentinela = 1999999;

// Nearest keyword occurrence at or after `desde`.
qsizetype proximaClave(const QString& s, qsizetype desde) {
    qsizetype mejor = kCentinela;
    // Every keyword is searched and the smallest position kept. For example, in "COMMIT INSERT
    // INTO t ..." a search from 1 returns the position of "INSERT ".
    for (const char* k : kClavesOracle) {
        const qsizetype p = s.indexOf(QLatin1String(k), desde, Qt::CaseInsensitive);
        if (p >= 0 && p < mejor) mejor = p;
    }
    return mejor;
}

}  // namespace

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, Recordset& Lrcs, Conexion* Conexionactiva, int32_t CursorType,
                            int32_t LockType, int32_t Options, bool ConvOracle) {
    // Counts reconnections. A successful reconnection first raises it to 2, which asks for one
    // retry; the next raises it to 3, and the error then goes to TratamientoErrores.
    int intentos = 1;
    Conexion* con = nullptr;
    auto caja = [&](const ErrorSistema& e) -> int {
        // Only a lost-connection number with entries in the connection's error list leads to
        // reconnecting; any other failure goes straight to TratamientoErrores.
        if ((e.numero() == num::FalloGeneral || e.numero() == num::ConexionInvalida) && !gCnn().errores().empty()) {
            ReintentaConectar();
            for (;;) {
                if (gOpenFlag) {
                    if (++intentos < 3) return vbRetry;
                    break;
                }
                // While the connection stays closed, this loop keeps trying and asks the operator
                // each time: NO ends the process with exit code 1, YES tries again.
                ReintentaConectar();
                if (gOpenFlag) continue;
                const DB_Dll& p = principal();
                const QString crlf = QStringLiteral("\r\n");
                const QString texto = crlf + crlf + crlf + QStringLiteral("Se perdio la conexion con la base de datos ") + p.gDBName +
                                      crlf + QStringLiteral(" Servidor ") + p.gServidor + crlf + crlf +
                                      QStringLiteral("Elija SI para reintentar conectarse") + crlf +
                                      QStringLiteral("Elija NO para cerrar la aplicacion") + crlf + crlf + crlf;
                if (operador().mensaje(texto, vbYesNo + vbCritical, QStringLiteral("AVISO AL OPERADOR")) != vbYes)
                    terminarProceso(1);
            }
        }
        return TratamientoErrores(e, {}, QStringLiteral("AbrirRecordset"));
    };
    ejecutarPasos(
        {
            [&] { CierraRecordset(Lrcs); },
            [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
            [&] { con = Conexionactiva ? Conexionactiva : &gCnn(); },
            [&] {
                const QString cadena = gCnn().ConnectionString();
                const bool oracle = cadena.indexOf(QLatin1String("ORACLE"), 1, Qt::CaseInsensitive) > 0;
                // The Oracle rewrite happens only when the caller asks for it with ConvOracle; the
                // test reads the session connection's string, even when another connection was
                // passed.
                Lrcs.Open(oracle && ConvOracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL, *con, CursorType, LockType, Options);
            },
        },
        caja);
}

void DB_Dll::CierraRecordset(Recordset& LrcsTemp) {
    ejecutarPasos({[&] {
                      if (LrcsTemp.State() != 0) LrcsTemp.Close();
                  }},
                  [&](const ErrorSistema& e) -> int {
                      // EstadoNoPermitido is what Recordset::Close throws while an AddNew or field
                      // change is pending.
                      if (e.numero() != num::EstadoNoPermitido) return TratamientoErrores(e, {}, QStringLiteral("CierraRecordset"));
                      // A pending edit: drop it and close, whatever fails on the way.
                      LrcsTemp.CancelUpdate();
                      try {
                          if (LrcsTemp.State() != 0) LrcsTemp.Close();
                      } catch (const ErrorSistema&) {
                      }
                      // vbAbort ends the steps once the recordset has been closed this way.
                      return vbAbort;
                  });
}

namespace {

// The Oracle script runner: one statement at a time, transactions by keyword.
void ejecutarGuionOracle(DB_Dll& s, QString guion, long& afectados) {
    static const std::pair<const char*, const char*> normalizar[] = {
        {"SET NOCOUNT ON", ""},        {"SET NOCOUNT OFF", ""},           {" GO ", " "},
        {"\r\nGO ", " "},              {"\r\nGO ", " "},                  {"\r\nGO\r\n", " "},
        {"\r", " "},                   {"BEGIN TRANSACTION", "SET TRANSACTION"}, {"BEGIN TRANS", "SET TRANSACTION"},
        {"COMMIT TRANSACTION", "COMMIT"}, {"COMMIT TRANS", "COMMIT"},     {"ROLLBACK TRANSACTION", "ROLLBACK"},
        {"ROLLBACK TRANS", "ROLLBACK"}};
    // The pairs apply in order, so "BEGIN TRANSACTION" is rewritten before "BEGIN TRANS" can turn
    // it into "SET TRANSACTIONACTION". The result uses only the transaction words the splitter
    // recognises.
    for (const auto& [de, a] : normalizar) guion.replace(QLatin1String(de), QLatin1String(a), Qt::CaseInsensitive);
    Conexion& cnn = s.gCnn();
    for (;;) {
        const qsizetype inicio = proximaClave(guion, 0);
        if (inicio == kCentinela) break;
        // Searching from inicio + 1 skips the keyword that starts the current statement, so
        // siguiente is where the next statement begins.
        const qsizetype siguiente = proximaClave(guion, inicio + 1);
        QString sentencia = guion.mid(inicio, siguiente == kCentinela ? -1 : siguiente - inicio).trimmed();
        // A piece that is only a transaction keyword drives the connection's transaction calls and
        // is never sent as SQL.
        if (sentencia.compare(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive) == 0) {
            cnn.BeginTrans();
        } else if (sentencia.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
            cnn.CommitTrans();
        } else if (sentencia.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
            cnn.RollbackTrans();
        } else {
            sentencia = s.ORACLE_Dicc(sentencia);
            if (!blanquear(sentencia).isEmpty()) {
                long n = 0;
                cnn.Execute(sentencia, &n);
                // The row counts of every executed statement are summed into the caller's total.
                afectados += n;
            }
        }
        // The handled statement is dropped and the search restarts on the rest. The loop ends when
        // no keyword is left; text before the first keyword is never run.
        guion = siguiente == kCentinela ? QString() : guion.mid(siguiente);
    }
    auto& lista = cnn.errores();
    if (lista.size() == 1 && lista.front().numero == 265929) lista.clear();
}

}  // namespace

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<Recordset>* Lrcs) {
    try {
        // The owner marker is looked for and removed outside string literals only, as the
        // rewriters do: a value that holds "@Admin_" is stored as it was given.
        const QString marca = QStringLiteral("@Admin_");
        // A DROP-and-CREATE script with no DELETE and no marker outside literals goes through the
        // synonym rule; every other text only has the marker removed.
        if (contiene(SentenciaSQL, "DROP") && contiene(SentenciaSQL, "CREATE") && !contiene(SentenciaSQL, "DELETE") &&
            dialecto::buscarFuera(SentenciaSQL, marca) < 0)
            SentenciaSQL = SS_TSinonimos(SentenciaSQL);
        else
            SentenciaSQL = dialecto::reemplazarFuera(SentenciaSQL, marca, {});
        if (gCnn().ConnectionString().contains(QLatin1String("ORACLE"), Qt::CaseInsensitive)) {
            // On Oracle the count is added to the value the caller passed in; the other branch
            // overwrites it.
            long n = RecordsAffected ? *RecordsAffected : 0;
            ejecutarGuionOracle(*this, SentenciaSQL, n);
            if (RecordsAffected) *RecordsAffected = n;
        } else {
            long n = 0;
            auto rs = gCnn().Execute(SentenciaSQL, &n);
            if (RecordsAffected) *RecordsAffected = n;
            // The recordset goes to the caller only on the non-Oracle path; Oracle scripts return
            // none.
            if (Lrcs) *Lrcs = std::move(rs);
        }
        // The truncation warning is cleared after both success and failure.
        limpiarTruncamiento(SentenciaSQL);
    } catch (const ErrorSistema& e) {
        // A failure the engine did not list (a closed connection, for one) is listed here,
        // so callers that inspect the list never take it for a success.
        if (gCnn().errores().empty()) gCnn().errores().push_back({QString(), e.numero(), e.descripcion(), 0, e.fuente()});
        limpiarTruncamiento(SentenciaSQL);
    }
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected, std::unique_ptr<Recordset>* Lrcs) {
    EjecutaConsultaSQL(SentenciaSQL, RecordsAffected, Lrcs);
    const auto& lista = gCnn().errores();
    // Texts with "TRANS" (any case) and the four numbers below stay silent; the caller reads them
    // from the error list.
    if (lista.empty() || contiene(SentenciaSQL, "TRANS")) return;
    const int32_t n = lista.front().numero;
    if (n != num::FalloGeneral && n != num::Integridad && n != num::ObjetoFaltante && n != num::ErrorComando)
        operador().mensaje(lista.front().descripcion, vbCritical + vbOKOnly, QStringLiteral("Aviso al operador!!!"));
}

void DB_Dll::EjecutaConsultaSQL(const char* SentenciaSQL, long* RecordsAffected) {
    // The text is converted from UTF-8. The rewritten copy is thrown away after the call.
    QString texto = QString::fromUtf8(SentenciaSQL);
    EjecutaConsultaSQL(texto, RecordsAffected);
}

}  // namespace rp::db
