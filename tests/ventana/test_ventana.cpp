// The report window's controls, unit list, toolbar actions, runs and kept state, on real widgets.
#include "VentanaDePrueba.h"

#include "report/ventana/AplicarEstiloVentana.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QToolButton>

namespace {

// Expected control: its control name, the caption of its label, its maximum length and its text at
// open.
struct CampoEsperado {
    const char* nombre;
    const char* etiqueta;
    int largo;
    const char* texto;
};

// Entry i must be the control with index i, shown in lblTitulos[i] and txtfields[i]; the loops
// below rely on its 14 entries.
const CampoEsperado kCampos[] = {
    {"ARTICULO_DESDE", "Articulo", 25, ""},  {"ARTICULO_Hasta", "Hasta", 25, ""},
    {"FECHA_DESDE", "Fecha", 10, ""},        {"FECHA_Hasta", "Hasta", 10, ""},
    {"RUBRO_DESDE", "Rubro", 4, ""},         {"RUBRO_Hasta", "Hasta", 4, ""},
    {"PROVEEDOR_DESDE", "Proveedor", 15, ""}, {"PROVEEDOR_HASTA", "Hasta", 15, ""},
    {"FLIA_DESDE", "Familia", 15, ""},       {"FLIA_HASTA", "Hasta", 15, ""},
    {"Marca_DESDE", "Marca", 15, ""},        {"Marca_HASTA", "Hasta", 15, ""},
    {"FaltanteMayorA", "Faltante >", 15, "0"},
    {"UNEGOCIO_DESTINO", "Unidad de Negocio Destino  (Preparador)", 4, ""},
};

// Clicks a radio button on its indicator (a wide button does not react right of its caption).
void pulsar(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// Passes a typed date through FechaFormula, so the expected selection formula holds dates in
// whatever form that function gives.
QString fecha(const char* f) { return rp::Utiles::instancia().FechaFormula(QString::fromLatin1(f)); }

}  // namespace

TEST_F(VentanaDePrueba, ControlesAlAbrir)
{
    {
        // A form loaded on its own, apart from the fixture's window; the inner block destroys it
        // before abrir runs.
        rp::report::frmRp_Orvessa cargada;
        cargada.Cargar();
        EXPECT_FALSE(cargada.TBarRep1->ConsultaHabilitada());  // until a field with a lookup has the focus
    }
    abrir();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reporte de Faltantes de Mercaderia"));
    // 14 is the number of entries in kCampos.
    for (int i = 0; i < 14; ++i) {
        const auto& c = kCampos[i];
        SCOPED_TRACE(c.nombre);
        // IndiceControl maps a control name to its position, so the name order in kCampos is the
        // index order.
        EXPECT_EQ(w->estado().IndiceControl(QString::fromLatin1(c.nombre)), i);
        EXPECT_EQ(w->lblTitulos[i]->text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(w->txtfields[i]->maxLength(), c.largo);
        EXPECT_EQ(w->txtfields[i]->text(), QString::fromLatin1(c.texto));
        // All 14 filter fields are shown at open; none is hidden by default.
        EXPECT_TRUE(w->txtfields[i]->isVisible());
    }
    const std::pair<QGroupBox*, const char*> marcos[] = {
        {w->Frame1, "Tipo de Reporte"},  {w->FrmParam, "Filtros"},   {w->frmGrupo, "Agrupamiento"},
        {w->Frame2, "Filtro por Faltante"}, {w->frmUnidadesNegocio, "Unidades de Negocio Origen"},
        {w->frmEstado, "Estado"},        {w->FrmOrden, "Orden"},
    };
    for (const auto& [m, titulo] : marcos)
        EXPECT_EQ(m->title(), QString::fromLatin1(titulo));
    // The state, order and first type controls exist but start hidden;
    // ControlesOcultosCuentanEnLaCorrida shows that hidden states still reach a run.
    EXPECT_FALSE(w->frmEstado->isVisible());
    EXPECT_FALSE(w->FrmOrden->isVisible());
    EXPECT_FALSE(w->OptTipo[0]->isVisible());
    // Either outcome is accepted: the template frame shown, or at least given a layout.
    EXPECT_TRUE(w->FrmPlantilla->isVisible() || w->FrmPlantilla->layout());
    // The "&" makes C the button's keyboard mnemonic.
    EXPECT_EQ(w->OptTipo[1]->text(), QStringLiteral("&Consolidado de Artículos"));
    // The third report type is the one checked at open, and the first option of each other group.
    EXPECT_TRUE(w->OptTipo[2]->isChecked());
    EXPECT_TRUE(w->OptGrupo[0]->isChecked());
    EXPECT_TRUE(w->OptOrden[0]->isChecked());
    EXPECT_TRUE(w->OptTipoMayor[0]->isChecked());
    for (auto* chk : w->ChkEstado)
        EXPECT_FALSE(chk->isChecked());
    EXPECT_TRUE(w->estado().frmGrupoTag.isEmpty());
    // At open the view name is Vt_pedidosreposicion although OptTipo[2] is checked; clicking
    // OptTipo[2] after OptTipo[1] gives Vt_orvessa.
    EXPECT_EQ(w->estado().VistaReporte, QStringLiteral("Vt_pedidosreposicion"));
    EXPECT_FALSE(w->windowIcon().isNull());
}

TEST_F(VentanaDePrueba, OrdenDeTabulacion)
{
    abrir();
    todosLosFiltros();
    w->txtfields[0]->setFocus();
    // Tab from field 0 must reach fields 1 to 11 in order, one per key press.
    for (int i = 1; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w->txtfields[i]) << i;
    }
    // The shortage figure comes before the destination unit; both after field 11.
    QList<QWidget*> cadena;
    // Walks the focus chain from the widget after field 11 until it comes back to field 11, so
    // every widget in the chain is listed once.
    for (QWidget* x = w->txtfields[11]->nextInFocusChain(); x != w->txtfields[11]; x = x->nextInFocusChain())
        cadena << x;
    // Field 12 comes before field 13, then the unit list, and only after that does the chain wrap
    // round to field 0.
    EXPECT_LT(cadena.indexOf(w->txtfields[12]), cadena.indexOf(w->txtfields[13]));
    EXPECT_LT(cadena.indexOf(w->txtfields[13]), cadena.indexOf(w->LstUNeg));
    EXPECT_LT(cadena.indexOf(w->LstUNeg), cadena.indexOf(w->txtfields[0]));
}

TEST_F(VentanaDePrueba, ListaDeUnidades)
{
    // Three units are seeded before the window opens, so the list is filled on load.
    unidades({{"1", "Casa Central"}, {"3", "Deposito"}, {"12", "Sucursal Norte"}});
    abrir();
    ASSERT_EQ(w->LstUNeg->count(), 3);
    // The code is right-aligned to four characters, then "    -    ", then the name: code "1"
    // gives "   1    -    Casa Central".
    EXPECT_EQ(w->LstUNeg->item(0)->text(), QStringLiteral("   1    -    Casa Central"));
    // Sorted by code as text, so "12" comes between "1" and "3"; the padded strings would put "
    // 12" last.
    EXPECT_EQ(w->LstUNeg->item(1)->text(), QStringLiteral("  12    -    Sucursal Norte"));  // text order
    // The frame shows when there is more than one unit; with one unit it hides.
    EXPECT_TRUE(w->frmUnidadesNegocio->isVisible());

    // From the keyboard: Space checks the current unit.
    w->LstUNeg->setFocus();
    w->LstUNeg->setCurrentRow(1);
    // Space toggles the check of the current row, and the window's state follows the item.
    QTest::keyClick(w->LstUNeg, Qt::Key_Space);
    EXPECT_TRUE(w->estado().LstUNeg[1].Marcado);

    // Clearing first and then checking all proves cmdTodo checks every unit, whatever was checked
    // before.
    QTest::mouseClick(w->cmdNada, Qt::LeftButton);
    QTest::mouseClick(w->cmdTodo, Qt::LeftButton);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(w->LstUNeg->item(k)->checkState(), Qt::Checked);
        EXPECT_TRUE(w->estado().LstUNeg[k].Marcado);
    }
    // Neither button moves the current row.
    EXPECT_EQ(w->LstUNeg->currentRow(), 1);
    QTest::mouseClick(w->cmdNada, Qt::LeftButton);
    EXPECT_FALSE(w->estado().LstUNeg[2].Marcado);
    EXPECT_EQ(w->LstUNeg->currentRow(), 1);
}

TEST_F(VentanaDePrueba, UnaSolaUnidadQuedaMarcadaYOculta)
{
    unidades({{"7", "Unica"}});
    abrir();
    // With one unit the frame is hidden and that unit is checked at open.
    EXPECT_FALSE(w->frmUnidadesNegocio->isVisible());
    EXPECT_EQ(w->LstUNeg->item(0)->checkState(), Qt::Checked);
    QTest::keyClick(w->txtfields[0], Qt::Key_F5);
    // F5 in a filter field runs the report; the unit clause holds the only unit, its code padded
    // to four characters ("7" gives "   7").
    EXPECT_TRUE(ajuste("FormulaSeleccion=").endsWith(" AND ({Vt_pedidosreposicion.UNEGOCIO} = '   7' ) "));
}

TEST_F(VentanaDePrueba, SinUnidadesNiTablaLaListaQuedaVacia)
{
    // Without the units table the window still opens, with an empty list.
    ejecutar(QStringLiteral("DROP TABLE V_TA_UNIDADNEGOCIO"));
    abrir();
    EXPECT_EQ(w->LstUNeg->count(), 0);
    // An empty list still shows the frame, since it is not the one-unit case.
    EXPECT_TRUE(w->frmUnidadesNegocio->isVisible());
    QTest::keyClick(w->txtfields[0], Qt::Key_F5);
    // With no unit checked no unit clause is added; only the cuenta clause is left.
    EXPECT_EQ(ajuste("FormulaSeleccion="), QStringLiteral(" {Vt_pedidosreposicion.cuenta}='1101'"));
}

TEST_F(VentanaDePrueba, PantallaLlevaLoTipeadoAlMotor)
{
    unidades({{"1", "Casa Central"}, {"2", "Deposito"}, {"3", "Sucursal"}});
    abrir();
    escribir("FECHA_DESDE", QStringLiteral("01/05/2024"));
    // Return in a field does not run the report; only the F5 below does.
    QTest::keyClick(campo("FECHA_DESDE"), Qt::Key_Return);
    // Selecting all first makes the typed date replace any text in the field.
    campo("FECHA_Hasta")->selectAll();
    QTest::keyClicks(campo("FECHA_Hasta"), QStringLiteral("31/05/2024"));
    // A single destination value gives both a lower and an upper bound below, each padded to four
    // characters.
    escribir("UNEGOCIO_DESTINO", QStringLiteral("7"));
    w->LstUNeg->item(0)->setCheckState(Qt::Checked);
    w->LstUNeg->item(2)->setCheckState(Qt::Checked);
    // Set to -1 so the check below proves the run itself chose the screen destination.
    rp::DestinoReporte::instancia().Destino = -1;

    QTest::keyClick(campo("UNEGOCIO_DESTINO"), Qt::Key_F5);

    EXPECT_EQ(rp::DestinoReporte::instancia().Destino, rp::DestinoReporte::instancia().ValorPantalla);
    // Filled clauses follow field order, each range gives ">=" and "<=", and the checked units 1
    // and 3 are joined with OR inside parentheses.
    EXPECT_EQ(ajuste("FormulaSeleccion="),
              "{Vt_pedidosreposicion.Fecha} >= " + fecha("01/05/2024") + "  AND {Vt_pedidosreposicion.Fecha} <= " +
                  fecha("31/05/2024") +
                  "  AND {Vt_pedidosreposicion.UNEGOCIO_DESTINO} >= '   7'  AND "
                  "{Vt_pedidosreposicion.UNEGOCIO_DESTINO} <= '   7' "
                  " AND {Vt_pedidosreposicion.cuenta}='1101'"
                  " AND ({Vt_pedidosreposicion.UNEGOCIO} = '   1'  OR {Vt_pedidosreposicion.UNEGOCIO} = '   3' ) ");
    // The parameter text joins each label and value with no separator between pairs.
    EXPECT_EQ(ajuste("FormulaInforme(3)="),
              QStringLiteral("Parametros = 'Fecha D: 01/05/2024Fecha H: 31/05/2024U.Neg.Destino: 7'"));
    EXPECT_EQ(ajuste("FormulaInforme(0)="), QStringLiteral("Nombreempresa = 'Orvessa S.A.'"));
    // With no state box checked all four state names are listed; with some checked only those are
    // (see the test below).
    EXPECT_EQ(ajuste("FormulaInforme(7)="), QStringLiteral("ESTADOS = 'Pendiente,Finalizada,Anulada,Preparada'"));
    EXPECT_EQ(ajuste("CampoOrden(0)="), QStringLiteral("+{Vt_pedidosreposicion.Fecha}"));
    // The summary type uses the Resumido report file from the fixture's folder.
    EXPECT_EQ(ajuste("ArchivoInforme="), carpeta() + QStringLiteral("RP_Orvessa_Resumido.rpt"));
    // One F5 press gives exactly one run.
    EXPECT_EQ(ajustes("Opcion17=").size(), 1);
    // A run that works shows no message to the operator.
    EXPECT_TRUE(op->mostrados.empty());
}

TEST_F(VentanaDePrueba, AccionesDeLaBarra)
{
    abrir();
    auto& destino = rp::DestinoReporte::instancia();
    // Keys are accepted in any letter case: "impresora", "Pantalla" and "PANTALLA" all act.
    w->AccionBarra(QStringLiteral("impresora"));
    EXPECT_EQ(destino.Destino, destino.ValorImpresora);
    w->AccionBarra(QStringLiteral("Pantalla"));
    EXPECT_EQ(destino.Destino, destino.ValorPantalla);
    // Each of the two actions above ran the report once.
    EXPECT_EQ(ajustes("Opcion17=").size(), 2);
    // An unknown key does nothing, and no run is added.
    w->AccionBarra(QStringLiteral("OTRA"));
    EXPECT_EQ(ajustes("Opcion17=").size(), 2);

    // A held key runs once: its repeats are dropped.
    QKeyEvent repetida(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(w->txtfields[0], &repetida);
    EXPECT_EQ(ajustes("Opcion17=").size(), 2);

    // The printer button does what its key does.
    w->TBarRep1->Accion(QStringLiteral("IMPRESORA"))->trigger();
    EXPECT_EQ(ajustes("Opcion17=").size(), 3);

    // Without an engine the run says so and nothing else happens.
    w->setMotor(nullptr);
    w->AccionBarra(QStringLiteral("PANTALLA"));
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_EQ(op->mostrados[0].estilo, rp::vbCritical);

    // Escape in a filter field closes the window.
    QTest::keyClick(w->txtfields[0], Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(VentanaDePrueba, ControlesOcultosCuentanEnLaCorrida)
{
    abrir();
    // Hidden states still reach the run (as a template would set them).
    w->ChkEstado[3]->setChecked(true);
    w->ChkEstado[0]->setChecked(true);
    w->AccionBarra(QStringLiteral("PANTALLA"));
    EXPECT_EQ(ajuste("FormulaInforme(7)="), QStringLiteral("ESTADOS = 'Pendiente,Preparada'"));

    // The consolidated type disables the hidden frames; the visible summary type leaves them so.
    pulsar(w->OptTipo[1]);
    EXPECT_FALSE(w->frmEstado->isEnabled());
    EXPECT_FALSE(w->FrmOrden->isEnabled());
    pulsar(w->OptGrupo[1]);
    // The group choice is kept in the frame's Tag property as the text from TagOptGrupo.
    EXPECT_EQ(w->frmGrupo->property("Tag").toString(), rp::report::EstadoOrvessa::TagOptGrupo[1]);
    w->AccionBarra(QStringLiteral("PANTALLA"));
    EXPECT_EQ(ajuste("ArchivoInforme="), carpeta() + QStringLiteral("RP_Orvessa_Consolidado.rpt"));
    // For the consolidated type, FormulaInforme(7) holds the group instead of the state list.
    EXPECT_EQ(ajuste("FormulaInforme(7)="), "GRUPO=" + rp::report::EstadoOrvessa::TagOptGrupo[1]);
    EXPECT_EQ(ajuste("FormulaInforme(8)="), QStringLiteral("MostrarMayor=0"));
    // The consolidated type sends no sort field.
    EXPECT_EQ(ajuste("CampoOrden(0)="), QString());
    pulsar(w->OptTipo[2]);
    EXPECT_FALSE(w->frmEstado->isEnabled());
    // Clicking the type also changes the view the run reads.
    EXPECT_EQ(w->estado().VistaReporte, QStringLiteral("Vt_orvessa"));
}

TEST_F(VentanaDePrueba, UnInicioNuevoVuelveALosValoresInicialesYConservaElLugar)
{
    unidades({{"1", "Casa Central"}, {"2", "Deposito"}});
    abrir();
    // A known position and the smallest size, so the restored geometry can be compared exactly.
    w->setGeometry(QRect(QPoint(30, 40), w->minimumSizeHint()));
    pulsar(w->OptTipo[1]);
    escribir("ARTICULO_DESDE", QStringLiteral("A1"));
    escribir("FECHA_DESDE", QStringLiteral("01/05/2024"));
    escribir("FaltanteMayorA", QStringLiteral("15"));
    pulsar(w->OptGrupo[2]);
    pulsar(w->OptTipoMayor[1]);
    w->ChkEstado[2]->setChecked(true);
    w->LstUNeg->item(1)->setCheckState(Qt::Checked);
    w->AccionBarra(QStringLiteral("PANTALLA"));
    // The run must have happened, so the reset below follows a real use of every control.
    ASSERT_FALSE(motor.ajustes.isEmpty());
    w->AccionBarra(QStringLiteral("CERRAR"));
    // Taken after CERRAR, so this is the geometry the window had when it closed.
    const QRect antes = w->geometry();

    abrir();
    // Only the place is kept between openings; every value below is back to its value at open.
    EXPECT_EQ(w->geometry(), antes);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(w->txtfields[i]->text(), QString::fromLatin1(kCampos[i].texto)) << kCampos[i].nombre;
    EXPECT_TRUE(w->OptTipo[2]->isChecked());
    EXPECT_TRUE(w->OptGrupo[0]->isChecked());
    EXPECT_TRUE(w->estado().frmGrupoTag.isEmpty());
    EXPECT_TRUE(w->OptOrden[0]->isChecked());
    EXPECT_TRUE(w->OptTipoMayor[0]->isChecked());
    // Four unchecked states.
    EXPECT_EQ(w->estado().ChkEstado, (std::array<bool, 4>{}));
    EXPECT_TRUE(w->frmEstado->isEnabled());
    for (int k = 0; k < w->LstUNeg->count(); ++k)
        EXPECT_EQ(w->LstUNeg->item(k)->checkState(), Qt::Unchecked);
    // The template box is back on "General".
    EXPECT_EQ(w->CboPlantilla->currentText(), QStringLiteral("General"));
}

TEST_F(VentanaDePrueba, EstiloDeBarraSegunLaSesion)
{
    // The setting is read when the window opens, so it is set before abrir.
    rp::startup::ModGlobal().EstiloBarras = 0;
    abrir();
    EXPECT_EQ(w->TBarRep1->StyleBar(), 0);
    QList<QToolButton*> botones;
    // The four toolbar keys, whose buttons are looked up through their actions.
    for (const char* clave : {"PANTALLA", "IMPRESORA", "CONSULTAR", "CERRAR"})
        botones << qobject_cast<QToolButton*>(
            w->TBarRep1->widgetForAction(w->TBarRep1->Accion(QString::fromLatin1(clave))));
    for (auto* b : botones) {
        ASSERT_NE(b, nullptr);
        // Style 0 gives raised buttons, without auto-raise.
        EXPECT_FALSE(b->autoRaise());
    }
    rp::startup::ModGlobal().EstiloBarras = 1;
    // Applying the style again to an open window updates its toolbar, with no need to reopen it.
    rp::startup::AplicarEstiloVentana(w.get());
    EXPECT_EQ(w->TBarRep1->StyleBar(), 1);
    EXPECT_TRUE(botones.first()->autoRaise());
}

TEST_F(VentanaDePrueba, LugarGuardadoFueraDePantallaVuelveEntero)
{
    struct Caso {
        const char* nombre;
        QRect guardado;
    };
    const Caso casos[] = {
        {"arriba a la izquierda", QRect(-5000, -4000, 99999, 99999)},
        {"barra de titulo sobre el borde", QRect(20, 0, 400, 300)},
        {"debajo de la pantalla", QRect(10, 5000, 400, 300)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Removing the file makes each case start from only the keys written below.
        QFile::remove(rp::Utiles::instancia().ArchivoVentanas);
        {
            // A file of an earlier version: the rectangle, and the last values it used to keep.
            QSettings s(rp::Utiles::instancia().ArchivoVentanas, QSettings::IniFormat);
            s.setValue(QStringLiteral("Ventanas/frmRp_Orvessa"), c.guardado);
            // Type and field values from the file are ignored: the window still opens on its
            // initial values.
            s.setValue(QStringLiteral("Valores/frmRp_Orvessa/OptTipo"), 1);
            s.setValue(QStringLiteral("Valores/frmRp_Orvessa/Campo_FECHA_DESDE"), QStringLiteral("01/05/2024"));
        }
        abrir();
        EXPECT_TRUE(w->OptTipo[2]->isChecked());
        EXPECT_EQ(campo("FECHA_DESDE")->text(), QString());
        const QRect pantalla = w->screen()->availableGeometry();
        // Each stored rectangle, even one far off screen or larger than it, ends with the whole
        // frame inside the available area.
        EXPECT_TRUE(pantalla.contains(w->frameGeometry()))
            << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->width() << "x" << w->height();
        // Before the system's frame is known, the title bar's height is left free above.
        EXPECT_GT(w->geometry().top(), pantalla.top());
    }
}
