// Chains of named formulas as long as a hostile layout makes them: checked without recursion,
// refused past the limit, and evaluated without exhausting the stack below it.
#include "engine/formula/Formula.h"

#include <gtest/gtest.h>

using namespace rp::engine::formula;

namespace {

// F0 reads F1, which reads F2, ... the last one is 1; `anidado` wraps each reference in that many Abs().
Formulas cadena(int largo, int anidado = 0) {
    Formulas f;
    const QString abre = QStringLiteral("Abs(").repeated(anidado), cierra(anidado, QLatin1Char(')'));
    for (int i = 0; i + 1 < largo; ++i) f.definir(QStringLiteral("F%1").arg(i), abre + QStringLiteral("{@F%1} + 1").arg(i + 1) + cierra);
    f.definir(QStringLiteral("F%1").arg(largo - 1), QStringLiteral("1"));
    return f;
}

// The message verificar() gives; empty when it accepts the set.
QString errorDe(const Formulas& f) {
    try {
        f.verificar();
    } catch (const ErrorFormula& e) {
        return e.mensaje();
    }
    return {};
}

}  // namespace

TEST(FormulaCadenas, LongOrDeepChainsAreRefusedWithAClearMessage) {
    const struct {
        const char* nombre;
        int largo;
        int anidado;
    } casos[] = {{"20,000 formulas, each reading the next", 20000, 0}, {"a short chain of deeply nested formulas", 20, 60}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString error = errorDe(cadena(c.largo, c.anidado));
        EXPECT_TRUE(error.contains(QStringLiteral("anidan")) && error.contains(QStringLiteral("a lo sumo 1000"))) << error.toStdString();
    }
}

TEST(FormulaCadenas, AChainWithinTheLimitIsAcceptedAndEvaluated) {
    const Formulas f = cadena(400);
    ASSERT_NO_THROW(f.verificar());
    EntornoFila fila(f, [](const QString&, const QString&) { return QVariant(); });
    EXPECT_EQ(fila.formula(QStringLiteral("F0")).toDouble(), 400);
}

TEST(FormulaCadenas, ACycleFarDownAChainIsNamedWithItsPath) {
    Formulas f = cadena(3000);
    f.definir(QStringLiteral("F2999"), QStringLiteral("{@F2998}"));
    const QString error = errorDe(f);
    EXPECT_TRUE(error.contains(QStringLiteral("circular")) || error.contains(QStringLiteral("anidan"))) << error.toStdString();
    Formulas corto = cadena(5);
    corto.definir(QStringLiteral("F4"), QStringLiteral("{@f2}"));
    EXPECT_EQ(errorDe(corto), QStringLiteral("Referencia circular entre fórmulas: F0 -> F1 -> F2 -> F3 -> F4 -> F2"));
}
