// Error boxes and error records of the shared module: AvisoOperador, RegistrarError, and the
// log file "KTERR.LOG" that both error boxes append to.
#pragma once

#include "db/Errores.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace rp::db {

// Shows a failure to the operator, logs it in the temporary folder's KTERR.LOG and returns the
// answer (4 retry, 5 go on, else give up). Error number 0 returns 0 without a box.
int16_t AvisoOperador(const ErrorSistema& error, const QVariant& Botones = {}, const QVariant& Rutina = {});

// Writes a failure as a row of table AUX_ERR on the main session; failures are ignored.
// An empty process name becomes the program's name (the caller's variable receives it).
void RegistrarError(const QString& SentenciaSQL, QString& Proceso, int32_t NumeroError, const QString& Descripcion);

namespace detalle {
// The box shared by AvisoOperador and the session's TratamientoErrores: shows, logs, answers.
int16_t cajaError(const ErrorSistema& error, const QVariant& botones, const QVariant& rutina,
                  const QString& archivoLog, const QString& finTitulo, bool abrirLogAntes);
// The log line of one answered error, without its CR LF.
QString lineaLog(const QDateTime& momento, const QVariant& rutina, const QString& mensaje, int respuesta);
// A text safe to show or log: password items of connection texts masked.
QString sinClaves(QString texto);
}  // namespace detalle

}  // namespace rp::db
