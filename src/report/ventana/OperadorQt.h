// The operator port on Qt dialogs: message boxes, the input box and the calendar.
#pragma once

#include "platform/Operador.h"

class QWidget;

namespace rp {

// Installed by the program when a display exists. Dialogs are modal and parented to the active
// window, so they stay above the report window.
class OperadorQt : public Operador {
public:
    int mensaje(const QString& texto, int estilo = vbOKOnly, const QString& titulo = {}) override;
    std::optional<QString> entrada(const QString& prompt, const QString& titulo = {},
                                   const QString& inicial = {}) override;
    QDate calendario(const QDate& inicial = {}) override;
    std::optional<QString> abrirArchivo(const QString& titulo, const QString& filtro, const QString& inicial = {}) override;
    bool imprimir(OpcionesImpresion& opciones) override;
};

// A filter of the suite's form "description|pattern|..." as Qt's "description (pattern);;...".
QString FiltroQt(const QString& filtro);

// The dialog title used when a caller gives none: the application's name.
QString TituloPredeterminado(const QString& titulo);

}  // namespace rp
