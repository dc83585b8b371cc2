// Range filter builder: conditions per kind of end, the checks that stop it, quotes in the ends.
#include "platform/Utiles.h"
#include "report/ArmarFiltro.h"

#include <gtest/gtest.h>

using namespace rp::report;

namespace {

// Builds a text range (adChar) over field {X.C} unless another field is given; d is the from end
// and h the to end.
RangoFiltro texto(const QString& d, const QString& h, const QString& campo = QStringLiteral("{X.C}"))
{
    return {d, h, campo, adChar, true, {}};
}

// Builds a date range (adDate) over {V.Fecha} with the same remaining members as the text helper.
RangoFiltro fecha(const QString& d, const QString& h) { return {d, h, QStringLiteral("{V.Fecha}"), adDate, true, {}}; }

// Expected date literals come from the same FechaFormula call, so the tests hold whatever literal
// format Utiles produces.
QString fechaFormula(const char* f) { return rp::Utiles::instancia().FechaFormula(QString::fromLatin1(f)); }

// Runs the builder and expects success with no message. The formula starts as "sin tocar", so a
// call that left it unchanged would show up in the comparison and not as an empty string.
QString armar(const Rangos& rangos)
{
    QString formula = QStringLiteral("sin tocar"), mensaje;
    // The message is streamed only when the call fails, to show why.
    EXPECT_TRUE(ArmarFiltro(rangos, formula, &mensaje)) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.isEmpty());
    return formula;
}

}  // namespace

// A plain end gives >= or <=, and an end with * gives LIKE. A LIKE from-end wraps the whole pair
// in parentheses and joins a LIKE to-end with OR. Each condition ends with a space and the joiner
// adds " AND ", which gives the doubled spaces. Ends of only blanks count as empty. Right-aligned
// codes compare as text in numeric order: "   7" sorts before "  10" because a space sorts before
// '1'.
TEST(ArmarFiltro, TextConditionForEachKindOfEnd)
{
    const struct {
        const char *d, *h, *condicion;
    } casos[] = {
        {"A", "", "{X.C} >= 'A' "},
        {"", "B", "{X.C} <= 'B' "},
        {"A", "B", "{X.C} >= 'A'  AND {X.C} <= 'B' "},
        {"A*", "", " ({X.C} LIKE 'A*' )"},
        {"A*", "B*", " ({X.C} LIKE 'A*'  OR {X.C} LIKE 'B*' )"},
        {"A*", "B", " ({X.C} LIKE 'A*'  AND {X.C} <= 'B' )"},
        {"A", "B*", "{X.C} >= 'A'  AND {X.C} LIKE 'B*' "},
        {"", "B*", "{X.C} LIKE 'B*' "},
        {"a", "B", "{X.C} >= 'a'  AND {X.C} <= 'B' "},  // letter case ignored by the order check
        {"   7", "  10", "{X.C} >= '   7'  AND {X.C} <= '  10' "},
        {"", "", ""},
        {"  ", " ", ""},
        // A quote cannot end the literal.
        {"O'B", "", "{X.C} >= 'O''B' "},
        {"x' OR 1=1 OR 'a*", "", " ({X.C} LIKE 'x'' OR 1=1 OR ''a*' )"},
    };
    // The streamed ends name the failing case.
    for (const auto& c : casos)
        EXPECT_EQ(armar({texto(QString::fromLatin1(c.d), QString::fromLatin1(c.h))}), QString::fromLatin1(c.condicion))
            << c.d << " / " << c.h;
}

TEST(ArmarFiltro, DateConditions)
{
    EXPECT_EQ(armar({fecha("01/05/2024", "31/05/2024")}),
              "{V.Fecha} >= " + fechaFormula("01/05/2024") + "  AND {V.Fecha} <= " + fechaFormula("31/05/2024") + " ");
    // A lone to-date gives only the <= condition.
    EXPECT_EQ(armar({fecha("", "31/05/2024")}), "{V.Fecha} <= " + fechaFormula("31/05/2024") + " ");
    // A lone from-date is not checked: it reaches the date literal as typed.
    EXPECT_EQ(armar({fecha("31/02/2024", "")}), "{V.Fecha} >= " + fechaFormula("31/02/2024") + " ");
    // Equal from and to dates pass the order check, so the from date only has to be not greater
    // than the to date.
    EXPECT_EQ(armar({fecha("15/05/2024", "15/05/2024")}),
              "{V.Fecha} >= " + fechaFormula("15/05/2024") + "  AND {V.Fecha} <= " + fechaFormula("15/05/2024") + " ");
}

TEST(ArmarFiltro, JoinsGivenEntriesAndSkipsEmptyOnes)
{
    // An empty list gives an empty formula and still counts as success.
    EXPECT_EQ(armar({}), "");
    // Entries whose two ends are empty add nothing, including the separator.
    EXPECT_EQ(armar({texto("", ""), fecha("", "")}), "");
    // With no operator set, conditions are joined with AND, and each keeps its own field.
    EXPECT_EQ(armar({texto("A", ""), texto("", ""), texto("", "B", "{Y.D}")}), "{X.C} >= 'A'  AND {Y.D} <= 'B' ");
    RangoFiltro o = texto("", "B", "{Y.D}");
    // The operator is matched without regard to case and written upper case in the join.
    o.Operador = QStringLiteral("or");
    EXPECT_EQ(armar({texto("A", ""), o}), "{X.C} >= 'A'  OR {Y.D} <= 'B' ");
}

// The from-date check rejects text that is not a date, a day past the month's end, and a from date
// later than the to date. A bad date at either end gets the message shown in the table.
TEST(ArmarFiltro, FailedCheckStopsAndKeepsTheFormula)
{
    RangoFiltro malOperador = texto("A", "B");
    malOperador.Operador = QStringLiteral("XOR");
    const struct {
        RangoFiltro rango;
        const char* mensaje;
    } casos[] = {
        {fecha("31/05/2024", "01/05/2024"), "Fecha Desde Mayor que Hasta , Campo : {V.Fecha}"},
        {fecha("abc", "01/05/2024"), "Fecha Desde Incorrecta , Campo : {V.Fecha}"},
        {fecha("01/05/2024", "32/05/2024"), "Fecha Desde Incorrecta , Campo : {V.Fecha}"},
        {fecha("", "31/02/2024"), "Fecha Desde Incorrecta , Campo : {V.Fecha}"},
        {texto("B", "A"), "Desde Mayor que Hasta, Campo : {X.C}"},
        {texto("  20", "   3"), "Desde Mayor que Hasta, Campo : {X.C}"},
        {malOperador, "Operador logico incorrecto"},
    };
    // Each case puts a valid entry first, so a later failure must also throw away the condition
    // already built.
    for (const auto& c : casos) {
        // Conditions already built for earlier entries are dropped with the rest.
        QString formula = QStringLiteral("anterior"), mensaje;
        // The case's message is streamed so a failing row can be told apart.
        EXPECT_FALSE(ArmarFiltro({texto("A", ""), c.rango}, formula, &mensaje)) << c.mensaje;
        EXPECT_EQ(formula, "anterior");
        EXPECT_EQ(mensaje, QString::fromLatin1(c.mensaje));
    }
    QString formula;
    // The message pointer may be left out; failure is then reported only by the return value.
    EXPECT_FALSE(ArmarFiltro({texto("B", "A")}, formula));  // no place for the message: no crash
}

// FechaOperador accepts day/month/year with '/', '-' or '.' separators, ignores surrounding blanks
// and takes ISO year-month-day. Two-digit years map 24 to 2024 and 99 to 1999. Impossible dates, a
// missing year or trailing text give a null QDate.
TEST(ArmarFiltro, DatesTheOperatorTypes)
{
    const struct {
        const char* texto;
        QDate fecha;
    } casos[] = {
        {"01/05/2024", {2024, 5, 1}}, {"1/5/2024", {2024, 5, 1}},  {" 1-5-24 ", {2024, 5, 1}},
        {"31.12.99", {1999, 12, 31}}, {"2024-05-31", {2024, 5, 31}}, {"29/02/2024", {2024, 2, 29}},
        {"29/02/2023", {}},           {"31/02/2024", {}},            {"01/13/2024", {}},
        {"abc", {}},                  {"", {}},                      {"01/05", {}},
        {"01/05/2024x", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FechaOperador(QString::fromLatin1(c.texto)), c.fecha) << c.texto;
}
