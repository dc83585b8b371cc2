// Parsing and per-row evaluation: values, null logic, functions, and faults with their position.
#include "engine/formula/Formula.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace rp::engine::formula;

namespace {

// One sample row of the summary view, plus a couple of odd values.
class Fila : public Entorno {
public:
    // Keys are "table.column" in lower case. unegocio has leading blanks, cuenta is a numeric
    // text, and nulo is null.
    QVariantMap valores{
        {"vt.fecha", QDate(2024, 5, 10)},
        {"vt.unegocio", QStringLiteral("   1")},
        {"vt.cuenta", QStringLiteral("1101")},
        {"vt.estado", QStringLiteral("Pendiente")},
        {"vt.cantidad", 15},
        {"vt.faltante", 2.5},
        {"vt.nulo", QVariant()},
        {"vt.nombre", QStringLiteral("O'Brien")},
    };
    QVariant campo(const QString& t, const QString& c) const override {
        // The key is lower-cased, so {Vt.Fecha} and {vt.fecha} both resolve; an unknown field
        // throws ErrorFormula.
        const QString k = (t + "." + c).toLower();
        if (!valores.contains(k)) throw ErrorFormula("campo desconocido " + k);
        return valores.value(k);
    }
    // Only ESTADOS is known, matched regardless of letter case; any other name throws, which is
    // what the {@Otra} case relies on.
    QVariant formula(const QString& n) const override {
        if (n.compare("ESTADOS", Qt::CaseInsensitive) == 0) return QStringLiteral("Pendiente,Finalizada");
        throw ErrorFormula("Fórmula desconocida " + n);
    }
};

// A value written so a table can state it: null, True/False, numbers, texts in quotes, dates.
QString describir(const QVariant& v) {
    // Checked before the type switch, so a null of any type prints as "null".
    if (esNulo(v)) return "null";
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "True" : "False";
    case QMetaType::QString: return "'" + v.toString() + "'";
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QVariantList: {
        QStringList p;
        for (const auto& x : v.toList()) p << describir(x);
        return "[" + p.join(",") + "]";
    }
    // Every other value prints through QString::number of its double value, so 7 prints "7" and
    // 3.5 prints "3.5".
    default: return QString::number(v.toDouble());
    }
}

// Parses, evaluates against a fresh Fila, and describes the result in one call.
QString evaluarTexto(const QString& formula) { return describir(evaluar(*analizar(formula), Fila())); }

}  // namespace

// Traced examples: -15 + 1 gives -14. 'n' & 5 gives 'n5,00', the number as text with two decimals.
// ToNumber gives 1234.5 + 2.5 + 2.5 = 1239.5 and -1234 + 1234.5 = 0.5. InStr(5, 'abcabc', 'a')
// finds nothing after position 5 and gives 0.
TEST(FormulaEvaluacion, TablaDeCasos) {
    const struct {
        const char* formula;
        const char* esperado;
    } casos[] = {
        // literals, quotes doubled inside, both quote kinds
        {"'It''s'", "'It's'"},
        {"\"say \"\"hi\"\"\"", "'say \"hi\"'"},
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"-{Vt.cantidad} + 1", "-14"},
        {"7 / 2", "3.5"},
        {"'ab' + 'cd'", "'abcd'"},
        {"'n' & 5", "'n5,00'"},
        {"Date(2024,05,01)", "2024-05-01"},
        {"Date(2024,05,01) + 30", "2024-05-31"},
        {"Date(2024,05,31) - Date(2024,05,01)", "30"},
        // comparisons: letter case and trailing blanks ignored, leading blanks kept
        {"'abc' = 'ABC  '", "True"},
        {"' abc' = 'abc'", "False"},
        {"'a' < 'B'", "True"},
        {"'Martín' = 'MARTÍN  '", "True"},
        {"'a_c' < 'AB'", "True"},
        {"'Ñandú' > 'nandu'", "True"},
        {"'abc' < 'ABCD'", "True"},
        {"{Vt.UNEGOCIO} >= '   1' AND {vt.unegocio} <= '   1'", "True"},
        {"{Vt.cuenta} = 1101", "True"},
        {"{Vt.Fecha} >= Date(2024,05,01) AND {Vt.Fecha} <= Date(2024,05,31)", "True"},
        {"{Vt.Fecha} > DateTime(2024,5,10,0,0,1)", "False"},
        {"{Vt.Fecha} = DateTime(2024,5,10,0,0,0)", "True"},
        // keywords in any letter case
        {"not (1 = 2) and TRUE or false", "True"},
        {"1 = 1 Or 1 = 2 AnD 1 = 2", "True"},
        // LIKE: * and ?, case ignored, value's trailing blanks ignored
        {"'Pendiente  ' LIKE 'pend*'", "True"},
        {"'Pendiente' LIKE 'P?ndiente'", "True"},
        {"'Pendiente' LIKE 'Pend'", "False"},
        {"'100%' LIKE '100%'", "True"},
        {"'1000' LIKE '100%'", "False"},
        {"'abc' LIKE '*b*c'", "True"},
        // in: lists, comma texts, Split
        {"{Vt.estado} in ['finalizada', 'PENDIENTE']", "True"},
        {"{Vt.estado} in 'Anulada,Pendiente'", "True"},
        {"{Vt.estado} in Split({@ESTADOS}, ',')", "True"},
        {"'Anulada' in Split({@estados})", "False"},
        // null logic: comparisons give null, AND/OR of three values, IsNull
        {"{Vt.nulo} = 'x'", "null"},
        {"NOT ({Vt.nulo} = 'x')", "null"},
        {"{Vt.nulo} = 'x' AND 1 = 2", "False"},
        {"{Vt.nulo} = 'x' OR 1 = 1", "True"},
        {"{Vt.nulo} = 'x' OR 1 = 2", "null"},
        {"{Vt.nulo} in ['a']", "null"},
        {"IsNull({Vt.nulo})", "True"},
        {"IsNull({Vt.estado})", "False"},
        {"Trim({Vt.nulo})", "null"},
        {"if {Vt.nulo} = 'x' then 1 else 2", "2"},
        {"if 1 = 1 then 'a'", "'a'"},
        {"if 1 = 2 then 'a'", "null"},
        // functions
        {"Trim('  a b  ')", "'a b'"},
        {"UpperCase('ab') + LowerCase('CD')", "'ABcd'"},
        {"ToText(1234.5)", "'1.234,50'"},
        {"ToText(-1234567.891, 1)", "'-1.234.567,9'"},
        {"ToText(15, 0)", "'15'"},
        {"ToText(Date(2024,05,01))", "'01/05/2024'"},
        {"ToNumber('1.234,5') + ToNumber('2.5') + ToNumber('2,5')", "1239.5"},
        {"ToNumber(' -1.234 ') + ToNumber('1,234.5')", "0.5"},
        {"Length('abc  ')", "5"},
        {"Left('abcdef', 2) + Right('abcdef', 2) + Mid('abcdef', 3, 2) + Mid('abcdef', 5)", "'abefcdef'"},
        {"InStr('Pendiente', 'DIEN')", "4"},
        {"InStr(5, 'abcabc', 'a')", "0"},
        {"InStr(2, 'abcabc', 'a')", "4"},
        {"Split('a,b,,c')", "['a','b','','c']"},
        {"Year({Vt.Fecha}) * 100 + Month({Vt.Fecha})", "202405"},
        {"Round(2.345, 2)", "2.35"},
        {"Abs(-3)", "3"},
        {"Replace('a-b-c', '-', '/')", "'a/b/c'"},
        {"", "''"},
    };
    // Each formula is parsed and evaluated against a new Fila, and its described value is
    // compared.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(evaluarTexto(QString::fromUtf8(c.formula)), QString::fromUtf8(c.esperado));
    }
}

// posicion() is 0-based, while what() reports the 1-based position: 14 appears there as "posición
// 15".
TEST(FormulaEvaluacion, FallosConPosicionYFragmento) {
    const struct {
        const char* formula;
        int posicion;        // 0-based
        const char* fragmento;
        const char* mensaje;  // part of the message
    } casos[] = {
        {"{Vt.cuenta} = 'abc", 14, "'abc", "Texto sin cerrar"},
        {"{Vt.cuenta = 1", 0, "{Vt.cuenta = 1", "Referencia sin cerrar"},
        {"1 + ", 4, "fin de la fórmula", "Falta una expresión"},
        {"(1 + 2", 6, "fin de la fórmula", "Se esperaba \")\""},
        {"1 = 1 2", 6, "2", "Texto inesperado"},
        {"{Vt.Fecha} >= Date(2024,02,31)", 14, "Date(2024,02,31)", "Fecha inválida"},
        {"{Vt.Fecha} >= Date(0000,00,00)", 14, "Date(0000,00,00)", "Fecha inválida"},
        {"Foo(1)", 0, "Foo", "Función desconocida"},
        {"Left('a')", 0, "Left", "Cantidad de argumentos"},
        {"1 = 1 AND # 2", 10, "#", "Carácter inesperado"},
        {"{} = 1", 0, "{}", "Referencia vacía"},
        {"estado = 1", 0, "estado", "Nombre desconocido"},
        {"1 = AND", 4, "AND", "Se esperaba un valor"},
        {"if 1 = 1 'a'", 9, "'a'", "Se esperaba \"then\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formula);
        try {
            // Must throw; reaching the next line means the bad formula parsed.
            analizar(QString::fromUtf8(c.formula));
            ADD_FAILURE() << "no error";
        } catch (const ErrorFormula& e) {
            EXPECT_EQ(e.posicion(), c.posicion) << e.what();
            EXPECT_EQ(e.fragmento(), QString::fromUtf8(c.fragmento)) << e.what();
            EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8(c.mensaje))) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("posición %1").arg(c.posicion + 1)));
        }
    }
}

// These formulas parse and fail only when evaluated, with mixed types, division by zero, an
// out-of-range Mid, or the unknown formula Otra.
TEST(FormulaEvaluacion, FallosAlEvaluar) {
    const char* casos[] = {
        "'a' + 1",                  // text and number
        "{Vt.estado} > 5",          // a text that is no number against a number
        "1 AND 2 = 2",              // AND of a number
        "1 / 0",
        "ToNumber('abc')",
        "Mid('abc', 0)",
        "{Vt.Fecha} = 'x'",
        "{@Otra}",
        "{Vt.estado} in 5",
    };
    for (const char* f : casos) {
        SCOPED_TRACE(f);
        EXPECT_THROW(evaluar(*analizar(QString::fromUtf8(f)), Fila()), ErrorFormula);
    }
}

// A blank selection lets every row through. A null result counts as not met even under NOT, and a
// non-logical result throws.
TEST(FormulaEvaluacion, SeleccionSoloConValorLogico) {
    Fila fila;
    EXPECT_TRUE(cumple(*analizarSeleccion("   "), fila));
    EXPECT_TRUE(cumple(*analizarSeleccion("{Vt.cantidad} > 10"), fila));
    EXPECT_FALSE(cumple(*analizarSeleccion("{Vt.nulo} = 'x'"), fila));
    EXPECT_FALSE(cumple(*analizarSeleccion("NOT ({Vt.nulo} = 'x')"), fila));
    EXPECT_THROW(cumple(*analizarSeleccion("{Vt.cantidad}"), fila), ErrorFormula);
}

TEST(FormulaEvaluacion, AnidamientoProfundoNoRompe) {
    // 10 KB of "(" and long operator chains are refused with a clear error, never a stack overflow.
    for (const QString& f : {QString(10240, '('), QString(10240, '(') + "1" + QString(10240, ')'),
                             QString("1") + QString("+1").repeated(6000), QString("-").repeated(10000) + "1",
                             QString("NOT ").repeated(5000) + "True", QString("[").repeated(5000)}) {
        // Each input must be refused with a message about nesting.
        try {
            analizar(f);
            ADD_FAILURE() << "accepted " << f.left(20).toStdString();
        } catch (const ErrorFormula& e) {
            EXPECT_TRUE(e.mensaje().contains("anidada")) << e.what();
        }
    }
    // Long flat AND/OR chains (a unit list with every unit checked) are not nesting.
    QString unidades = "{Vt.unegocio} = '   0'";
    // arg(i, 4) pads to width 4 with blanks, so 1 becomes "   1", the same shape as the stored
    // unegocio; 3000 OR terms in all.
    for (int i = 1; i < 3000; ++i) unidades += QStringLiteral(" OR {Vt.unegocio} = '%1'").arg(i, 4);
    EXPECT_EQ(evaluarTexto("1 = 1 AND (" + unidades + ") AND 2 = 2"), "True");
    // Moderate nesting still works.
    EXPECT_EQ(evaluarTexto(QString(100, '(') + "2" + QString(100, ')') + QString("+1").repeated(200)), "202");
}

// texto() must be stable: re-parsing it gives the same text and the same value as the original
// expression.
TEST(FormulaEvaluacion, TextoEscritoVuelveAAnalizarse) {
    for (const char* f : {"{Vt.estado} in ['a''b', 'c'] AND NOT ({Vt.cantidad} >= -2.5)",
                          "if IsNull({Vt.nulo}) then Date(2024,05,01) else DateTime(2024,5,1,10,20,30)",
                          "{@ESTADOS} & ({Vt.faltante} * 2)"}) {
        const auto e = analizar(QString::fromUtf8(f));
        EXPECT_EQ(analizar(e->texto())->texto(), e->texto()) << f;
        EXPECT_EQ(describir(evaluar(*analizar(e->texto()), Fila())), describir(evaluar(*e, Fila()))) << f;
    }
}

// Fields are visited in order, repeats included, with table and column as written; formula
// references are visited separately.
TEST(FormulaEvaluacion, CamposQueLeeUnaFormula) {
    QStringList campos, formulas;
    const auto e = analizar("{Vt.Fecha} >= Date(2024,05,01) AND {v_ma_articulos.IdRUBRO} = '1' OR {@Grupo} = {Vt.Fecha}");
    recorrerCampos(*e, [&](const QString& t, const QString& c) { campos << t + "." + c; });
    recorrerFormulas(*e, [&](const QString& n) { formulas << n; });
    EXPECT_EQ(campos, QStringList({"Vt.Fecha", "v_ma_articulos.IdRUBRO", "Vt.Fecha"}));
    EXPECT_EQ(formulas, QStringList({"Grupo"}));
}
