// Statement builder and script runner: field list, INSERT/UPDATE text, one transaction per script.
#include "startup/Script.h"

#include "db/AvisoOperador.h"
#include "db/DB_Dll.h"
#include "db/Reintento.h"
#include "db/Reintento.h"
#include "platform/Carpetas.h"
#include "platform/Operador.h"

namespace rp::startup {

ListaDeCampos& ListaCampos() {
    // The list starts with one empty pair. That pair is never filled unless the first AgregarCampo
    // resets the list, which is why ArmarSentencia skips pairs without a column.
    static ListaDeCampos lista{ParCampo{}};
    return lista;
}

void AgregarCampo(const QString& Campo, QString& Valor, const QString& Comilla, bool Reiniciar) {
    auto& lista = ListaCampos();
    // A reset leaves exactly one pair, which the lines below fill; otherwise a new pair is
    // appended.
    if (Reiniciar) lista.assign(1, ParCampo{});
    else lista.push_back({});
    // Changes the caller's string too, since Valor is taken by reference.
    Valor.remove(QLatin1Char('\''));
    lista.back().campo = Campo;
    lista.back().valor = Valor.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("Null")
                             : db::DB_Dll::principal().SQLValue(Valor, Comilla).toString();
}

// Example: pairs ("",""), ("COD","'1'"), ("NOM","'A'") give "INSERT INTO T (COD,NOM) VALUES
// ('1','A')". As an update with Condicion "COD='1'" they give "UPDATE T SET COD = '1',NOM = 'A'
// WHERE COD='1'".
void ArmarSentencia(ListaDeCampos& Lista, QStringList& Script, const QString& Tabla, bool EsUpdate,
                    QString& Condicion, bool ConservarCampos) {
    QStringList columnas, valores, asignaciones;
    for (const auto& par : Lista) {
        if (par.campo.isEmpty()) continue;  // a list left empty by a reset: no "(,col" in the text
        columnas << par.campo;
        valores << par.valor;
        asignaciones << par.campo + QStringLiteral(" = ") + par.valor;
    }
    QString sentencia;
    if (EsUpdate) {
        // " WHERE " is added when the word appears nowhere in the text, in any case. The change is
        // written back into the caller's Condicion.
        if (!Condicion.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive)) Condicion = QStringLiteral(" WHERE ") + Condicion;
        sentencia = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + asignaciones.join(QLatin1Char(',')) +
                    QLatin1Char(' ') + Condicion;
    } else {
        sentencia = QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + columnas.join(QLatin1Char(',')) +
                    QStringLiteral(") VALUES (") + valores.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The empty element only separates statements; GActualizarDatoScript drops blank elements.
    Script << sentencia << QString();
    // The list goes back to one empty pair unless the caller keeps the fields for a further
    // statement.
    if (!ConservarCampos) Lista.assign(1, ParCampo{});
}

void GActualizarDatoScript(const QStringList& Script, ResultadoScript& r, bool IgnorarDuplicado,
                           bool IgnorarReferencia, bool MostrarMensaje) {
    const QString CR = QStringLiteral("\r");
    r.Fallo = false;
    QString unido;
    // Each non-blank element is prefixed with a carriage return, so statements stay on separate
    // lines of the batch.
    for (const QString& s : Script)
        if (!s.trimmed().isEmpty()) unido += CR + s;
    // An empty script runs nothing: Fallo is false and the other fields keep what they held.
    if (unido.isEmpty()) return;

    auto& sesion = db::DB_Dll::principal();
    // The batch opens the transaction but does not close it. COMMIT or ROLLBACK is sent as a
    // separate statement on the same session once the error list has been read.
    const QString lote = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + unido + CR;
    r.TextoScript = lote;
    int32_t nativo = 0;
    QString mensaje;

    db::ejecutarPasos({
        [&] {
            QString sql = lote;
            try {
                sesion.EjecutaConsultaSQL(sql);
            } catch (const std::exception&) {
                // the statement's failures are read from the error list below
            }
        },
        [&] {
            auto& errores = sesion.gCnn().errores();
            if (errores.empty()) return;
            nativo = errores.front().nativo;
            r.Fallo = true;
            // With one error it is listed; with n errors the first n-1 are listed. For example
            // three errors list the first two.
            const size_t listados = errores.size() == 1 ? 1 : errores.size() - 1;
            for (size_t i = 0; i < listados; ++i)
                mensaje += QString::number(errores[i].nativo) + QStringLiteral(" : ") + errores[i].descripcion +
                           QStringLiteral("\r\n");
            r.TextoError = mensaje;
            // An ignored duplicate-key or reference error keeps Fallo true and is still rolled
            // back and logged. Only the dialog is skipped, because mensaje is emptied, and
            // TextoError keeps the first description alone.
            if ((IgnorarDuplicado && nativo == db::nativo::ClaveDuplicada) ||
                (IgnorarReferencia && nativo == db::nativo::Referencia)) {
                r.TextoError = errores.front().descripcion;
                mensaje.clear();
            }
            // Emptied so that later statements on the session do not read these errors again.
            errores.clear();
        },
        [&] {
            if (r.Fallo) {
                QString rollback = QStringLiteral("ROLLBACK TRANSACTION");
                sesion.EjecutaConsultaSQL(rollback);
                QString proceso = NombrePrograma();
                // The full batch is logged, even when the error was ignored.
                db::RegistrarError(lote, proceso, nativo, mensaje);
                if (!mensaje.trimmed().isEmpty() && MostrarMensaje)
                    operador().mensaje(mensaje, vbCritical, QStringLiteral("Aviso al Operador!"));
            } else {
                QString commit = QStringLiteral("COMMIT TRANSACTION");
                sesion.EjecutaConsultaSQL(commit);
            }
        },
        [&] { r.ErrorNativo = nativo; }},
        [](const db::ErrorSistema& e) { return int(db::AvisoOperador(e, {}, QStringLiteral("GActualizarDatoScript"))); });
}

}  // namespace rp::startup
