// Field entry on the real window: Enter and down-arrow validation, the from-to copy, date checks,
// focus colours and the lookups.
#include "VentanaDePrueba.h"

using rp::report::frmRp_Orvessa;

namespace {

// One from/to pair and the text typed into the from-field.
struct CasoCopia {
    const char* desde;
    const char* hasta;
    const char* texto;
};

// One range of each kind, a date included, each expected to copy on Enter.
const CasoCopia kCopias[] = {
    {"ARTICULO_DESDE", "ARTICULO_Hasta", "A1"},
    {"FECHA_DESDE", "FECHA_Hasta", "01/05/2024"},
    {"RUBRO_DESDE", "RUBRO_Hasta", "12"},
    {"PROVEEDOR_DESDE", "PROVEEDOR_HASTA", "100"},
    {"Marca_DESDE", "Marca_HASTA", "MK"},
};

struct CasoFecha {
    const char* nombre;
    const char* desde;
    const char* hasta;
    const char* enter;    // field where Enter is pressed
    const char* mensaje;  // empty: valid
};

// Examples: "31/02/2024" is no real date and fails on its own. "30/04/2024" after a from of
// "01/05/2024" fails as a range. An unreadable from of "abc" puts no bound on a valid to-date. An
// empty to-date is accepted.
const CasoFecha kFechas[] = {
    {"desde no es fecha", "31/02/2024", "", "FECHA_DESDE", "La fecha ingresada no es correcta!!"},
    {"desde valida", "01/05/2024", "", "FECHA_DESDE", ""},
    {"hasta anterior", "01/05/2024", "30/04/2024", "FECHA_Hasta", "Fecha Desde Mayor que Hasta!!"},
    {"mismas fechas", "01/05/2024", "01/05/2024", "FECHA_Hasta", ""},
    {"hasta sin desde", "", "15/05/2024", "FECHA_Hasta", ""},
    {"hasta no es fecha", "", "15/13/2024", "FECHA_Hasta", "La fecha ingresada no es correcta!!"},
    {"desde ilegible no acota", "abc", "15/05/2024", "FECHA_Hasta", ""},
    {"hasta vacio", "01/05/2024", "", "FECHA_Hasta", ""},
};

}  // namespace

// For each pair, Enter in the from-field copies its text into the to-field, selects all of it,
// moves the focus there and stores it in the window state, with no message shown.
TEST_F(VentanaDePrueba, EnterEnUnDesdeCopiaAlHastaYSigue)
{
    abrir();
    todosLosFiltros();
    for (const auto& c : kCopias) {
        SCOPED_TRACE(c.desde);
        // The to-field is cleared first, so a match proves the copy and not leftover text.
        campo(c.hasta)->clear();
        escribir(c.desde, QString::fromLatin1(c.texto));
        QTest::keyClick(campo(c.desde), Qt::Key_Return);
        QLineEdit* hasta = campo(c.hasta);
        EXPECT_EQ(hasta->text(), QString::fromLatin1(c.texto));
        EXPECT_EQ(hasta->selectedText(), hasta->text());
        EXPECT_TRUE(hasta->hasFocus());
        EXPECT_EQ(w->estado().Texto(QString::fromLatin1(c.hasta)), QString::fromLatin1(c.texto));
    }
    EXPECT_TRUE(op->mostrados.empty());
}

// Down arrow validates and moves on like Enter but never copies. An invalid date keeps the focus
// and shows one message.
TEST_F(VentanaDePrueba, FlechaAbajoValidaPeroNoCopia)
{
    abrir();
    todosLosFiltros();
    escribir("ARTICULO_DESDE", QStringLiteral("A1"));
    QTest::keyClick(campo("ARTICULO_DESDE"), Qt::Key_Down);
    EXPECT_TRUE(campo("ARTICULO_Hasta")->hasFocus());
    EXPECT_TRUE(campo("ARTICULO_Hasta")->text().isEmpty());

    escribir("FECHA_DESDE", QStringLiteral("99/99/99"));
    QTest::keyClick(campo("FECHA_DESDE"), Qt::Key_Down);
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_TRUE(campo("FECHA_DESDE")->hasFocus());
    EXPECT_TRUE(campo("FECHA_Hasta")->text().isEmpty());

    // Enter on the same text fails the same way, yet the copy still follows the key.
    QTest::keyClick(campo("FECHA_DESDE"), Qt::Key_Return);
    ASSERT_EQ(op->mostrados.size(), 2u);
    EXPECT_TRUE(campo("FECHA_DESDE")->hasFocus());
    EXPECT_EQ(campo("FECHA_Hasta")->text(), QStringLiteral("99/99/99"));
}

// Texts are set with setText, bypassing typing, and Enter is pressed in the field each case names.
// The message list is cleared per case, so each case is judged alone.
TEST_F(VentanaDePrueba, ChequeoDeFechasAlPulsarEnter)
{
    abrir();
    for (const auto& c : kFechas) {
        SCOPED_TRACE(c.nombre);
        op->mostrados.clear();
        campo("FECHA_DESDE")->setText(QString::fromLatin1(c.desde));
        campo("FECHA_Hasta")->setText(QString::fromLatin1(c.hasta));
        QLineEdit* f = campo(c.enter);
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Return);
        const QString mensaje = QString::fromLatin1(c.mensaje);
        if (mensaje.isEmpty()) {
            EXPECT_TRUE(op->mostrados.empty());
            EXPECT_FALSE(w->estado().ErrorValidacion);
            // On success the focus moves on, so the field no longer has it.
            EXPECT_FALSE(f->hasFocus());
        } else {
            ASSERT_EQ(op->mostrados.size(), 1u);
            EXPECT_EQ(op->mostrados[0].texto, mensaje);
            EXPECT_EQ(op->mostrados[0].titulo, QStringLiteral("Aviso al operador..."));
            EXPECT_EQ(op->mostrados[0].estilo, rp::vbInformation);
            EXPECT_TRUE(w->estado().ErrorValidacion);
            // On failure the focus stays on the field that was checked.
            EXPECT_TRUE(f->hasFocus());
        }
    }
}

// Tab moves the focus without validating: no message, and the unreadable text is kept in the state
// as typed.
TEST_F(VentanaDePrueba, SalirConTabNoValida)
{
    abrir();
    escribir("FECHA_DESDE", QStringLiteral("zz"));
    QTest::keyClick(campo("FECHA_DESDE"), Qt::Key_Tab);
    EXPECT_TRUE(campo("FECHA_Hasta")->hasFocus());
    EXPECT_TRUE(op->mostrados.empty());
    EXPECT_EQ(w->estado().Texto(QStringLiteral("FECHA_DESDE")), QStringLiteral("zz"));
}

TEST_F(VentanaDePrueba, ColoresDeFocoYConsultaHabilitada)
{
    auto& g = rp::startup::ModGlobal();
    // Given as 0x00BBGGRR, 0x0000FF is QColor(255, 0, 0) and 0xFF0000 is QColor(0, 0, 255).
    g.ColorFondoFoco = 0x0000FF;  // 0x00BBGGRR: red
    g.ColorLetraFoco = 0xFF0000;  // blue
    abrir();
    todosLosFiltros();
    campo("FECHA_DESDE")->setFocus();
    EXPECT_EQ(campo("FECHA_DESDE")->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(campo("FECHA_DESDE")->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_TRUE(w->TBarRep1->ConsultaHabilitada());
    // FECHA_DESDE is field index 2 in the window state.
    EXPECT_EQ(w->estado().CampoActual, 2);

    campo("FaltanteMayorA")->setFocus();
    EXPECT_FALSE(w->TBarRep1->ConsultaHabilitada());
    // Leaving a field restores white background and black text.
    EXPECT_EQ(campo("FECHA_DESDE")->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(campo("FECHA_DESDE")->palette().color(QPalette::Text), QColor(Qt::black));
    // F2 does nothing while the lookup action is off.
    QTest::keyClick(campo("FaltanteMayorA"), Qt::Key_F2);
    EXPECT_TRUE(op->mostrados.empty());
}

TEST_F(VentanaDePrueba, ClicDerechoAbreLaConsultaDelCampo)
{
    abrir();
    // No lookup on the shortage figure: it only becomes the current field.
    QTest::mouseClick(campo("FaltanteMayorA"), Qt::RightButton);
    // Index 12 is the shortage field; its text stays "0".
    EXPECT_EQ(w->estado().CampoActual, 12);
    EXPECT_TRUE(op->mostrados.empty());
    EXPECT_EQ(campo("FaltanteMayorA")->text(), QStringLiteral("0"));

    // The calendar writes the date and validates it like Enter.
    campo("FECHA_DESDE")->setText(QStringLiteral("10/05/2024"));
    // Each right-click on a date field takes the next queued date from op; with the queue empty
    // the calendar counts as cancelled.
    op->fechas.push_back(QDate(2024, 5, 20));
    QTest::mouseClick(campo("FECHA_Hasta"), Qt::RightButton);
    EXPECT_EQ(campo("FECHA_Hasta")->text(), QStringLiteral("20/05/2024"));
    EXPECT_TRUE(op->mostrados.empty());

    // 01/05/2024 is earlier than the from-date 10/05/2024, so the written date fails the range
    // check and the focus stays.
    op->fechas.push_back(QDate(2024, 5, 1));
    QTest::mouseClick(campo("FECHA_Hasta"), Qt::RightButton);
    EXPECT_EQ(campo("FECHA_Hasta")->text(), QStringLiteral("01/05/2024"));
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_EQ(op->mostrados[0].texto, QStringLiteral("Fecha Desde Mayor que Hasta!!"));
    EXPECT_TRUE(campo("FECHA_Hasta")->hasFocus());

    // Cancelling the calendar keeps the text.
    QTest::mouseClick(campo("FECHA_DESDE"), Qt::RightButton);
    EXPECT_EQ(campo("FECHA_DESDE")->text(), QStringLiteral("10/05/2024"));
}

// F2 with no lookup registered shows one message and leaves the field empty. After setConsulta,
// the toolbar action hands the callback the field's tag and index and writes its answer into the
// field.
TEST_F(VentanaDePrueba, ConsultaDeTablaPorLaBarra)
{
    abrir();
    todosLosFiltros();
    campo("ARTICULO_DESDE")->setFocus();
    QTest::keyClick(campo("ARTICULO_DESDE"), Qt::Key_F2);
    ASSERT_EQ(op->mostrados.size(), 1u);  // no lookup window registered: the operator is told
    EXPECT_TRUE(campo("ARTICULO_DESDE")->text().isEmpty());

    QStringList pedidas;
    w->setConsulta([&](const QString& tag, int indice) -> std::optional<QString> {
        pedidas << tag + QLatin1Char('/') + QString::number(indice);
        return QStringLiteral("ART-7");
    });
    campo("ARTICULO_DESDE")->setFocus();
    // The toolbar action is invoked by name here instead of through F2.
    w->AccionBarra(QStringLiteral("consultar"));
    EXPECT_EQ(pedidas, QStringList{QStringLiteral("V_MA_ARTICULOS/0")});
    EXPECT_EQ(campo("ARTICULO_DESDE")->text(), QStringLiteral("ART-7"));
    // A chosen value is validated like Enter but not copied into the to-field.
    EXPECT_TRUE(campo("ARTICULO_Hasta")->hasFocus());
    EXPECT_TRUE(campo("ARTICULO_Hasta")->text().isEmpty());
}
