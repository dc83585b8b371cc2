// The walk of a window's controls and the rows of each control type.
#include "templates/ventana/ControlesConfig.h"

#include "platform/Utiles.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTreeView>

namespace rp::templates {

namespace {

// Stored in TIPOOBJETO. Restoring finds a row only when this text matches the one saved.
const QString kTextBox = QStringLiteral("TextBox");
const QString kCheckBox = QStringLiteral("CheckBox");
const QString kOptionButton = QStringLiteral("OptionButton");
const QString kComboBox = QStringLiteral("ComboBox");
const QString kListBox = QStringLiteral("ListBox");
const QString kListView = QStringLiteral("ListView");

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The suite's type name of a Qt control; empty for controls that keep no values.
QString tipoDe(QWidget* w) {
    // QLineEdit and QPlainTextEdit both count as text boxes. Each widget takes the first type it
    // matches.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return kTextBox;
    if (qobject_cast<QCheckBox*>(w)) return kCheckBox;
    if (qobject_cast<QRadioButton*>(w)) return kOptionButton;
    if (qobject_cast<QComboBox*>(w)) return kComboBox;
    if (qobject_cast<QListWidget*>(w)) return kListBox;
    if (qobject_cast<QTreeView*>(w) || qobject_cast<QTableView*>(w)) return kListView;
    return {};
}

// Walks the children depth-first. Separate windows and widgets named qt_… are skipped together
// with their children. A control that has a type is not descended into. A typeless widget is
// descended into unless it is a spin box.
void recorrer(QWidget* padre, std::vector<ControlConfig>& controles) {
    for (QObject* hijo : padre->children()) {
        auto* w = qobject_cast<QWidget*>(hijo);
        if (!w || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        const QString tipo = tipoDe(w);
        if (tipo.isEmpty()) {
            if (!qobject_cast<QAbstractSpinBox*>(w)) recorrer(w, controles);
            continue;
        }
        if (w->objectName().isEmpty()) continue;  // an unnamed control cannot be found again
        const QString nombre = w->objectName();
        const QString dataField = w->property("DataField").toString();
        const bool arreglo = Utiles::instancia().EsControlDeDatos(w);
        const QString indice = w->property(Utiles::kPropiedadIndice).toString();
        ControlConfig c{w, tipo, nombre, dataField};
        // The key that tells apart controls of the same name and type depends on the type. A check
        // box uses its index when it belongs to a control array, else its DataField property. An
        // option button uses its index or its own name. Other types keep the DataField property.
        if (tipo == kCheckBox)
            c.DataField = arreglo ? indice : dataField;
        else if (tipo == kOptionButton)
            c.DataField = arreglo ? indice : nombre;
        controles.push_back(c);
    }
}

// Text boxes that hold the record's own key are not kept.
bool esClaveDelRegistro(const ControlConfig& c) {
    // A text box is skipped only when all of these hold: it is named Txtfields (any case), has
    // index 0, is a data control, and has a DataField of Codigo or Cuenta or one starting with ID,
    // such as "IDCliente".
    return igual(c.Nombre, QStringLiteral("Txtfields")) && c.control->property(Utiles::kPropiedadIndice).toInt() == 0 &&
           Utiles::instancia().EsControlDeDatos(c.control) &&
           (Utiles::instancia().EnLista(c.DataField, {QStringLiteral("Codigo"), QStringLiteral("Cuenta")}) ||
            c.DataField.left(2).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0);
}

QString textoBooleano(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Rows are written as True or False, but Verdadero, Falso, -1, 1 and 0 are also read. Any other
// text gives nothing.
std::optional<bool> booleano(const QString& valor) {
    const QString v = valor.trimmed();
    for (const char* si : {"True", "Verdadero", "-1", "1"})
        if (igual(v, QLatin1String(si))) return true;
    for (const char* no : {"False", "Falso", "0"})
        if (igual(v, QLatin1String(no))) return false;
    return std::nullopt;
}

// A missing or non-numeric value gives nothing, and the caller then leaves the control as it is.
std::optional<int> entero(const std::optional<QString>& valor) {
    if (!valor) return std::nullopt;
    bool ok = false;
    const int n = valor->trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QHeaderView* encabezado(QWidget* w) {
    if (auto* t = qobject_cast<QTreeView*>(w)) return t->header();
    if (auto* t = qobject_cast<QTableView*>(w)) return t->horizontalHeader();
    return nullptr;
}

// Columns are keyed by their header titles. Without a model every title is empty, so all columns
// share one key.
QString tituloColumna(QHeaderView* h, int columna) {
    return h->model() ? h->model()->headerData(columna, Qt::Horizontal).toString() : QString();
}

// An item of a list: its check box when it shows one, else whether it is selected.
bool conCasilla(const QListWidgetItem* item) { return item->data(Qt::CheckStateRole).isValid(); }

// An item with a check state uses it. Any other item uses its selection.
bool itemMarcado(const QListWidgetItem* item) {
    if (conCasilla(item)) return item->checkState() == Qt::Checked;
    return item->isSelected();
}

void marcarItem(QListWidgetItem* item, bool marca) {
    if (conCasilla(item))
        item->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    else
        item->setSelected(marca);
}

}  // namespace

// A null window gives an empty list.
std::vector<ControlConfig> ControlesConfig(QWidget* ventana) {
    std::vector<ControlConfig> controles;
    if (ventana) recorrer(ventana, controles);
    return controles;
}

std::vector<FilaConfig> FilasControl(const ControlConfig& c) {
    auto fila = [&c](const QString& propiedad, const QString& dataField, const QString& valor) {
        return FilaConfig{c.TipoObjeto, c.Nombre, propiedad, dataField, valor};
    };
    QWidget* w = c.control;
    if (c.TipoObjeto == kTextBox) {
        if (esClaveDelRegistro(c)) return {};
        // A text box that is not a QLineEdit is a QPlainTextEdit, because tipoDe gives TextBox to
        // those two only.
        const QString texto = qobject_cast<QLineEdit*>(w) ? static_cast<QLineEdit*>(w)->text()
                                                          : static_cast<QPlainTextEdit*>(w)->toPlainText();
        return {fila(QStringLiteral("Text"), c.DataField, texto)};
    }
    if (c.TipoObjeto == kCheckBox) {
        const Qt::CheckState estado = static_cast<QCheckBox*>(w)->checkState();
        // Stored as 0 for unchecked, 1 for checked and 2 for partly checked.
        const int valor = estado == Qt::Checked ? 1 : estado == Qt::PartiallyChecked ? 2 : 0;
        return {fila(QStringLiteral("Value"), c.DataField, QString::number(valor))};
    }
    if (c.TipoObjeto == kOptionButton)
        return {fila(QStringLiteral("Value"), c.DataField, textoBooleano(static_cast<QRadioButton*>(w)->isChecked()))};
    if (c.TipoObjeto == kComboBox)
        return {fila(QStringLiteral("ListIndex"), c.DataField,
                     QString::number(static_cast<QComboBox*>(w)->currentIndex()))};
    // Only ListBox and ListView reach this point. A ListView with no header gives no rows.
    std::vector<FilaConfig> filas;
    if (c.TipoObjeto == kListBox) {
        // One row per item, told apart by its text.
        auto* lista = static_cast<QListWidget*>(w);
        // The item text is the row's DataField, so two items with the same text share one stored
        // row.
        for (int i = 0; i < lista->count(); ++i)
            filas.push_back(
                fila(QStringLiteral("Selected"), lista->item(i)->text(), textoBooleano(itemMarcado(lista->item(i)))));
        return filas;
    }
    // All widths come first, then all visual positions, each keyed by logical column k.
    if (QHeaderView* h = encabezado(w)) {
        for (int k = 0; k < h->count(); ++k)
            filas.push_back(fila(QStringLiteral("ColWidth"), tituloColumna(h, k), QString::number(h->sectionSize(k))));
        for (int k = 0; k < h->count(); ++k)
            filas.push_back(
                fila(QStringLiteral("ColPosition"), tituloColumna(h, k), QString::number(h->visualIndex(k))));
    }
    return filas;
}

void AplicarControl(const ControlConfig& c, const BuscarValor& buscar) {
    auto valor = [&](const QString& propiedad, const QString& dataField) {
        return buscar(FilaConfig{c.TipoObjeto, c.Nombre, propiedad, dataField, {}});
    };
    QWidget* w = c.control;
    if (c.TipoObjeto == kTextBox) {
        // Text is trimmed on restoring, so blanks at either end do not come back.
        if (const auto v = valor(QStringLiteral("Text"), c.DataField)) {
            if (auto* t = qobject_cast<QLineEdit*>(w))
                t->setText(v->trimmed());
            else
                static_cast<QPlainTextEdit*>(w)->setPlainText(v->trimmed());
        }
    } else if (c.TipoObjeto == kCheckBox) {
        auto* chk = static_cast<QCheckBox*>(w);
        if (const auto n = entero(valor(QStringLiteral("Value"), c.DataField))) {
            // A stored 2 on a check box that is not tristate becomes checked. Numbers other than
            // 0, 1 and 2 are ignored.
            if (*n == 0)
                chk->setCheckState(Qt::Unchecked);
            else if (*n == 1 || (*n == 2 && !chk->isTristate()))
                chk->setCheckState(Qt::Checked);
            else if (*n == 2)
                chk->setCheckState(Qt::PartiallyChecked);
        }
    } else if (c.TipoObjeto == kOptionButton) {
        if (const auto v = valor(QStringLiteral("Value"), c.DataField))
            if (const auto b = booleano(*v)) static_cast<QRadioButton*>(w)->setChecked(*b);
    } else if (c.TipoObjeto == kComboBox) {
        // The template selector keeps the name the operator chose.
        if (igual(c.Nombre, QStringLiteral("CboPlantilla"))) return;
        auto* combo = static_cast<QComboBox*>(w);
        // -1 is accepted and clears the selection. Any index outside -1 up to count minus one is
        // ignored.
        if (const auto n = entero(valor(QStringLiteral("ListIndex"), c.DataField));
            n && *n >= -1 && *n < combo->count())
            combo->setCurrentIndex(*n);
    } else if (c.TipoObjeto == kListBox) {
        auto* lista = static_cast<QListWidget*>(w);
        for (int i = 0; i < lista->count(); ++i)
            if (const auto v = valor(QStringLiteral("Selected"), lista->item(i)->text()))
                if (const auto b = booleano(*v)) marcarItem(lista->item(i), *b);
    } else if (QHeaderView* h = encabezado(w)) {
        // Columns are found by their titles, so a column added since keeps its place.
        for (int k = 0; k < h->count(); ++k)
            if (const auto n = entero(valor(QStringLiteral("ColWidth"), tituloColumna(h, k))); n && *n >= 0)
                h->resizeSection(k, *n);
        // Runs after the widths. Each section moves from its current visual index to the stored
        // one, so a column stored at 0 goes to the front.
        for (int k = 0; k < h->count(); ++k)
            if (const auto n = entero(valor(QStringLiteral("ColPosition"), tituloColumna(h, k)));
                n && *n >= 0 && *n < h->count())
                h->moveSection(h->visualIndex(k), *n);
    }
}

}  // namespace rp::templates
