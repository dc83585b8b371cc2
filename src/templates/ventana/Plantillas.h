// Named templates of a window: the selector (combo CboPlantilla and toolbar TbarPlantilla) and
// the routines that list, save, apply and delete the template it names.
#pragma once

#include <QString>

class QComboBox;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace rp::templates {

// W is the window name the templates are stored under (the report window passes its own);
// `ventana` holds the selector, found by its name "CboPlantilla".

// Fills the selector's list with the stored template names ("General" when there is none) and
// sets its text to "General".
void CargarPlantillas(const QString& W, QWidget* ventana);
// Saves the window's values under the selector's text, then refreshes the list keeping that text.
// A failure is shown to the operator, and the template stored before stays whole.
void GrabarPlantilla(const QString& W, QWidget* ventana);
// Sets the window's controls from the template the selector names.
void AplicarPlantilla(const QString& W, QWidget* ventana);
// Deletes the template the selector names (every owner's rows), then refreshes the list.
void EliminarPlantilla(const QString& W, QWidget* ventana);

// The selector's controls.
struct SelectorPlantillas {
    QComboBox* CboPlantilla = nullptr;
    QToolBar* TbarPlantilla = nullptr;
    QToolButton* boton = nullptr;  // the drop-down button, key "Plantilla"; from the keyboard
                                   // Space or Enter applies, the down arrow opens the menu
    QMenu* menu = nullptr;         // "Aplicar", "Grabar", "Eliminar"
};

// Builds the selector inside `marco` (which must have a layout) for the window `ventana`,
// whose object name is the window name, and wires the button and its menu.
SelectorPlantillas ArmarSelectorPlantillas(QWidget* marco, QWidget* ventana);

// The button itself: applies the template named, when a name is given.
void PulsarPlantilla(QWidget* ventana);
// A menu item by its caption ("Aplicar", "Grabar", "Eliminar"); without a name the operator is
// told to choose one; "Eliminar" asks first.
void MenuPlantilla(QWidget* ventana, const QString& item);

}  // namespace rp::templates
