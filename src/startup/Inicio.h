// The start-up sequence: parameter string, main and statistics sessions, session settings, access log.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace rp::startup {

// Exit status of a start that ends without a session: the connection dialog was cancelled, the
// operator gave up after a failed connection, or the parameters were missing without a dialog.
constexpr int kSalidaSinSesion = 1;

// Starts the session of the program. Parametros empty: the process command line. PermitirArchivo
// lets an empty parameter string fall back on RO000vo.INI. Without an open main session the process
// ends at once, after telling the operator what was missing.
void InicioSistema(bool PermitirArchivo, const QString& Parametros, QString& CadenaConexion, int32_t CursorLocation);

// Opens the statistics session and sets TiempoEspera from its "TimeOut" key (360 by default).
void ConectarEstadisticas();

// What the last start did, for the batch entry to print (never a password).
struct InformeInicio {
    bool sesionAbierta = false;
    bool estadisticasAbiertas = false;
    bool configuracionCargada = false;
    bool accesoRegistrado = false;
    QString servidor;
    QString baseDeDatos;
    QString usuario;
};
const InformeInicio& UltimoInicio();
// The same as lines of text, one per fact.
QString ResumenInicio();

// The lookup layer installs this to receive the connection string and the query-mask file path
// (and to write the default query-mask file when it is missing).
using PreparadorConsultas = std::function<void(const QString& connString, const QString& rutaMascara)>;
void InstalarPreparadorConsultas(PreparadorConsultas preparador);

// All the columns exist in the table of the main session's database.
bool ExistenCampos(const QString& tabla, const QStringList& columnas);

}  // namespace rp::startup
