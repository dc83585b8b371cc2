// Reading and writing the configuration table: Cfg on the main session, CfgKt/GrabaCfgKt on statistics.
#pragma once

#include <QString>
#include <QVariant>

namespace rp::startup {

// The configuration value of a key through the main session: empty when the session is closed,
// " " (one blank) when the key is missing; ValorAux receives the row's auxiliary value.
QString Cfg(const QString& Clave, QString* ValorAux = nullptr);
// The same through the statistics session.
QString CfgKt(const QString& Clave, QString* ValorAux = nullptr);
// Creates or updates a key on the statistics session; failures are ignored.
void GrabaCfgKt(const QString& Clave, const QVariant& Valor, const QString& ValorAux = {},
                bool PoliticaNegocio = false, const QString& Grupo = {}, bool RecortarValor = true);

// The query Cfg runs for a key (the key's quotes doubled).
QString SentenciaCfg(const QString& Clave);

}  // namespace rp::startup
