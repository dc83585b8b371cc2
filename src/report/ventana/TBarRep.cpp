// The report toolbar: screen, printer, lookup and close, on buttons and on keys.
#include "report/ventana/TBarRep.h"

#include <QAction>
#include <QKeySequence>
#include <QStyle>
#include <QToolButton>

namespace rp::report {

namespace {
// Looks the icon up in the desktop theme by name, and falls back to the style's standard pixmap
// when the theme has no such icon.
QIcon icono(const QWidget* w, const char* tema, QStyle::StandardPixmap reserva)
{
    return QIcon::fromTheme(QString::fromLatin1(tema), w->style()->standardIcon(reserva));
}
}  // namespace

TBarRep::TBarRep(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("TBarRep1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The buttons stay out of the Tab chain: the keys reach them through ProcesarTecla.
    setFocusPolicy(Qt::NoFocus);
    // Each button is registered with its key text, shown text, help text, key and icon; F5 shows
    // on screen, F6 prints, F2 looks up and Escape closes.
    agregar(QStringLiteral("PANTALLA"), QStringLiteral("Pantalla"), QStringLiteral("Ver el reporte en pantalla"),
            Qt::Key_F5, icono(this, "document-print-preview", QStyle::SP_DesktopIcon));
    agregar(QStringLiteral("IMPRESORA"), QStringLiteral("Impresora"), QStringLiteral("Imprimir el reporte"),
            Qt::Key_F6, icono(this, "document-print", QStyle::SP_DriveHDIcon));
    agregar(QStringLiteral("CONSULTAR"), QStringLiteral("Consultar"), QStringLiteral("Consultar el campo actual"),
            Qt::Key_F2, icono(this, "edit-find", QStyle::SP_FileDialogContentsView));
    addSeparator();
    agregar(QStringLiteral("CERRAR"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar la ventana"), Qt::Key_Escape,
            icono(this, "application-exit", QStyle::SP_DialogCloseButton));
    // Applies the initial style value of 1 to the buttons just created, so they start flat.
    setStyleBar(estilo_);
}

QAction* TBarRep::agregar(const QString& clave, const QString& texto, const QString& ayuda, int tecla,
                          const QIcon& icono)
{
    auto* accion = addAction(icono, texto);
    accion->setObjectName(clave);
    accion->setData(clave);
    // Builds the key's name as the platform writes it, e.g. Qt::Key_F5 gives a tooltip of "Ver el
    // reporte en pantalla (F5)".
    const QString nombreTecla = QKeySequence(tecla).toString(QKeySequence::NativeText);
    accion->setToolTip(ayuda + QStringLiteral(" (") + nombreTecla + QLatin1Char(')'));
    accion->setStatusTip(ayuda);
    // The key text is captured by value, so every button emits its own key text through
    // AccionBarra.
    connect(accion, &QAction::triggered, this, [this, clave] { emit AccionBarra(clave); });
    // The button created for the action is kept out of the focus chain as well, so clicking it
    // leaves the focus on the current field.
    if (auto* boton = qobject_cast<QToolButton*>(widgetForAction(accion)))
        boton->setFocusPolicy(Qt::NoFocus);
    // Both maps hold the same action: one is looked up by key in ProcesarTecla, the other by key
    // text in Accion and the lookup property.
    teclas_.insert(tecla, accion);
    acciones_.insert(clave, accion);
    return accion;
}

bool TBarRep::ConsultaHabilitada() const { return acciones_.value(QStringLiteral("CONSULTAR"))->isEnabled(); }

void TBarRep::setConsultaHabilitada(bool habilitada)
{
    acciones_.value(QStringLiteral("CONSULTAR"))->setEnabled(habilitada);
}

void TBarRep::setStyleBar(double estilo)
{
    estilo_ = estilo;
    // Any non-zero value makes the buttons flat: 1 and 0.5 both give auto-raised buttons, and only
    // 0 gives raised ones.
    const bool plano = estilo != 0;
    for (QAction* accion : actions())
        if (auto* boton = qobject_cast<QToolButton*>(widgetForAction(accion)))
            boton->setAutoRaise(plano);
}

bool TBarRep::ProcesarTecla(int tecla)
{
    // A key that is not in the map gives null, so it is passed on like a disabled action.
    QAction* accion = teclas_.value(tecla);
    if (!accion || !accion->isEnabled())
        return false;
    accion->trigger();
    return true;
}

// The key text is upper-cased first, so "pantalla" finds the same action as "PANTALLA".
QAction* TBarRep::Accion(const QString& clave) const { return acciones_.value(clave.toUpper()); }

}  // namespace rp::report
