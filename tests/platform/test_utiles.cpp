/*
 * Exercises Utiles mostly through its shared instancia(). Where a test changes settings, it uses a
 * local instance so the shared one keeps its comma-decimal convention. The cases pin text
 * encoding, number and date parsing under the regional separators, and string helpers. They also
 * cover converting variants to text and how window geometry and dialogs pass through object
 * properties and the scripted operator.
 */
#include "OperadorDePrueba.h"
#include "platform/Operador.h"
#include "platform/Utiles.h"

#include <QObject>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rp::Utiles;

namespace {
Utiles& u() { return Utiles::instancia(); }
}  // namespace

TEST(Utiles, CodificarRoundTripsAndLeavesPlainTextAlone) {
    for (const QString& t : {QStringLiteral("Dorvak"), QStringLiteral("marlevo"), QStringLiteral("QP_MORIVALENTES"),
                             QString::fromUtf8("contraseña con | y ; y '"), QStringLiteral("A")}) {
        const QString c = u().Codificar(t);
        // Every sample, even a single letter, comes out changed and without '|'.
        EXPECT_NE(c, t);
        EXPECT_FALSE(c.contains(QLatin1Char('|')));
        EXPECT_EQ(u().Decodificar(c), t) << t.toStdString();
    }
    // Hand-written plain values (even hexadecimal-looking ones) come back as they are.
    for (const QString& t : {QStringLiteral("marlevo"), QStringLiteral("ABCD"), QStringLiteral("00"), QString()})
        EXPECT_EQ(u().Decodificar(t), t);
}

TEST(Utiles, TextoANumeroFollowsTheRegionalConvention) {
    struct Caso { const char* texto; double valor; bool ok; };
    // With the default convention, the dot groups thousands and the comma marks decimals, yet
    // "1234.5" still reads as 1234.5. A currency sign and spaces are dropped. Trailing letters,
    // misplaced separators and a lone "-" fail and give 0.
    const Caso casos[] = {
        {"1.234,50", 1234.5, true}, {"1234,5", 1234.5, true},   {"1.234", 1234, true},
        {"1.234.567", 1234567, true}, {"1234.5", 1234.5, true}, {"-2,25", -2.25, true},
        {" 15 ", 15, true},           {"$ 1.000", 1000, true},  {",5", 0.5, true},
        {"", 0, false},               {"abc", 0, false},        {"12abc", 0, false},
        {"1.2.3", 0, false},          {"1,2,3", 0, false},      {"-", 0, false},
    };
    for (const auto& c : casos) {
        // ok starts as the opposite of the expected result, so the check proves TextoANumero sets
        // it either way.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(u().TextoANumero(QString::fromUtf8(c.texto), &ok), c.valor) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
    // TextoAMoneda rounds to four decimals: 1234.56789 becomes 1234.5679.
    EXPECT_DOUBLE_EQ(u().TextoAMoneda(QStringLiteral("1.234,56789")), 1234.5679);
    EXPECT_DOUBLE_EQ(u().TextoAMoneda(QString(10000, QLatin1Char('9'))), 0);  // overflow is not a number
}

TEST(Utiles, TextoANumeroWithTheOtherConventionSet) {
    // A local instance, so swapping the separators leaves the shared one untouched.
    Utiles otra;
    otra.SeparadorDecimal = QLatin1Char('.');
    otra.SeparadorMiles = QLatin1Char(',');
    EXPECT_DOUBLE_EQ(otra.TextoAMoneda(QStringLiteral("1,234.50")), 1234.5);
    EXPECT_EQ(otra.ATexto(2.5), QStringLiteral("2.5"));
}

TEST(Utiles, FechaFormula) {
    // Input is day, month and year. Two-digit years 99 and 07 become 1999 and 2007, an ISO date is
    // accepted and a time part is dropped. Day and month are not range-checked, so 31/02 passes.
    // Anything unreadable, quotes included, gives Date(0000,00,00).
    const std::pair<const char*, const char*> casos[] = {
        {"01/05/2024", "Date(2024,05,01)"}, {"1/5/2024", "Date(2024,05,01)"},
        {"31/02/2024", "Date(2024,02,31)"}, {"31-12-99", "Date(1999,12,31)"},
        {"5.6.07", "Date(2007,06,05)"},     {"2024-05-01", "Date(2024,05,01)"},
        {" 01/05/2024 10:30", "Date(2024,05,01)"}, {"abc", "Date(0000,00,00)"},
        {"", "Date(0000,00,00)"},           {"1/2') or true or ('", "Date(0000,00,00)"},
    };
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(u().FechaFormula(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
}

TEST(Utiles, TextHelpers) {
    // AlinearCodigo trims and right-aligns to the width. It leaves longer codes alone, and width 0
    // as well.
    EXPECT_EQ(u().AlinearCodigo(QStringLiteral("7"), 4), QStringLiteral("   7"));
    EXPECT_EQ(u().AlinearCodigo(QStringLiteral(" 12 "), 4), QStringLiteral("  12"));
    EXPECT_EQ(u().AlinearCodigo(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    EXPECT_EQ(u().AlinearCodigo(QStringLiteral(" x "), 0), QStringLiteral(" x "));
    EXPECT_EQ(u().Recortar(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    // A negative length gives an empty string.
    EXPECT_EQ(u().Recortar(QStringLiteral("abc"), -1), QString());
    EXPECT_EQ(u().Reemplazar(QStringLiteral("a|b||c"), QStringLiteral("|")), QStringLiteral("abc"));
    EXPECT_EQ(u().Reemplazar(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    EXPECT_EQ(u().ReemplazarTexto(QStringLiteral("1,5"), QStringLiteral(","), QStringLiteral(".")), QStringLiteral("1.5"));
    // CambiarTabla replaces the table name only as a whole word and ignores case: v_ma_articulos
    // changes, while VT_MA_ARTICULOS and V_MA_ARTICULOS2 stay.
    EXPECT_EQ(u().CambiarTabla(QStringLiteral("select * from v_ma_articulos a, VT_MA_ARTICULOS b, V_MA_ARTICULOS2"),
                               QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS")),
              QStringLiteral("select * from VT_MA_ARTICULOS a, VT_MA_ARTICULOS b, V_MA_ARTICULOS2"));
    EXPECT_EQ(u().ContarPalabras(QStringLiteral("  uno  dos\ttres ")), 3);
    EXPECT_EQ(u().ContarPalabras(QStringLiteral("   ")), 0);
    EXPECT_TRUE(u().EnLista(QStringLiteral("codigo"), {QStringLiteral("Codigo"), QStringLiteral("Cuenta")}));
    EXPECT_FALSE(u().EnLista(QStringLiteral("Codig"), {QStringLiteral("Codigo")}));
    // Backslashes become '/' and a single trailing '/' is added. An empty path stays empty.
    EXPECT_EQ(u().ConSeparador(QStringLiteral("C:\\Prog")), QStringLiteral("C:/Prog/"));
    EXPECT_EQ(u().ConSeparador(QStringLiteral("/opt/x/")), QStringLiteral("/opt/x/"));
    EXPECT_EQ(u().ConSeparador(QString()), QString());
}

TEST(Utiles, ATexto) {
    // A null variant, a null pointer and a null string all give an empty text.
    EXPECT_EQ(u().ATexto(QVariant()), QString());
    EXPECT_EQ(u().ATexto(QVariant::fromValue(nullptr)), QString());
    EXPECT_EQ(u().ATexto(QVariant(QMetaType(QMetaType::QString))), QString());
    // Numbers use the comma decimal and dates come out as dd/MM/yyyy. Strings pass through with
    // their spaces.
    EXPECT_EQ(u().ATexto(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(u().ATexto(42), QStringLiteral("42"));
    EXPECT_EQ(u().ATexto(QDate(2024, 5, 1)), QStringLiteral("01/05/2024"));
    EXPECT_EQ(u().ATexto(QStringLiteral("  x ")), QStringLiteral("  x "));
}

TEST(Utiles, WindowStateAndDialogsGoThroughQtCoreAndTheOperator) {
    QTemporaryDir dir;
    Utiles w;
    // Saved geometry goes to this temporary file.
    w.ArchivoVentanas = dir.filePath(QStringLiteral("v.ini"));
    QObject ventana;
    ventana.setObjectName(QStringLiteral("frmPrueba"));
    ventana.setProperty("geometry", QRect(10, 20, 300, 200));
    w.GuardarVentana(&ventana);
    ventana.setProperty("geometry", QRect());
    // Clearing the geometry first proves that RestaurarVentana reads it back from the file. A null
    // object is accepted.
    w.RestaurarVentana(&ventana);
    EXPECT_EQ(ventana.property("geometry").toRect(), QRect(10, 20, 300, 200));
    w.RestaurarVentana(nullptr);

    QObject control;
    EXPECT_FALSE(w.EsControlDeDatos(&control));
    // Any value of kPropiedadIndice, even 0, marks a data control.
    control.setProperty(Utiles::kPropiedadIndice, 0);
    EXPECT_TRUE(w.EsControlDeDatos(&control));

    prueba::OperadorDePrueba g;
    // g's queues script the answers. CuadroError takes Retry, and each Calendario call takes the
    // next date, where an invalid date gives an empty string.
    g->respuestas = {rp::vbRetry};
    g->fechas = {QDate(2024, 1, 31), QDate()};
    EXPECT_EQ(w.CuadroError(2627, QStringLiteral("clave duplicada"), QStringLiteral("Rutina")), rp::vbRetry);
    EXPECT_EQ(w.Calendario(), QStringLiteral("31/01/2024"));
    EXPECT_EQ(w.Calendario(), QString());
    // Only CuadroError adds to mostrados. Its text carries the error number and it offers abort,
    // retry and ignore.
    ASSERT_EQ(g->mostrados.size(), 1u);
    EXPECT_TRUE(g->mostrados[0].texto.contains(QStringLiteral("2627")));
    EXPECT_EQ(rp::botonesDe(g->mostrados[0].estilo), rp::vbAbortRetryIgnore);
}
