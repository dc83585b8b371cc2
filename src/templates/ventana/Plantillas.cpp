// The template selector and the routines behind its toolbar.
#include "templates/ventana/Plantillas.h"

#include "platform/Operador.h"
#include "templates/TablaConfigForm.h"
#include "templates/ventana/ConfigForm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace rp::templates {

namespace {

// Title of every operator message shown by the routines below.
const QString kTitulo = QStringLiteral("Aviso al Operador");
const QString kGeneral = QStringLiteral("General");
// Added to vbYesNo in the delete question of MenuPlantilla; the value is passed through as it
// stands.
constexpr int kSegundoBotonPredeterminado = 256;

// findChild searches all of ventana's descendants, not just its direct children, for the object
// name that ArmarSelectorPlantillas gives the combo. A null window or a window without a selector
// gives nullptr, and every routine below then does nothing.
QComboBox* selector(QWidget* ventana) {
    return ventana ? ventana->findChild<QComboBox*>(QStringLiteral("CboPlantilla")) : nullptr;
}

// Gives an empty string when there is no selector, so PulsarPlantilla and MenuPlantilla treat a
// missing selector like a blank name.
QString textoSelector(QWidget* ventana) {
    const QComboBox* cbo = selector(ventana);
    return cbo ? cbo->currentText() : QString();
}

// Shows `texto` as the selector's text, on its list item when there is one.
void ponerTexto(QComboBox* cbo, const QString& texto) {
    // The index is set first because changing the index replaces the edit text with that item's
    // text. For an unlisted name like "Mensual", findText gives -1, which clears the current item,
    // and the next line still shows "Mensual".
    cbo->setCurrentIndex(cbo->findText(texto));
    cbo->setEditText(texto);
}

// The drop-down button from the keyboard: Space or Enter applies, the down arrow opens the menu.
class TeclasBoton : public QObject {
public:
    using QObject::QObject;

protected:
    // This filter is only installed on the drop-down button, which is why the cast to QToolButton
    // holds. Returning true consumes the key. A click emits clicked, which runs PulsarPlantilla.
    // Space is not handled here and goes on to the button's own handling.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            auto* boton = static_cast<QToolButton*>(objeto);
            if (tecla == Qt::Key_Down || tecla == Qt::Key_F4) {
                boton->showMenu();
                return true;
            }
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                boton->click();
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }
};

}  // namespace

// The text is reset to "General" even when names are stored. If "General" is not among them,
// ponerTexto leaves no current item and only the edit text shows it.
void CargarPlantillas(const QString& W, QWidget* ventana) {
    QComboBox* cbo = selector(ventana);
    if (!cbo) return;
    const QStringList nombres = NombresPlantillas(W);
    cbo->clear();
    cbo->addItems(nombres.isEmpty() ? QStringList{kGeneral} : nombres);
    ponerTexto(cbo, kGeneral);
}

// The name is read before the reload because CargarPlantillas resets the text to "General"; the
// last line puts it back. The reload runs even after a failed save.
void GrabarPlantilla(const QString& W, QWidget* ventana) {
    QComboBox* cbo = selector(ventana);
    if (!cbo) return;
    const QString nombre = cbo->currentText();
    // Same key as AplicarPlantilla builds, so a template saved under a name is the one applied
    // under it.
    const QString error = GrabarConfigForm(ventana, SufijoPlantilla(W, nombre));
    if (!error.isEmpty())
        operador().mensaje(QStringLiteral("No se pudo grabar la plantilla ") + nombre + QStringLiteral(".\r\n") + error,
                           vbCritical, kTitulo);
    CargarPlantillas(W, ventana);
    ponerTexto(cbo, nombre);
}

void AplicarPlantilla(const QString& W, QWidget* ventana) {
    if (selector(ventana)) AplicarConfigForm(ventana, SufijoPlantilla(W, textoSelector(ventana)));
}

void EliminarPlantilla(const QString& W, QWidget* ventana) {
    if (!selector(ventana)) return;
    // The same name as saving and applying use, so a template listed can always be deleted.
    const QString nombre = textoSelector(ventana);
    // Unlike saving and applying, deletion also passes the window's object name. The reload
    // afterwards always leaves the text on "General".
    const QString error = BorrarPlantilla(ventana->objectName(), W, nombre);
    if (!error.isEmpty())
        operador().mensaje(
            QStringLiteral("No se pudo eliminar la plantilla ") + nombre + QStringLiteral(".\r\n") + error, vbCritical,
            kTitulo);
    CargarPlantillas(W, ventana);
}

void PulsarPlantilla(QWidget* ventana) {
    // A blank or whitespace-only name does nothing and shows no message. W is the window's own
    // object name.
    if (!textoSelector(ventana).trimmed().isEmpty()) AplicarPlantilla(ventana->objectName(), ventana);
}

void MenuPlantilla(QWidget* ventana, const QString& item) {
    const QString nombre = textoSelector(ventana);
    if (nombre.trimmed().isEmpty()) {
        operador().mensaje(QStringLiteral("Debe seleccionar una plantilla"), vbInformation, kTitulo);
        return;
    }
    const QString W = ventana->objectName();
    // An unknown caption does nothing.
    if (item == QLatin1String("Aplicar")) {
        AplicarPlantilla(W, ventana);
    } else if (item == QLatin1String("Grabar")) {
        GrabarPlantilla(W, ventana);
    } else if (item == QLatin1String("Eliminar")) {
        // Deletes only on an explicit vbYes; any other answer keeps the template.
        if (operador().mensaje(QStringLiteral("Seguro desea borrar la plantilla ") + nombre,
                               vbYesNo + kSegundoBotonPredeterminado, kTitulo) == vbYes)
            EliminarPlantilla(W, ventana);
    }
}

// The combo and toolbar are owned by marco, the menu by the toolbar, and the key filter by the
// button, so they go away with them. Every connection uses ventana as its context, so the lambdas
// are dropped when the window is destroyed.
SelectorPlantillas ArmarSelectorPlantillas(QWidget* marco, QWidget* ventana) {
    SelectorPlantillas s;
    s.CboPlantilla = new QComboBox(marco);
    s.CboPlantilla->setObjectName(QStringLiteral("CboPlantilla"));
    s.CboPlantilla->setEditable(true);
    // A typed name is a template to save or apply, not an item of the list until it is saved.
    s.CboPlantilla->setInsertPolicy(QComboBox::NoInsert);
    s.CboPlantilla->setMinimumContentsLength(20);
    s.CboPlantilla->setAccessibleName(QStringLiteral("Plantilla"));
    // Starts in the state CargarPlantillas leaves when nothing is stored.
    s.CboPlantilla->addItem(kGeneral);
    s.CboPlantilla->setEditText(kGeneral);

    s.TbarPlantilla = new QToolBar(marco);
    s.TbarPlantilla->setObjectName(QStringLiteral("TbarPlantilla"));
    s.TbarPlantilla->setToolButtonStyle(Qt::ToolButtonTextOnly);
    s.menu = new QMenu(s.TbarPlantilla);
    for (const char* item : {"Aplicar", "Grabar", "Eliminar"}) {
        const QString texto = QString::fromLatin1(item);
        // The caption is captured by value and is also the key MenuPlantilla compares against.
        s.menu->addAction(texto, ventana, [ventana, texto] { MenuPlantilla(ventana, texto); });
    }
    s.boton = new QToolButton(s.TbarPlantilla);
    s.boton->setObjectName(QStringLiteral("Plantilla"));
    s.boton->setText(QStringLiteral("  Aplicar Plantilla   "));
    s.boton->setToolTip(QStringLiteral("Selector de Plantillas"));
    // Pressing the main part of the button clicks it, and the arrow opens the menu.
    s.boton->setPopupMode(QToolButton::MenuButtonPopup);
    s.boton->setMenu(s.menu);
    // The button must take keyboard focus for TeclasBoton to receive key events.
    s.boton->setFocusPolicy(Qt::StrongFocus);
    s.boton->installEventFilter(new TeclasBoton(s.boton));
    QObject::connect(s.boton, &QToolButton::clicked, ventana, [ventana] { PulsarPlantilla(ventana); });
    s.TbarPlantilla->addWidget(s.boton);
    // Enter in the selector applies the template named, as the button does.
    QObject::connect(s.CboPlantilla->lineEdit(), &QLineEdit::returnPressed, ventana,
                     [ventana] { PulsarPlantilla(ventana); });

    // Without a layout the widgets are still children of marco but are not placed.
    if (marco->layout()) {
        marco->layout()->addWidget(s.CboPlantilla);
        marco->layout()->addWidget(s.TbarPlantilla);
    }
    return s;
}

}  // namespace rp::templates
