// The walk of any window's controls: the rows each control type stores, what comes back, the
// window's own place, and the filter by control name.
#include "BasePlantillas.h"

#include "templates/ventana/ConfigForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A window with one control of each kind, named as the suite names them.
struct VentanaPrueba {
    // The window walked by the template code. Every control is a child of v, so it is destroyed
    // with v.
    QWidget v;
    QLineEdit* codigo;
    QLineEdit* nombre;
    QPlainTextEdit* notas;
    QCheckBox* activo;
    QRadioButton* solo;
    QComboBox* lista;
    QListWidget* datos;
    QTreeWidget* columnas;

    // The two "txtfields" controls share one name and are told apart by the index property, as
    // stored rows key them by DataField.
    template <typename W>
    W* control(W* w, const char* nombre, const char* dataField = nullptr, int indice = -1) {
        w->setObjectName(QString::fromLatin1(nombre));
        if (dataField) w->setProperty("DataField", QString::fromLatin1(dataField));
        if (indice >= 0) w->setProperty(rp::Utiles::kPropiedadIndice, indice);
        v.layout()->addWidget(w);
        return w;
    }

    VentanaPrueba() {
        v.setObjectName(QStringLiteral("frmPrueba"));
        // The layout installs itself on v; control() depends on v.layout() not being null.
        new QVBoxLayout(&v);
        codigo = control(new QLineEdit(&v), "txtfields", "Codigo", 0);  // the record's key: not kept
        nombre = control(new QLineEdit(&v), "txtfields", "Nombre", 1);
        notas = control(new QPlainTextEdit(&v), "txtNotas");
        // The check box and the radio button are children of the group box and not of the layout,
        // yet the expected rows list them, so the walk reaches nested controls.
        auto* marco = control(new QGroupBox(&v), "fraOpciones");
        activo = new QCheckBox(marco);
        activo->setObjectName(QStringLiteral("chkActivo"));
        activo->setProperty("DataField", QStringLiteral("ACTIVO"));
        // A tristate box lets PartiallyChecked be stored as 2.
        activo->setTristate(true);
        solo = new QRadioButton(marco);
        solo->setObjectName(QStringLiteral("optSolo"));
        // A lone auto-exclusive radio button cannot be unchecked with setChecked(false), so poner
        // could not clear it without this.
        solo->setAutoExclusive(false);
        lista = control(new QComboBox(&v), "cboLista");
        lista->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        datos = control(new QListWidget(&v), "lstDatos");
        // Each item's selection is independent; poner clears all of them and then selects one row.
        datos->setSelectionMode(QAbstractItemView::MultiSelection);
        datos->addItems({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
        columnas = control(new QTreeWidget(&v), "lvwColumnas");
        columnas->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descripcion")});
        // Section 1 keeps the width it is given instead of stretching to fill the header.
        columnas->header()->setStretchLastSection(false);
        control(new QSpinBox(&v), "spnCantidad");  // no kind the templates keep
        v.layout()->addWidget(new QLineEdit(&v));  // unnamed: cannot be found again
    }

    // Sets every control from one set of arguments. For example, ancho 80 gives column widths 80
    // and 160, and lugar (10,20) gives a 500x400 window at that point.
    void poner(const QString& texto, Qt::CheckState marca, bool opcion, int indice, int fila, int ancho, QPoint lugar) {
        codigo->setText(texto);
        nombre->setText(texto);
        notas->setPlainText(texto);
        activo->setCheckState(marca);
        solo->setChecked(opcion);
        lista->setCurrentIndex(indice);
        datos->clearSelection();
        datos->item(fila)->setSelected(true);
        columnas->header()->resizeSection(0, ancho);
        columnas->header()->resizeSection(1, ancho * 2);
        v.setGeometry(QRect(lugar, QSize(500, 400)));
    }

    // Everything a template brings back except codigo. The list rows become three digits, such as
    // "010" when only row 1 is selected, and the widths become "80 160".
    QStringList valores() const {
        return {nombre->text(),
                notas->toPlainText(),
                QString::number(activo->checkState()),
                QString::number(solo->isChecked()),
                QString::number(lista->currentIndex()),
                QString::number(datos->item(0)->isSelected()) + QString::number(datos->item(1)->isSelected()) +
                    QString::number(datos->item(2)->isSelected()),
                QString::number(columnas->header()->sectionSize(0)) + QLatin1Char(' ') +
                    QString::number(columnas->header()->sectionSize(1))};
    }
};

}  // namespace

// Adds nothing to BasePlantillas and runs on each engine that RP_EN_AMBOS_MOTORES names.
class ControlesGenericos : public BasePlantillas {};

TEST_P(ControlesGenericos, CadaTipoGuardaSusFilasYVuelve) {
    VentanaPrueba p;
    p.poner(QStringLiteral("Juan"), Qt::PartiallyChecked, true, 2, 1, 80, QPoint(10, 20));
    // An empty QString from GrabarConfigForm means the save worked.
    ASSERT_EQ(rp::templates::GrabarConfigForm(&p.v, {}), QString());

    // Without a suffix the rows belong to the session user and the window's place is kept.
    const QStringList esperadas = {
        "TextBox|txtfields|Text|Nombre|Juan",
        "TextBox|txtNotas|Text||Juan",
        "CheckBox|chkActivo|Value|ACTIVO|2",
        "OptionButton|optSolo|Value|optSolo|True",
        "ComboBox|cboLista|ListIndex||2",
        "ListBox|lstDatos|Selected|uno|False",
        "ListBox|lstDatos|Selected|dos|True",
        "ListBox|lstDatos|Selected|tres|False",
        "ListView|lvwColumnas|ColWidth|Codigo|80",
        "ListView|lvwColumnas|ColWidth|Descripcion|160",
        "ListView|lvwColumnas|ColPosition|Codigo|0",
        "ListView|lvwColumnas|ColPosition|Descripcion|1",
        "frmPrueba|frmPrueba|Top||20",
        "frmPrueba|frmPrueba|Left||10",
        "frmPrueba|frmPrueba|Width||500",
        "frmPrueba|frmPrueba|Height||400",
    };
    // Joined with line breaks so that a mismatch shows row by row.
    EXPECT_EQ(filas(QStringLiteral("frmPrueba")).join(QLatin1Char('\n')).toStdString(),
              esperadas.join(QLatin1Char('\n')).toStdString());
    // All 16 rows belong to DEMO, the session user set in SetUp.
    EXPECT_EQ(contar(QStringLiteral("USUARIO = 'DEMO'")), esperadas.size());

    const QStringList guardados = p.valores();
    // Every value is changed, and ASSERT_NE proves it, so that the apply below has something to
    // restore.
    p.poner(QStringLiteral("Otro"), Qt::Unchecked, false, 0, 0, 50, QPoint(200, 210));
    ASSERT_NE(p.valores(), guardados);
    rp::templates::AplicarConfigForm(&p.v, {});
    EXPECT_EQ(p.valores().join(QLatin1Char('|')).toStdString(), guardados.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(p.codigo->text(), QStringLiteral("Otro"));  // never stored
    // The window's kept Top and Left of 20 and 10 give back the position (10,20).
    EXPECT_EQ(p.v.pos(), QPoint(10, 20));

    // A kept place outside the screen comes back inside it.
    ejecutar(QStringLiteral("UPDATE TA_CONFIG_FORM SET VALOR = '-500' WHERE PROPIEDAD = 'Left'"));
    ejecutar(QStringLiteral("UPDATE TA_CONFIG_FORM SET VALOR = '99999' WHERE PROPIEDAD = 'Top'"));
    ejecutar(QStringLiteral("UPDATE TA_CONFIG_FORM SET VALOR = '99999' WHERE PROPIEDAD = 'Height'"));
    // Left -500 is left of the screen and Top 99999 is below it, so the window is moved to the
    // available area's top-left. Height 99999 is cut to the screen's height.
    rp::templates::AplicarConfigForm(&p.v, {});
    const QRect pantalla = p.v.screen()->availableGeometry();
    EXPECT_EQ(p.v.pos(), pantalla.topLeft());
    EXPECT_LE(p.v.height(), pantalla.height());
}

// The suffix "@frmPrueba@Uno" makes the key "frmPrueba@frmPrueba@Uno". The filter keeps only
// chkActivo, whose Checked state is stored as 1.
TEST_P(ControlesGenericos, ElFiltroLimitaAUnControl) {
    VentanaPrueba p;
    p.poner(QStringLiteral("Juan"), Qt::Checked, true, 2, 1, 80, QPoint(10, 20));
    ASSERT_EQ(rp::templates::GrabarConfigForm(&p.v, QStringLiteral("@frmPrueba@Uno"), QStringLiteral("chkActivo")),
              QString());
    EXPECT_EQ(filas(QStringLiteral("frmPrueba@frmPrueba@Uno")), QStringList{"CheckBox|chkActivo|Value|ACTIVO|1"});
    EXPECT_EQ(contar(QStringLiteral("USUARIO <> ''")), 0);  // a suffix with "@": shared rows

    p.poner(QStringLiteral("Otro"), Qt::Unchecked, false, 0, 0, 50, QPoint(10, 20));
    const QStringList cambiados = p.valores();
    // No row was stored for txtfields under this key, so applying with that filter changes
    // nothing.
    rp::templates::AplicarConfigForm(&p.v, QStringLiteral("@frmPrueba@Uno"), QStringLiteral("txtfields"));
    EXPECT_EQ(p.valores(), cambiados);
    // "CHKACTIVO" still matches chkActivo, so the filter ignores case. Only the check box comes
    // back, and nombre keeps "Otro".
    rp::templates::AplicarConfigForm(&p.v, QStringLiteral("@frmPrueba@Uno"), QStringLiteral("CHKACTIVO"));
    EXPECT_EQ(p.activo->checkState(), Qt::Checked);
    EXPECT_EQ(p.nombre->text(), QStringLiteral("Otro"));
}

RP_EN_AMBOS_MOTORES(ControlesGenericos);
