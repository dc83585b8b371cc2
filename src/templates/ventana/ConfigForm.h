// Saving and restoring the values of a window's controls in TA_CONFIG_FORM.
#pragma once

#include <QString>

class QWidget;

namespace rp::templates {

// Replaces the stored rows of window name + key suffix by the window's current values (with a
// filter, only the controls whose name or type name equals it). With an empty suffix the
// window's position and size are kept too. Empty on success; otherwise the failure's description
// and the stored rows are as they were.
QString GrabarConfigForm(QWidget* ventana, const QString& sufijo, const QString& filtro = {});

// Sets the window's controls (with a filter, those whose name equals it) from the stored rows; a
// value that is not stored leaves its control as it is. With an empty suffix the kept position
// and size come back, inside the screen.
void AplicarConfigForm(QWidget* ventana, const QString& sufijo, const QString& filtro = {});

}  // namespace rp::templates
