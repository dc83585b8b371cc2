// The report window's kept size and position. Its values are not kept: every start shows the
// initial choices, and the operator brings earlier ones back through templates.
#include "platform/Utiles.h"
#include "report/ventana/frmRp_Orvessa.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>

namespace rp::report {

namespace {

// The helper library's window-state file.
QString archivoEstado()
{
    const QString elegido = Utiles::instancia().ArchivoVentanas;
    if (!elegido.isEmpty())
        return elegido;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/ventanas.ini");
}

// Beside the helper library's rectangle, Qt's own record of the geometry: it knows the frame the
// system drew, so the window comes back with its title bar where it was.
QString claveGeometria(const QWidget* w) { return QStringLiteral("Geometria/") + w->objectName(); }

}  // namespace

// Keeps the window whole on a screen that exists now. Before the window is shown the system's
// frame is not known yet: the title bar's height is left free above the window then.
void frmRp_Orvessa::DentroDePantalla()
{
    if (isMaximized() || isFullScreen())
        return;
    QWidget* w = this;
    const QScreen* pantalla = QGuiApplication::screenAt(w->geometry().center());
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect zona = pantalla->availableGeometry();
    QRect marco = w->frameGeometry();
    QMargins borde(w->geometry().left() - marco.left(), w->geometry().top() - marco.top(),
                   marco.right() - w->geometry().right(), marco.bottom() - w->geometry().bottom());
    if (borde.isNull() && !w->isVisible())
        borde.setTop(w->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect util = zona.marginsRemoved(borde);
    QRect r = w->geometry();
    // The layout's minimum wins over a smaller size: the position is reckoned with the size it gets.
    r.setSize(r.size().expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize()).boundedTo(util.size()));
    r.moveTo(std::clamp(r.x(), util.left(), std::max(util.left(), util.right() - r.width() + 1)),
             std::clamp(r.y(), util.top(), std::max(util.top(), util.bottom() - r.height() + 1)));
    if (r != w->geometry())
        w->setGeometry(r);
}

void frmRp_Orvessa::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Once shown, the frame the system drew is known: the window is checked again with it.
    if (!evento->spontaneous())
        QTimer::singleShot(0, this, &frmRp_Orvessa::DentroDePantalla);
}

void frmRp_Orvessa::GuardarVentana() const
{
    auto* w = const_cast<frmRp_Orvessa*>(this);
    Utiles::instancia().GuardarVentana(w, {});
    QSettings s(archivoEstado(), QSettings::IniFormat);
    s.setValue(claveGeometria(this), saveGeometry());
}

void frmRp_Orvessa::RestaurarVentana()
{
    const QSettings s(archivoEstado(), QSettings::IniFormat);
    const QByteArray geometria = s.value(claveGeometria(this)).toByteArray();
    // Qt's record moves a window whose screen is gone, or whose title bar would be off the
    // screen, back onto the screen.
    if (geometria.isEmpty() || !restoreGeometry(geometria))
        Utiles::instancia().RestaurarVentana(this, {});
    DentroDePantalla();
}

}  // namespace rp::report
