// Key handling the suite's fields share: moving on after Enter or the down arrow.
#pragma once

class QWidget;

namespace rp {

// Moves the focus on from the field after Enter or the down arrow; other keys change nothing.
void TeclaAbajo(QWidget* campo, int tecla);

// A character typed in a field; the code may be changed (here it is kept as typed, so the
// window's Enter handling sees 13).
void TeclaPresionada(QWidget* campo, int& codigo);

}  // namespace rp
