// Statement builder and script runner: field list, INSERT/UPDATE text, one transaction per script.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace rp::startup {

struct ParCampo {
    QString campo;
    QString valor;  // SQL literal
};
using ListaDeCampos = std::vector<ParCampo>;

// The shared field list.
ListaDeCampos& ListaCampos();

// Adds a column and its value to the shared list (Reiniciar starts a new list). Every "'" is removed
// from Valor (the caller's text too); "NULL" in any letter case is written as Null.
void AgregarCampo(const QString& Campo, QString& Valor, const QString& Comilla = QStringLiteral("'"),
                  bool Reiniciar = false);

// Appends the INSERT (or UPDATE with Condicion) of the list to the script, then a blank element.
void ArmarSentencia(ListaDeCampos& Lista, QStringList& Script, const QString& Tabla, bool EsUpdate,
                    QString& Condicion, bool ConservarCampos = false);

// Runs the script's non-blank elements as one transaction on the main session. On failure it rolls
// back, writes an error row and shows the errors (unless ignored or MostrarMensaje is false).
struct ResultadoScript {
    bool Fallo = false;
    int32_t ErrorNativo = 0;
    QString TextoScript;
    QString TextoError;
};
void GActualizarDatoScript(const QStringList& Script, ResultadoScript& r, bool IgnorarDuplicado = false,
                           bool IgnorarReferencia = false, bool MostrarMensaje = true);

}  // namespace rp::startup
