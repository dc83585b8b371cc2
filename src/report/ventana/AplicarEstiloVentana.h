// Window dressing: the suite's icon and the per-machine toolbar style.
#pragma once

#include <QStringList>

class QWidget;

namespace rp::startup {

// Toolbar controls whose style follows EstiloBarras; a window without one of them is skipped.
inline const QStringList kBarrasConEstilo{QStringLiteral("TBarRep1")};

// Icon from the resource "ICONDORVAK", else the file "dorvak.ico" of the current folder; then,
// except for the suite's main frame ("FRMMDI"), StyleBar = EstiloBarras on the window's toolbars.
// Nothing here fails: a missing icon or toolbar leaves the window as it was.
void AplicarEstiloVentana(QWidget* ventana);

}  // namespace rp::startup
