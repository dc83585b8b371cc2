// Named formulas and formula slots: classification, assignment, memo per row, cycles.
#include "engine/formula/Formula.h"

#include <gtest/gtest.h>

using namespace rp::engine::formula;

namespace {

// The named formulas a consolidated layout declares, with their default texts.
Formulas delLayout() {
    // The plain "Direccion" and the accented "Dirección" are defined as two separate names, so a
    // slot for either one reaches only its own formula.
    Formulas f;
    for (const auto& [n, t] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Nombreempresa", "''"}, {"Direccion", "''"}, {"TituloParametro", "''"}, {"Parametros", "''"},
             {"ESTADOS", "'Pendiente,Finalizada,Anulada,Preparada'"}, {"GRUPO", "{V_MA_ARTICULOS.IdRUBRO}"},
             {"MostrarMayor", "0"}, {"TipoMayor", "0"}, {"Dirección", "''"}})
        f.definir(n, t);
    return f;
}

// The formula error a step must raise.
ErrorFormula errorDe(const std::function<void()>& paso) {
    // Returns the ErrorFormula the step throws. If nothing is thrown, it records a non-fatal
    // failure and returns an error with an empty message, so the caller's later checks still run
    // and fail on their content. Exceptions of any other type pass through uncaught.
    try {
        paso();
    } catch (const ErrorFormula& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return ErrorFormula({});
}

QVariant valorDe(const Formulas& f, const QString& nombre) {
    // The field reader echoes "table.column" back as text. A formula such as
    // {V_MA_ARTICULOS.IdRUBRO} therefore evaluates to "V_MA_ARTICULOS.IdRUBRO", which is what the
    // GRUPO case expects.
    EntornoFila fila(f, [](const QString& t, const QString& c) -> QVariant { return t + "." + c; });
    return fila.formula(nombre);
}

}  // namespace

TEST(FormulaSlots, ClasificacionYValor) {
    // Each row pairs a slot line with the formula it should assign and that formula's resulting
    // value. The rows cover an empty right side ("GRUPO=" gives ""), a lowercase name that still
    // matches GRUPO, a decimal comma ("2,5" gives 2.5), a doubled quote that unescapes to one
    // quote, and non-assignment lines.
    const struct {
        const char* slot;
        const char* nombre;  // nullptr: a note (or nothing)
        QVariant valor;
    } casos[] = {
        {"Nombreempresa = 'ACME S.A.'", "Nombreempresa", QString("ACME S.A.")},
        {"Direccion = 'Av. San Martin 1250'", "Direccion", QString("Av. San Martin 1250")},
        {"TituloParametro = 'Reporte de Faltantes de Mercaderia'", "TituloParametro", QString("Reporte de Faltantes de Mercaderia")},
        {"Parametros = 'Fecha D: 01/05/2024Fecha H: 31/05/2024U.Neg.Destino: 7'", "Parametros",
         QString("Fecha D: 01/05/2024Fecha H: 31/05/2024U.Neg.Destino: 7")},
        {"Parametros = 'Articulo D: O''Higgins'", "Parametros", QString("Articulo D: O'Higgins")},
        {"ESTADOS = 'Pendiente,Preparada'", "ESTADOS", QString("Pendiente,Preparada")},
        {"GRUPO={V_MA_ARTICULOS.IdRUBRO}", "GRUPO", QString("V_MA_ARTICULOS.IdRUBRO")},
        {"GRUPO=", "GRUPO", QString("")},
        {"grupo =  ", "GRUPO", QString("")},
        {"MostrarMayor=15", "MostrarMayor", 15.0},
        {"MostrarMayor=2,5", "MostrarMayor", 2.5},
        {"MostrarMayor=2.5", "MostrarMayor", 2.5},
        {"TipoMayor=1", "TipoMayor", 1.0},
        {" Rubro:    1-   9 Proveedor: 100-200", nullptr, {}},
        {" Familia: A-B", nullptr, {}},
        {"Dirección = 'Belgrano 1'", "Dirección", QString("Belgrano 1")},
        {"", nullptr, {}},
        {"   ", nullptr, {}},
    };
    // Each case starts from a new layout, so an assignment made by one case cannot change what a
    // later case reads.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.slot);
        Formulas f = delLayout();
        const auto a = leerAsignacion(c.slot, f.nombres());
        EXPECT_EQ(a.has_value(), c.nombre != nullptr);
        const auto nota = f.aplicarSlot(c.slot);
        if (c.nombre) {
            EXPECT_EQ(a->nombre.toLower(), QString(c.nombre).toLower());
            EXPECT_FALSE(nota);
            EXPECT_EQ(valorDe(f, c.nombre), c.valor);
        } else {
            // A blank or all-space slot yields no note. Any other line that is not an assignment
            // comes back verbatim as the note, leading blanks included, as " Rubro: ..." shows.
            EXPECT_EQ(nota.has_value(), !QString(c.slot).trimmed().isEmpty());
            if (nota) {
                EXPECT_EQ(*nota, QString(c.slot));
            }
            EXPECT_EQ(f.textoDe("GRUPO"), "{V_MA_ARTICULOS.IdRUBRO}");  // nothing changed
        }
    }
}

TEST(FormulaSlots, FallosClaros) {
    Formulas f = delLayout();
    // An assignment to a formula the layout does not have.
    EXPECT_TRUE(errorDe([&] { f.aplicarSlot("Desconocida = 1"); }).mensaje().contains("Desconocida"));
    // An assignment that does not parse names the formula and the place; the old text stays.
    const ErrorFormula e = errorDe([&] { f.aplicarSlot("MostrarMayor=15)"); });
    EXPECT_TRUE(e.mensaje().contains("MostrarMayor")) << e.what();
    // The position counts from the start of the assigned text "15)": '1' is 0, '5' is 1 and ')' is
    // 2.
    EXPECT_EQ(e.posicion(), 2);
    EXPECT_EQ(e.fragmento(), ")");
    EXPECT_EQ(f.textoDe("MostrarMayor"), "0");
}

// Name lookup ignores case: {@c} reaches C and {@a} reaches A, which closes the three-step cycle
// A→B→C→A.
TEST(FormulaNombradas, CiclosYReferenciasDesconocidas) {
    const struct {
        std::vector<std::pair<const char*, const char*>> defs;
        const char* mensaje;
    } casos[] = {
        {{{"A", "{@A} + 1"}}, "circular"},
        {{{"A", "{@B} + 1"}, {"B", "{@c} * 2"}, {"C", "if True then {@a} else 0"}}, "circular"},
        {{{"A", "{@Falta}"}}, "desconocida"},
    };
    for (const auto& c : casos) {
        Formulas f;
        for (const auto& [n, t] : c.defs) f.definir(n, t);
        EXPECT_TRUE(errorDe([&] { f.verificar(); }).mensaje().contains(c.mensaje));
        // Evaluating anyway fails the same way, never by exhausting the stack.
        EntornoFila fila(f, [](const QString&, const QString&) { return QVariant(); });
        // Each case calls formula("A") twice and expects ErrorFormula both times.
        EXPECT_THROW(fila.formula("A"), ErrorFormula);
        EXPECT_THROW(fila.formula("A"), ErrorFormula);  // the failed attempt left nothing open
    }
    // A failure inside a named formula names it, with the place inside its own text.
    Formulas f;
    f.definir("Cociente", "10 / {@Divisor}");
    f.definir("Divisor", "0");
    EntornoFila fila(f, [](const QString&, const QString&) { return QVariant(); });
    const ErrorFormula e = errorDe([&] { fila.formula("Cociente"); });
    EXPECT_TRUE(e.mensaje().startsWith("Fórmula Cociente: División por cero")) << e.what();
    // Position 3 is the "/" in "10 / {@Divisor}", counted inside Cociente's own text and not
    // inside Divisor's "0".
    EXPECT_EQ(e.posicion(), 3);
    Formulas bien = delLayout();
    // The same formula referenced twice, once in different case, is a repeated use and not a
    // cycle, so verification passes.
    bien.definir("Doble", "{@MostrarMayor} * 2 + {@mostrarmayor}");
    EXPECT_NO_THROW(bien.verificar());
}

TEST(FormulaNombradas, CadaFormulaUnaVezPorFila) {
    Formulas f;
    f.definir("Base", "{T.x} + 1");
    f.definir("Uso", "{@Base} + {@BASE} * {@base}");
    int lecturas = 0, x = 1;
    // The reader counts field reads and returns whatever x holds at the moment of each read, so
    // the test can see when values are cached.
    EntornoFila fila(f, [&](const QString&, const QString&) {
        ++lecturas;
        return QVariant(x);
    });
    // With x=1, Base is 2 and Uso is 2+2*2=6. Base is referenced three times but computed once,
    // hence a single field read.
    EXPECT_EQ(fila.formula("Uso").toDouble(), 2 + 2 * 2);
    EXPECT_EQ(lecturas, 1);
    x = 3;
    EXPECT_EQ(fila.formula("uso").toDouble(), 6);  // same row: remembered
    fila.nuevaFila();
    // After nuevaFila the cache is cleared. With x=3, Base is 4, Uso is 4+4*4=20, and the read
    // count reaches 2.
    EXPECT_EQ(fila.formula("Uso").toDouble(), 4 + 4 * 4);
    EXPECT_EQ(lecturas, 2);
}
