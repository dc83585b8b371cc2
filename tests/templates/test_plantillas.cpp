// Templates of the report window: save, apply and delete through the selector, on SQLite and
// PostgreSQL, with apostrophes, a failing save and two workstations saving at once.
#include "BasePlantillas.h"

#include "templates/TablaConfigForm.h"
#include "templates/ventana/Plantillas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <latch>
#include <thread>

namespace {

// Key of the template "Mensual": the window name twice and then the template name, joined by "@".
const QString kMensual = QStringLiteral("frmRp_Orvessa@frmRp_Orvessa@Mensual");

}  // namespace

class Plantillas : public BasePlantillas {
protected:
    // The template button is found by its object name "Plantilla".
    QToolButton* boton() { return w->findChild<QToolButton*>(QStringLiteral("Plantilla")); }

    // Triggers the first menu action whose text matches exactly and returns. When no item matches,
    // a nonfatal failure is recorded and the test goes on.
    void menu(const char* item) {
        for (QAction* a : boton()->menu()->actions())
            if (a->text() == QLatin1String(item)) return a->trigger();
        ADD_FAILURE() << "no menu item " << item;
    }

    // Sets the edit text instead of the index, so a name not yet in the list can be typed, as an
    // operator would.
    void elegir(const QString& nombre) { w->CboPlantilla->setEditText(nombre); }

    // Every value the window shows and the run reads.
    QStringList valores() const {
        // Each line pairs what a widget shows with what estado() holds. A value applied to only
        // one side makes the lists differ, for example "A-100=A-100" against "A-100=".
        const auto& e = w->estado();
        QStringList r;
        for (int i = 0; i < rp::report::EstadoOrvessa::CantidadCampos; ++i)
            r << w->txtfields[i]->text() + QLatin1Char('=') + e.txtfields[i].Text;
        // For each control, writes the widget's checked flag and then the state value, followed by
        // a blank.
        auto botones = [&r](const auto& controles, const auto& estado) {
            QString t;
            for (std::size_t k = 0; k < controles.size(); ++k)
                t += QStringLiteral("%1%2 ").arg(controles[k]->isChecked()).arg(estado[k]);
            r << t;
        };
        botones(w->OptTipo, e.OptTipo);
        botones(w->OptGrupo, e.OptGrupo);
        botones(w->OptOrden, e.OptOrden);
        botones(w->OptTipoMayor, e.OptTipoMayor);
        botones(w->ChkEstado, e.ChkEstado);
        r << e.frmGrupoTag << QStringLiteral("%1%2").arg(e.frmEstadoHabilitado).arg(e.FrmOrdenHabilitado);
        // One line per unit: the item's check state as a number, then its Marcado value.
        for (int k = 0; k < w->LstUNeg->count(); ++k)
            r << QStringLiteral("%1%2").arg(w->LstUNeg->item(k)->checkState()).arg(e.LstUNeg[k].Marcado);
        return r;
    }

    // tipo, grupo, orden and mayor each pick the one option to check in their group. estados lists
    // the ChkEstado boxes to check among the four, and unidades lists the units to check. Texts
    // fill the fields from index 0, so textos must not be longer than the number of fields.
    void ponerValores(const QStringList& textos, int tipo, int grupo, int orden, int mayor,
                      std::initializer_list<int> estados, std::initializer_list<int> unidades) {
        for (int i = 0; i < textos.size(); ++i) w->txtfields[i]->setText(textos[i]);
        w->OptTipo[tipo]->setChecked(true);
        w->OptGrupo[grupo]->setChecked(true);
        w->OptOrden[orden]->setChecked(true);
        w->OptTipoMayor[mayor]->setChecked(true);
        for (int k = 0; k < 4; ++k)
            w->ChkEstado[k]->setChecked(std::find(estados.begin(), estados.end(), k) != estados.end());
        for (int k = 0; k < w->LstUNeg->count(); ++k)
            w->LstUNeg->item(k)->setCheckState(
                std::find(unidades.begin(), unidades.end(), k) != unidades.end() ? Qt::Checked : Qt::Unchecked);
    }

    // One text per field, in field order. Index 2 is the field stored with DataField FECHA_DESDE.
    const QStringList textosMensual = {
        QStringLiteral("A-100"), QStringLiteral("A-900"), QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024"),
        QStringLiteral("12"),    QStringLiteral("40"),    QStringLiteral("PROV1"),      QStringLiteral("PROV9"),
        QStringLiteral("F1"),    QStringLiteral("F2"),    QStringLiteral("M1"),         QStringLiteral("M2"),
        QStringLiteral("15"),    QStringLiteral("2")};
};

TEST_P(Plantillas, GrabarCambiarTodoYAplicarDevuelveCadaValor) {
    abrir();
    // Nothing stored yet: only "General", and applying it changes nothing.
    EXPECT_EQ(listaSelector(), QStringList{QStringLiteral("General")});
    EXPECT_EQ(w->CboPlantilla->currentText(), QStringLiteral("General"));
    const QStringList iniciales = valores();
    // With "General" selected and nothing stored, the button changes no value.
    boton()->click();
    EXPECT_EQ(valores().join(QLatin1Char('\n')).toStdString(), iniciales.join(QLatin1Char('\n')).toStdString());

    // Option 1 of OptTipo, 2 of OptGrupo, 2 of OptOrden and 1 of OptTipoMayor; states 1 and 3
    // checked; units 0 and 2 checked.
    ponerValores(textosMensual, 1, 2, 2, 1, {1, 3}, {0, 2});
    const QStringList mensual = valores();
    elegir(QStringLiteral("Mensual"));
    menu("Grabar");
    EXPECT_TRUE(op->mostrados.empty());
    // Once a template is stored, "General" is no longer listed.
    EXPECT_EQ(listaSelector(), QStringList{QStringLiteral("Mensual")});
    EXPECT_EQ(w->CboPlantilla->currentText(), QStringLiteral("Mensual"));
    // Shared by every user: no owner.
    EXPECT_GT(contar(QStringLiteral("FORMULARIO = '%1' AND USUARIO = ''").arg(kMensual)), 30);
    EXPECT_EQ(contar(QStringLiteral("FORMULARIO = '%1' AND USUARIO <> ''").arg(kMensual)), 0);
    // Rows look like this: a text under its DataField, the chosen option under its index with
    // True, and a checked state box with 1.
    EXPECT_TRUE(filas(kMensual).contains(QStringLiteral("TextBox|txtfields|Text|FECHA_DESDE|01/05/2024")));
    EXPECT_TRUE(filas(kMensual).contains(QStringLiteral("OptionButton|OptTipo|Value|1|True")));
    EXPECT_TRUE(filas(kMensual).contains(QStringLiteral("CheckBox|ChkEstado|Value|3|1")));

    // Empty {} texts clear their fields, so the apply below must refill them.
    ponerValores({QStringLiteral("B"),
                  {},
                  QStringLiteral("02/02/2023"),
                  {},
                  {},
                  {},
                  {},
                  {},
                  {},
                  {},
                  {},
                  {},
                  QStringLiteral("3"),
                  {}},
                 0, 3, 1, 0, {0}, {1});
    ASSERT_NE(valores(), mensual);
    elegir(QStringLiteral("Mensual"));
    // Aplicar brings back both the widgets and estado(), as valores() compares both.
    menu("Aplicar");
    EXPECT_EQ(valores().join(QLatin1Char('\n')).toStdString(), mensual.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(w->CboPlantilla->currentText(), QStringLiteral("Mensual"));  // the selector is never applied

    // A fresh window starts from the initial values; the button brings the template back.
    abrir();
    EXPECT_EQ(valores().join(QLatin1Char('\n')).toStdString(), iniciales.join(QLatin1Char('\n')).toStdString());
    // The template is chosen by index, and the click at x = 4 falls on the button's main part,
    // which applies it instead of opening the menu.
    w->CboPlantilla->setCurrentIndex(w->CboPlantilla->findText(QStringLiteral("Mensual")));
    QTest::mouseClick(boton(), Qt::LeftButton, {}, QPoint(4, boton()->height() / 2));
    EXPECT_EQ(valores().join(QLatin1Char('\n')).toStdString(), mensual.join(QLatin1Char('\n')).toStdString());

    // The run reads what the template set.
    w->AccionBarra(QStringLiteral("PANTALLA"));
    EXPECT_TRUE(motor.ajustes.contains(QStringLiteral("ArchivoInforme=") + carpeta() +
                                       QStringLiteral("RP_Orvessa_Consolidado.rpt")));
}

// Apostrophes in the template name and in field values must survive both the save and the apply.
TEST_P(Plantillas, ApostrofeEnNombreYEnValorVuelveIgual) {
    abrir();
    w->txtfields[0]->setText(QStringLiteral("O'NEIL"));
    w->txtfields[6]->setText(QStringLiteral("D'ANGELO SA"));
    elegir(QStringLiteral("D'Angelo's"));
    menu("Grabar");
    EXPECT_TRUE(op->mostrados.empty());
    EXPECT_EQ(listaSelector(), QStringList{QStringLiteral("D'Angelo's")});

    abrir();
    // A fresh window starts empty, so the values below can only come from the template.
    EXPECT_EQ(w->txtfields[0]->text(), QString());
    elegir(QStringLiteral("D'Angelo's"));
    menu("Aplicar");
    EXPECT_EQ(w->txtfields[0]->text(), QStringLiteral("O'NEIL"));
    EXPECT_EQ(w->estado().txtfields[6].Text, QStringLiteral("D'ANGELO SA"));
}

TEST_P(Plantillas, EliminarSoloTrasConfirmar) {
    abrir();
    for (const char* nombre : {"Mensual", "Semanal l'Or"}) {
        elegir(QString::fromUtf8(nombre));
        menu("Grabar");
    }
    ASSERT_EQ(listaSelector().size(), 2);

    // The scripted operator answers No: the question is shown exactly once and the list keeps both
    // templates.
    op->respuestas = {rp::vbNo};
    elegir(QStringLiteral("Semanal l'Or"));
    menu("Eliminar");
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_EQ(op->mostrados[0].texto, QStringLiteral("Seguro desea borrar la plantilla Semanal l'Or"));
    EXPECT_EQ(op->mostrados[0].estilo, rp::vbYesNo + 256);  // No is the default answer, no icon
    EXPECT_EQ(op->mostrados[0].titulo, QStringLiteral("Aviso al Operador"));
    EXPECT_EQ(listaSelector().size(), 2);

    // Still on "Semanal l'Or", a Yes removes every row of that template. The selector then shows
    // "General", even though "Mensual" stays listed.
    op->respuestas = {rp::vbYes};
    menu("Eliminar");
    EXPECT_EQ(listaSelector(), QStringList{QStringLiteral("Mensual")});
    EXPECT_EQ(contar(QStringLiteral("FORMULARIO LIKE '%Semanal%'")), 0);
    EXPECT_EQ(w->CboPlantilla->currentText(), QStringLiteral("General"));

    // A name with a blank in front is deleted as it was saved and listed.
    elegir(QStringLiteral(" Mensual"));
    // " Mensual" with a leading blank is a separate template from "Mensual". Two Yes answers
    // delete both, which leaves the table empty.
    menu("Grabar");
    op->respuestas = {rp::vbYes, rp::vbYes};
    elegir(QStringLiteral(" Mensual"));
    menu("Eliminar");
    elegir(QStringLiteral("Mensual"));
    menu("Eliminar");
    EXPECT_EQ(listaSelector(), QStringList{QStringLiteral("General")});
    EXPECT_EQ(contar(QStringLiteral("1 = 1")), 0);
}

// A name of blanks counts as no name: each menu item only shows the information message and stores
// nothing.
TEST_P(Plantillas, SinNombreSoloPideElegirUna) {
    abrir();
    elegir(QStringLiteral("   "));
    for (const char* item : {"Grabar", "Aplicar", "Eliminar"}) menu(item);
    ASSERT_EQ(op->mostrados.size(), 3u);
    for (const auto& m : op->mostrados) {
        EXPECT_EQ(m.texto, QStringLiteral("Debe seleccionar una plantilla"));
        EXPECT_EQ(m.estilo, rp::vbInformation);
        EXPECT_EQ(m.titulo, QStringLiteral("Aviso al Operador"));
    }
    // The button shows no message for a blank name; the count stays 3.
    boton()->click();
    EXPECT_EQ(op->mostrados.size(), 3u);
    EXPECT_EQ(contar(QStringLiteral("1 = 1")), 0);
}

TEST_P(Plantillas, GrabacionQueFallaDejaLaPlantillaAnteriorEntera) {
    abrir();
    w->txtfields[0]->setText(QStringLiteral("ANTES"));
    elegir(QStringLiteral("Mensual"));
    menu("Grabar");
    const QStringList antes = filas(kMensual);
    ASSERT_FALSE(antes.isEmpty());

    // The database refuses one row half-way through the save.
    if (GetParam() == prueba::Motor::Postgres) {
        // On PostgreSQL, a trigger function raises on the value "falla", so the insert of the row
        // carrying txtfields[6] fails after the earlier rows of the save.
        ejecutarNativo(
            QStringLiteral("CREATE FUNCTION rechazar() RETURNS trigger AS $$ BEGIN "
                           "IF NEW.valor = 'falla' THEN RAISE EXCEPTION 'valor rechazado'; END IF; "
                           "RETURN NEW; END $$ LANGUAGE plpgsql"));
        ejecutarNativo(
            QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON ta_config_form FOR EACH ROW "
                           "EXECUTE FUNCTION rechazar()"));
    } else {
        // SQLite does the same through a trigger that calls RAISE(ABORT).
        ejecutarNativo(
            QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON TA_CONFIG_FORM "
                           "WHEN NEW.VALOR = 'falla' BEGIN SELECT RAISE(ABORT, 'valor rechazado'); END"));
    }
    w->txtfields[0]->setText(QStringLiteral("DESPUES"));
    w->txtfields[6]->setText(QStringLiteral("falla"));
    menu("Grabar");
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_TRUE(op->mostrados[0].texto.startsWith(QStringLiteral("No se pudo grabar la plantilla Mensual.")))
        << op->mostrados[0].texto.toStdString();
    EXPECT_EQ(op->mostrados[0].estilo, rp::vbCritical);
    // Equal rows mean the rows written before the refused one were not kept.
    EXPECT_EQ(filas(kMensual), antes);
    EXPECT_EQ(listaSelector(), QStringList{QStringLiteral("Mensual")});

    // The session is usable afterwards: the next save works.
    w->txtfields[6]->clear();
    // No second message appears, since the count is still the one from the failed save.
    menu("Grabar");
    EXPECT_EQ(op->mostrados.size(), 1u);
    EXPECT_TRUE(filas(kMensual).contains(QStringLiteral("TextBox|txtfields|Text|ARTICULO_DESDE|DESPUES")));
}

TEST_P(Plantillas, DosEstacionesGrabandoALaVezDejanUnaPlantillaEntera) {
    auto& principal = rp::db::DB_Dll::principal();
    // A second DB_Dll with the main session's server, database and login opens its own connection,
    // so the two saves below run on separate connections.
    rp::db::DB_Dll otra;  // the second workstation
    otra.gServidor = principal.gServidor;
    otra.gDBName = principal.gDBName;
    otra.gUsuario = principal.gUsuario;
    otra.gUserPassWord = principal.gUserPassWord;
    otra.OpenServerADODB(false, 3, {}, false, false);
    ASSERT_TRUE(otra.gOpenFlag);

    // Forty rows CAMPO0 to CAMPO39 whose values are the mark plus the index, for example "A0" to
    // "A39".
    auto juego = [](const QString& marca) {
        std::vector<rp::templates::FilaConfig> f;
        for (int i = 0; i < 40; ++i)
            f.push_back({QStringLiteral("TextBox"), QStringLiteral("txtfields"), QStringLiteral("Text"),
                         QStringLiteral("CAMPO%1").arg(i), marca + QString::number(i)});
        return f;
    };
    const auto filasA = juego(QStringLiteral("A")), filasB = juego(QStringLiteral("B"));
    // Eight rounds. In each, the latch of 2 holds each thread until both have arrived, so both
    // saves start together.
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        QString errorA, errorB;
        std::latch salida(2);
        std::thread a([&] {
            salida.arrive_and_wait();
            errorA = rp::templates::GrabarFilasConfig(kMensual, {}, {}, filasA, &principal);
        });
        std::thread b([&] {
            salida.arrive_and_wait();
            errorB = rp::templates::GrabarFilasConfig(kMensual, {}, {}, filasB, &otra);
        });
        a.join();
        b.join();
        ASSERT_EQ(errorA, QString()) << vuelta;
        ASSERT_EQ(errorB, QString()) << vuelta;
        const QStringList guardadas = filas(kMensual);
        // Exactly 40 rows: two saves neither added up to 80 rows nor mixed.
        ASSERT_EQ(guardadas.size(), 40) << vuelta;
        // The first letter of the first row's value tells which save was kept. Every row must
        // carry that same letter, for example "A7" for CAMPO7.
        const QString primera = guardadas.first().section(QLatin1Char('|'), 4).left(1);
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(guardadas[i].toStdString(),
                      QStringLiteral("TextBox|txtfields|Text|CAMPO%1|%2%3").arg(i).arg(primera).arg(i).toStdString())
                << vuelta;
    }
}

RP_EN_AMBOS_MOTORES(Plantillas);

TEST_P(Plantillas, SelectorDesdeElTeclado) {
    abrir();
    w->txtfields[0]->setText(QStringLiteral("T1"));
    elegir(QStringLiteral("Teclado"));
    menu("Grabar");
    w->txtfields[0]->clear();

    // Enter in the combo applies the template named.
    QTest::keyClick(w->CboPlantilla->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w->txtfields[0]->text(), QStringLiteral("T1"));

    // Tab from the combo reaches the button; the down arrow opens its menu.
    w->CboPlantilla->setFocus();
    // Tab from the combo must land on the template button.
    QTest::keyClick(w->CboPlantilla, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), boton());
    bool abierto = false;
    // The menu opened by the down arrow can block keyClick in its own event loop. This zero timer
    // runs inside that loop, records whether the menu is visible and closes it, so keyClick
    // returns.
    QTimer::singleShot(0, [&] {
        abierto = boton()->menu()->isVisible();
        boton()->menu()->close();
    });
    QTest::keyClick(boton(), Qt::Key_Down);
    // Lets the timer run if keyClick returned without blocking, so abierto is set before it is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(abierto);
}
