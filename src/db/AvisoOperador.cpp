// Error boxes and error records of the shared module, and the KTERR.LOG line they write.
#include "db/AvisoOperador.h"

#include "db/DB_Dll.h"
#include "db/Recordset.h"
#include "db/Reintento.h"
#include "platform/Carpetas.h"
#include "platform/InfoEquipo.h"
#include "platform/Operador.h"
#include "platform/Utiles.h"
#include "platform/Win1252.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace rp::db {

namespace detalle {

namespace {

QString etiqueta(int respuesta) {
    switch (respuesta) {
        case vbRetry: return QStringLiteral("Reintentar");
        case vbIgnore: return QStringLiteral("Ignorar");
        case vbAbort: return QStringLiteral("Abortar");
        case vbCancel: return QStringLiteral("Cancelar");
        case vbYes: return QStringLiteral("Sí");
        case vbNo: return QStringLiteral("No");
        default: return {};
    }
}

}  // namespace

QString sinClaves(QString texto) {
    // Masks the value after PWD, Password or UserPassWord, in any letter case, whether braced or
    // running to the next semicolon or line end, and keeps the spacing around the equals sign:
    // "Server=s; pwd = {a;b};x" becomes "Server=s; pwd = ****;x".
    static const QRegularExpression item(QStringLiteral("\\b(PWD|Password|UserPassWord)(\\s*=\\s*)(\\{[^}]*\\}|[^;\\r\\n]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    texto.replace(item, QStringLiteral("\\1\\2****"));
    for (DB_Dll* s : {&DB_Dll::principal(), &DB_Dll::estadisticas()}) {
        const QString clave = s->gUserPassWord;
        // Also hides the current passwords of the main and statistics sessions wherever they
        // appear, but only when they are at least four characters long after trimming, so a short
        // password such as "ab" does not mask every "ab" in the message.
        if (clave.trimmed().size() >= 4) texto.replace(clave, QStringLiteral("****"));
    }
    return texto;
}

QString lineaLog(const QDateTime& momento, const QVariant& rutina, const QString& mensaje, int respuesta) {
    // Layout is "MM-dd-yyyy HH:mm:ss Rutina: - name Mensaje text Respondió : word"; with no
    // routine, the "Rutina:" label stays with nothing after it.
    return momento.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') + momento.toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral(" Rutina: ") + (rutina.isValid() ? QStringLiteral("- ") + rutina.toString() : QString()) +
           QStringLiteral(" Mensaje ") + mensaje.trimmed() + QStringLiteral(" Respondió : ") + etiqueta(respuesta);
}

int16_t cajaError(const ErrorSistema& error, const QVariant& botones, const QVariant& rutina, const QString& archivoLog,
                  const QString& finTitulo, bool abrirLogAntes) {
    QFile log(archivoLog);
    if (abrirLogAntes) log.open(QIODevice::Append);  // a log that cannot be opened is skipped
    // Error number 0 returns before any box; a log already opened is closed again when the file
    // object goes out of scope.
    if (error.numero() == 0) return 0;
    const QString mensaje = sinClaves(QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.numero()) +
                                      QStringLiteral(") ") + error.descripcion().trimmed());
    const QString parteRutina = rutina.isValid() ? QStringLiteral(" - ") + rutina.toString() : QString();
    const QString titulo = sinClaves(error.fuente() + parteRutina + finTitulo);
    // Without explicit buttons, the box offers abort, retry and ignore with the critical icon.
    const int estilo = botones.isValid() ? botones.toInt() : vbAbortRetryIgnore + vbCritical;
    const int respuesta = operador().mensaje(mensaje, estilo, titulo);
    // With abrirLogAntes false, the file is opened only after the operator answers; a file that
    // still cannot be opened means no log line is written.
    if (!log.isOpen()) log.open(QIODevice::Append);
    // The line is appended in Windows-1252 with CR LF.
    if (log.isOpen()) log.write(aWin1252(lineaLog(QDateTime::currentDateTime(), rutina, mensaje, respuesta) + QStringLiteral("\r\n")));
    return int16_t(respuesta);
}

}  // namespace detalle

int16_t AvisoOperador(const ErrorSistema& error, const QVariant& Botones, const QVariant& Rutina) {
    // The folder rule of the old workstations: TMP counts only when TEMP is set.
    QString carpeta;
    if (!qEnvironmentVariable("TEMP").isEmpty()) carpeta = qEnvironmentVariable("TMP");
    carpeta = carpeta.trimmed();
    if (carpeta.isEmpty()) carpeta = InfoEquipo::instancia().CarpetaTemporal();
    // The result of ConSeparador is still checked, and a slash is added when it ends with neither
    // separator, so "KTERR.LOG" is never glued to the folder name.
    carpeta = Utiles::instancia().ConSeparador(carpeta);
    if (!carpeta.endsWith(QLatin1Char('/')) && !carpeta.endsWith(QLatin1Char('\\'))) carpeta += QLatin1Char('/');
    return detalle::cajaError(error, Botones, Rutina, carpeta + QStringLiteral("KTERR.LOG"),
                              QStringLiteral(" Aviso al operador!!! - 2 "), true);
}

void RegistrarError(const QString& SentenciaSQL, QString& Proceso, int32_t NumeroError, const QString& Descripcion) {
    // The caller's variable is overwritten here, so the caller gets the program name back.
    if (Proceso.isEmpty()) Proceso = NombrePrograma();
    DB_Dll& s = DB_Dll::principal();
    Recordset rs;
    // One row is enough: the set is opened dynamic and optimistic only so that AddNew and Update
    // can append a new row.
    QString consulta = QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ");
    const QString proceso = Proceso;
    ejecutarPasosSilencioso({
        [&] { s.AbrirRecordset(consulta, rs, nullptr, adOpenDynamic, adLockOptimistic, adCmdUnspecified, true); },
        [&] { rs.AddNew(); },
        [&] { rs.setField(QStringLiteral("Proceso"), proceso); },
        [&] { rs.setField(QStringLiteral("fecha"), QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm"))); },
        [&] { rs.setField(QStringLiteral("Error"), NumeroError); },
        [&] { rs.setField(QStringLiteral("Descripcion"), Utiles::instancia().Recortar(Descripcion, 250)); },
        [&] { rs.setField(QStringLiteral("SQL"), SentenciaSQL); },
        [&] { rs.setField(QStringLiteral("Pc"), InfoEquipo::instancia().NombreEquipo()); },
        [&] { rs.setField(QStringLiteral("Usuario"), s.gUsuario); },
        [&] { rs.Update(); },
        [&] { s.CierraRecordset(rs); },
    });
}

}  // namespace rp::db
