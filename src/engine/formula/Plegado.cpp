// Folding of the parts of a formula that read no field: computed once instead of on every row.
#include "engine/formula/Interno.h"

namespace rp::engine::formula::interno {

namespace {

using T = Expresion::Tipo;

// Evaluates field-free parts; a field or formula here would be a fault of the folding itself.
class SinCampos : public Entorno {
public:
    QVariant campo(const QString& t, const QString& c) const override {
        throw ErrorFormula(QStringLiteral("Campo {%1.%2} en una parte constante").arg(t, c));
    }
    QVariant formula(const QString& n) const override {
        throw ErrorFormula(QStringLiteral("Fórmula {@%1} sin expandir").arg(n));
    }
};

}  // namespace

ExpresionPtr conHijos(const Expresion& e, std::vector<ExpresionPtr> h) {
    switch (e.tipo()) {
    case T::Unario: return Expresion::unario(e.operador(), h[0], e.posicion());
    case T::Binario: return Expresion::binario(e.operador(), h[0], h[1], e.posicion());
    case T::Funcion: return Expresion::funcion(e.nombre(), std::move(h), e.posicion());
    case T::Si: return Expresion::si(std::move(h), e.posicion());
    case T::Lista: return Expresion::lista(std::move(h), e.posicion());
    default: return e.shared_from_this();  // leaves have no children
    }
}

std::pair<ExpresionPtr, bool> plegar(const ExpresionPtr& e, bool propagarErrores) {
    if (e->tipo() == T::Literal) return {e, true};
    if (e->tipo() == T::Campo || e->tipo() == T::Formula) return {e, false};
    std::vector<ExpresionPtr> h;
    bool constante = true, cambio = false;
    for (const auto& x : e->hijos()) {
        auto [y, c] = plegar(x, propagarErrores);
        constante = constante && c;
        cambio = cambio || y != x;
        h.push_back(std::move(y));
    }
    const ExpresionPtr nuevo = cambio ? conHijos(*e, std::move(h)) : e;
    if (!constante) return {nuevo, false};
    try {
        return {Expresion::literal(evaluar(*nuevo, SinCampos()), e->posicion()), true};
    } catch (const ErrorFormula&) {
        if (propagarErrores) throw;
        return {nuevo, false};
    }
}

}  // namespace rp::engine::formula::interno
