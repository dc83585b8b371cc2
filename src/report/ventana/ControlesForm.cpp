// Key handling the suite's fields share: moving on after Enter or the down arrow.
#include "report/ventana/ControlesForm.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace rp {

void TeclaAbajo(QWidget* campo, int tecla)
{
    if (!campo || (tecla != Qt::Key_Return && tecla != Qt::Key_Enter && tecla != Qt::Key_Down))
        return;
    // The same move as Tab, so the order and the skipped controls are the window's own.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(campo, &tab);
}

void TeclaPresionada(QWidget*, int&) {}

}  // namespace rp
