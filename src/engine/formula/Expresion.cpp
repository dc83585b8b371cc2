// Syntax tree nodes of the formula language and the formula error.
#include "engine/formula/Interno.h"

#include <QDateTime>

namespace rp::engine::formula {

namespace {

// Message, then the 1-based position and the offending text when known.
QString componer(const QString& mensaje, int posicion, const QString& fragmento) {
    // A negative position means it is unknown, so the message is returned alone.
    if (posicion < 0) return mensaje;
    // Positions are stored 0-based and shown 1-based: position 4 reads as "posición 5".
    QString t = mensaje + QStringLiteral(" (posición %1").arg(posicion + 1);
    if (!fragmento.isEmpty()) t += QStringLiteral(", en \"%1\"").arg(fragmento);
    return t + QLatin1Char(')');
}

}  // namespace

// what() carries the full text, so a caller that only catches std::exception still shows the place.
ErrorFormula::ErrorFormula(const QString& mensaje, int posicion, const QString& fragmento)
    : std::runtime_error(componer(mensaje, posicion, fragmento).toStdString()),
      mensaje_(mensaje),
      posicion_(posicion),
      fragmento_(fragmento) {}

// Rebuilds the same text the constructor passed to what().
QString ErrorFormula::texto() const { return componer(mensaje_, posicion_, fragmento_); }

// Every other field keeps its default; the static builders fill in the rest before the node is
// shared.
Expresion::Expresion(Tipo tipo, int posicion) : tipo_(tipo), posicion_(posicion) {}

namespace {

using Op = Expresion::Operador;

// The spacing is part of each symbol, so texto concatenates the pieces without adding blanks.
// Ninguno gives an empty string.
QString simbolo(Op op) {
    switch (op) {
    case Op::Negativo: return QStringLiteral("-");
    case Op::No: return QStringLiteral("NOT ");
    case Op::Suma: return QStringLiteral(" + ");
    case Op::Resta: return QStringLiteral(" - ");
    case Op::Producto: return QStringLiteral(" * ");
    case Op::Division: return QStringLiteral(" / ");
    case Op::Concatenar: return QStringLiteral(" & ");
    case Op::Igual: return QStringLiteral(" = ");
    case Op::Distinto: return QStringLiteral(" <> ");
    case Op::Menor: return QStringLiteral(" < ");
    case Op::Mayor: return QStringLiteral(" > ");
    case Op::MenorIgual: return QStringLiteral(" <= ");
    case Op::MayorIgual: return QStringLiteral(" >= ");
    case Op::Como: return QStringLiteral(" LIKE ");
    case Op::En: return QStringLiteral(" in ");
    case Op::Y: return QStringLiteral(" AND ");
    case Op::O: return QStringLiteral(" OR ");
    case Op::Ninguno: break;
    }
    return {};
}

QString literalTexto(const QVariant& v) {
    if (esNulo(v)) return QStringLiteral("Null");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QString: {
        QString s = v.toString();
        // Inner quotes are doubled: it's becomes 'it''s'.
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        // The year is padded to 4 digits and the month and day to 2. The DateTime form below is
        // unpadded and drops anything below a second.
        return QStringLiteral("Date(%1,%2,%3)").arg(d.year(), 4, 10, QLatin1Char('0'))
            .arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        return QStringLiteral("DateTime(%1,%2,%3,%4,%5,%6)").arg(t.date().year()).arg(t.date().month())
            .arg(t.date().day()).arg(t.time().hour()).arg(t.time().minute()).arg(t.time().second());
    }
    case QMetaType::QVariantList: {
        QStringList partes;
        for (const QVariant& x : v.toList()) partes << literalTexto(x);
        return QLatin1Char('[') + partes.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    default: return QString::number(v.toDouble(), 'g', 17);
    }
}

}  // namespace

// Unary and binary nodes, and a Si, are wrapped in parentheses, so the written text never depends
// on operator precedence.
QString Expresion::texto() const {
    switch (tipo_) {
    case Tipo::Literal: return literalTexto(valor_);
    case Tipo::Campo:
        // A reference with no table is written as {Campo}.
        return tabla_.isEmpty() ? QStringLiteral("{%1}").arg(campo_) : QStringLiteral("{%1.%2}").arg(tabla_, campo_);
    case Tipo::Formula: return QStringLiteral("{@%1}").arg(nombre_);
    case Tipo::Unario: return QLatin1Char('(') + simbolo(operador_) + hijos_[0]->texto() + QLatin1Char(')');
    case Tipo::Binario:
        return QLatin1Char('(') + hijos_[0]->texto() + simbolo(operador_) + hijos_[1]->texto() + QLatin1Char(')');
    case Tipo::Funcion:
    case Tipo::Lista: {
        QStringList partes;
        for (const auto& h : hijos_) partes << h->texto();
        const QString lista = partes.join(QStringLiteral(", "));
        return tipo_ == Tipo::Lista ? QLatin1Char('[') + lista + QLatin1Char(']')
                                    : nombre_ + QLatin1Char('(') + lista + QLatin1Char(')');
    }
    case Tipo::Si: {
        QString t = QStringLiteral("(if ") + hijos_[0]->texto() + QStringLiteral(" then ") + hijos_[1]->texto();
        if (hijos_.size() > 2) t += QStringLiteral(" else ") + hijos_[2]->texto();
        return t + QLatin1Char(')');
    }
    }
    // Reached only by a Tipo value outside the cases above.
    return {};
}

ExpresionPtr Expresion::literal(const QVariant& v, int pos) {
    // The node is built mutable and its fields are set here; it is returned as a pointer to const,
    // so it is never changed after it is shared.
    auto e = std::make_shared<Expresion>(Tipo::Literal, pos);
    e->valor_ = v;
    return e;
}

ExpresionPtr Expresion::campoRef(const QString& tabla, const QString& campo, int pos) {
    auto e = std::make_shared<Expresion>(Tipo::Campo, pos);
    e->tabla_ = tabla;
    e->campo_ = campo;
    return e;
}

ExpresionPtr Expresion::formulaRef(const QString& nombre, int pos) {
    auto e = std::make_shared<Expresion>(Tipo::Formula, pos);
    e->nombre_ = nombre;
    return e;
}

ExpresionPtr Expresion::unario(Operador op, ExpresionPtr x, int pos) {
    auto e = std::make_shared<Expresion>(Tipo::Unario, pos);
    e->operador_ = op;
    e->hijos_.push_back(std::move(x));
    return e;
}

ExpresionPtr Expresion::binario(Operador op, ExpresionPtr a, ExpresionPtr b, int pos) {
    auto e = std::make_shared<Expresion>(Tipo::Binario, pos);
    e->operador_ = op;
    e->hijos_.push_back(std::move(a));
    e->hijos_.push_back(std::move(b));
    return e;
}

ExpresionPtr Expresion::funcion(const QString& nombre, std::vector<ExpresionPtr> args, int pos) {
    auto e = std::make_shared<Expresion>(Tipo::Funcion, pos);
    const interno::InfoFuncion* f = interno::buscarFuncion(nombre);
    // A known name takes the table's canonical spelling, and its id is stored as an int in valor_,
    // where the evaluator reads it. An unknown name keeps its spelling and leaves valor_ null, so
    // evaluation throws "Función desconocida".
    e->nombre_ = f ? QString::fromLatin1(f->nombre) : nombre;
    if (f) e->valor_ = static_cast<int>(f->id);
    e->hijos_ = std::move(args);
    return e;
}

ExpresionPtr Expresion::si(std::vector<ExpresionPtr> partes, int pos) {
    auto e = std::make_shared<Expresion>(Tipo::Si, pos);
    // The evaluator and texto read 2 parts (no else) or 3.
    e->hijos_ = std::move(partes);
    return e;
}

ExpresionPtr Expresion::lista(std::vector<ExpresionPtr> elementos, int pos) {
    auto e = std::make_shared<Expresion>(Tipo::Lista, pos);
    e->hijos_ = std::move(elementos);
    return e;
}

// Visits nodes depth-first, parent before children, and reports a field each time it appears,
// duplicates included. {@Name} references are not followed.
void recorrerCampos(const Expresion& e, const std::function<void(const QString&, const QString&)>& f) {
    if (e.tipo() == Expresion::Tipo::Campo) f(e.tabla(), e.campo());
    for (const auto& h : e.hijos()) recorrerCampos(*h, f);
}

// Like recorrerCampos: depth-first, repeats included, without looking inside the named formulas.
void recorrerFormulas(const Expresion& e, const std::function<void(const QString&)>& f) {
    if (e.tipo() == Expresion::Tipo::Formula) f(e.nombre());
    for (const auto& h : e.hijos()) recorrerFormulas(*h, f);
}

}  // namespace rp::engine::formula
