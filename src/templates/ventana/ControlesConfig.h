// The walk of a window's controls for templates: each control that keeps values, with the suite's
// type name, its rows, and how a stored value is put back.
#pragma once

#include "templates/TablaConfigForm.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace rp::templates {

// One control of a window, as its stored rows name it.
struct ControlConfig {
    QWidget* control = nullptr;
    QString TipoObjeto;  // "TextBox", "CheckBox", "OptionButton", "ComboBox", "ListBox", "ListView"
    QString Nombre;      // the object name (the suite's control-array name)
    QString DataField;   // what tells apart controls of the same name and type
};

// The window's controls that keep values, in the window's order (each parent before its
// children, children in creation order). Qt's own inner widgets and unnamed widgets are left out,
// and the inside of a combo box, spin box or list is not walked.
std::vector<ControlConfig> ControlesConfig(QWidget* ventana);

// The rows the control saves now (TipoObjeto, Nombre, Propiedad, DataField, Valor).
std::vector<FilaConfig> FilasControl(const ControlConfig& c);

// Looks up the stored value of one of the control's rows; nothing when none is stored.
using BuscarValor = std::function<std::optional<QString>(const FilaConfig& fila)>;
// Puts the stored values back into the control; a property without a stored (or with an
// unreadable) value keeps its current value.
void AplicarControl(const ControlConfig& c, const BuscarValor& buscar);

}  // namespace rp::templates
