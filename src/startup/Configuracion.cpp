// Reading and writing the configuration table: Cfg on the main session, CfgKt/GrabaCfgKt on statistics.
#include "startup/Configuracion.h"

#include "db/AvisoOperador.h"
#include "db/DB_Dll.h"
#include "db/Reintento.h"
#include "platform/Utiles.h"
#include "startup/ModGlobal.h"

namespace rp::startup {

namespace {
// Doubles each single quote so the text can go inside a SQL literal, e.g. O'Neil becomes O''Neil.
QString literal(QString texto) { return texto.replace(QLatin1Char('\''), QStringLiteral("''")); }

QString tablaConfiguracion() {
    auto& g = ModGlobal();
    // A blank table name falls back to TA_CONFIGURACION and is stored in the globals, so later
    // calls find it already set.
    if (g.TablaConfiguracion.trimmed().isEmpty()) g.TablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return g.TablaConfiguracion;
}

QString leerClave(db::DB_Dll& sesion, const QString& rutina, const QString& Clave, QString* ValorAux) {
    const auto& u = Utiles::instancia();
    QString sql = SentenciaCfg(Clave);
    const QString clave = Clave.trimmed().toUpper();
    // For the two date keys the whole statement is upper-cased, the quoted key included.
    if (clave == QStringLiteral("[FECHA HASTA]") || clave == QStringLiteral("[FECHA DESDE]")) sql = sql.toUpper();

    db::Recordset rs;
    QString resultado;
    // The steps run in order: open, read, close. If a step fails, the handler shows the error to
    // the operator, and its return value is passed back to the step sequence.
    const bool hecho = db::ejecutarPasos(
        {[&] { sesion.AbrirRecordset(sql, rs, &sesion.gCnn()); },
         [&] {
             // A query that could not be opened is a failure of this routine, not a missing key.
             if (rs.State() == 0)
                 throw db::ErrorSistema(db::num::YaCerrada,
                                        QStringLiteral("Operation is not allowed when the object is closed."), rutina);
             if (rs.EOF_()) {
                 // A missing key gives a single space, not an empty string, and clears ValorAux;
                 // an empty string comes back only when the read failed.
                 resultado = QStringLiteral(" ");
                 if (ValorAux) ValorAux->clear();
             } else {
                 resultado = u.ATexto(rs.Fields(QStringLiteral("Valor")));
                 if (ValorAux) *ValorAux = u.ATexto(rs.Fields(QStringLiteral("ValorAux")));
             }
         },
         [&] { sesion.CierraRecordset(rs); }},
        [&](const db::ErrorSistema& e) { return int(db::AvisoOperador(e, {}, rutina)); });
    if (!hecho) {
        // After a failure the recordset is closed silently, and the caller gets an empty string.
        db::ejecutarPasosSilencioso({[&] { sesion.CierraRecordset(rs); }});
        return {};
    }
    // A blank THEME value, a missing key included because its space trims to nothing, is read as
    // "1".
    if (Clave.compare(QStringLiteral("THEME"), Qt::CaseInsensitive) == 0 && resultado.trimmed().isEmpty())
        resultado = QStringLiteral("1");
    return resultado;
}
}  // namespace

QString SentenciaCfg(const QString& Clave) {
    // The key is trimmed and its quotes doubled before it is placed in the WHERE clause.
    return QStringLiteral("SELECT VALOR, valoraux FROM ") + tablaConfiguracion() +
           QStringLiteral(" with(nolock)  WHERE CLAVE = '") + literal(Clave.trimmed()) + QLatin1Char('\'');
}

QString Cfg(const QString& Clave, QString* ValorAux) {
    auto& sesion = db::DB_Dll::principal();
    // When the main session is not open no query is made, and the result is an empty string.
    if (!sesion.gOpenFlag) return {};
    return leerClave(sesion, QStringLiteral("Cfg"), Clave, ValorAux);
}

QString CfgKt(const QString& Clave, QString* ValorAux) {
    // This reads from the statistics session, without the open check that Cfg makes.
    return leerClave(db::DB_Dll::estadisticas(), QStringLiteral("CfgKt"), Clave, ValorAux);
}

void GrabaCfgKt(const QString& Clave, const QVariant& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool RecortarValor) {
    const auto& u = Utiles::instancia();
    auto& sesion = db::DB_Dll::estadisticas();
    // The key is matched as it was given, while the row stores it trimmed and upper-cased.
    QString sql = QStringLiteral("SELECT * FROM ") + tablaConfiguracion() +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = '") + literal(Clave) + QLatin1Char('\'');
    db::Recordset rs;
    // Each step runs silently in order: the first matching row is updated, or a new row is added
    // when none matches.
    db::ejecutarPasosSilencioso({
        [&] { sesion.AbrirRecordset(sql, rs, &sesion.gCnn(), db::adOpenDynamic, db::adLockOptimistic); },
        [&] {
            if (rs.EOF_()) rs.AddNew();
            else rs.MoveFirst();
        },
        [&] { rs.setField(QStringLiteral("Grupo"), u.ATexto(Grupo)); },
        [&] { rs.setField(QStringLiteral("Clave"), Clave.trimmed().toUpper()); },
        [&] {
            const QString v = u.ATexto(Valor);
            // The value is trimmed only when RecortarValor is set.
            rs.setField(QStringLiteral("Valor"), RecortarValor ? v.trimmed() : v);
        },
        [&] { rs.setField(QStringLiteral("PoliticaNegocio"), PoliticaNegocio); },
        [&] {
            // An empty ValorAux leaves the stored one as it was.
            if (!ValorAux.isEmpty()) rs.setField(QStringLiteral("ValorAux"), ValorAux.trimmed());
        },
        [&] { rs.Update(); },
        [&] { sesion.CierraRecordset(rs); },
    });
}

}  // namespace rp::startup
