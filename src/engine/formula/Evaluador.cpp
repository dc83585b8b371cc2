// Evaluation of a formula on one row: operators with SQL's null logic, and the built-in functions.
#include "engine/formula/Interno.h"

#include <cmath>

namespace rp::engine::formula {

namespace {

using namespace interno;
using Op = Expresion::Operador;
using T = Expresion::Tipo;

// Throws with the failing node's position and the first 60 characters of its written-back text as
// the fragment; it never returns, so callers can use it as the last statement of a path that must
// yield a value.
[[noreturn]] void fallo(const Expresion& e, const QString& mensaje) {
    throw ErrorFormula(mensaje, e.posicion(), e.texto().left(60));
}

// Walks one syntax tree recursively against one Entorno, evaluating each node's children only as
// its operator needs them; every type fault is thrown from the node that detected it.
class Evaluador {
public:
    explicit Evaluador(const Entorno& entorno) : en_(entorno) {}

    // A Si condition must be logical or null. Null and false both take the else branch, or give
    // null when there is no else. A Lista evaluates every element in order.
    QVariant valor(const Expresion& e) {
        switch (e.tipo()) {
        case T::Literal: return e.valor();
        case T::Campo: return en_.campo(e.tabla(), e.campo());
        case T::Formula: return en_.formula(e.nombre());
        case T::Unario: return unario(e);
        case T::Binario: return binario(e);
        case T::Funcion: return funcion(e);
        case T::Si: {
            // Only the chosen branch is evaluated, so a fault in the other branch never throws.
            if (verdadero(logico(e, *e.hijos()[0]))) return valor(*e.hijos()[1]);
            return e.hijos().size() > 2 ? valor(*e.hijos()[2]) : QVariant();
        }
        case T::Lista: {
            QVariantList l;
            for (const auto& h : e.hijos()) l << valor(*h);
            return l;
        }
        }
        // Reached only by a Tipo value outside the cases above.
        return {};
    }

private:
    // Held by reference, so the Entorno must outlive the Evaluador; evaluar builds one per call.
    const Entorno& en_;

    // A boolean or null operand; anything else is a type fault.
    QVariant logico(const Expresion& padre, const Expresion& x) {
        QVariant v = valor(x);
        const Clase c = clase(v);
        // The fault is reported at the parent operator's position, not at the operand's.
        if (c != Clase::Nulo && c != Clase::Logico) fallo(padre, QStringLiteral("Se esperaba un valor lógico"));
        return v;
    }

    double numero(const Expresion& e, const QVariant& v) {
        // Only values already classed as numbers are accepted; texts are not converted here
        // (ToNumber does that).
        if (clase(v) != Clase::Numero) fallo(e, QStringLiteral("Se esperaba un número"));
        return v.toDouble();
    }

    QString texto(const Expresion& e, const QVariant& v) {
        if (clase(v) != Clase::Texto) fallo(e, QStringLiteral("Se esperaba un texto"));
        return v.toString();
    }

    QVariant unario(const Expresion& e) {
        // Every operator other than No is treated as arithmetic negation.
        if (e.operador() == Op::No) {
            const QVariant v = logico(e, *e.hijos()[0]);
            return esNulo(v) ? QVariant() : QVariant(!v.toBool());
        }
        const QVariant v = valor(*e.hijos()[0]);
        // The null check comes before the number check, so the negation of Null gives null instead
        // of a type fault.
        if (esNulo(v)) return {};
        return -numero(e, v);
    }

    QVariant binario(const Expresion& e) {
        const Op op = e.operador();
        // decide is the result that settles the operator: true for OR, false for AND. The !nulo
        // check is needed because verdadero(null) is false and would otherwise settle an AND.
        // Traces: false AND null gives false without reading the right side; null AND true gives
        // null; null OR true gives true; true AND true gives !decide, which is true.
        if (op == Op::Y || op == Op::O) {
            // Kleene logic: a decided left side skips the right one.
            const bool decide = op == Op::O;
            const QVariant a = logico(e, *e.hijos()[0]);
            if (verdadero(a) == decide && !nulo(a)) return decide;
            const QVariant b = logico(e, *e.hijos()[1]);
            if (verdadero(b) == decide && !nulo(b)) return decide;
            if (nulo(a) || nulo(b)) return {};
            return !decide;
        }
        // Both operands are evaluated before the null check, so a fault in either one still throws
        // when the other is null.
        const QVariant a = valor(*e.hijos()[0]);
        const QVariant b = valor(*e.hijos()[1]);
        // `in` is dispatched before the generic null check because pertenece also has to handle
        // nulls inside the list.
        if (op == Op::En) return pertenece(e, a, b);
        if (esNulo(a) || esNulo(b)) return {};
        switch (op) {
        case Op::Igual: return cmp(e, a, b) == 0;
        case Op::Distinto: return cmp(e, a, b) != 0;
        case Op::Menor: return cmp(e, a, b) < 0;
        case Op::Mayor: return cmp(e, a, b) > 0;
        case Op::MenorIgual: return cmp(e, a, b) <= 0;
        case Op::MayorIgual: return cmp(e, a, b) >= 0;
        case Op::Como: return como(texto(e, a), texto(e, b));
        // & turns operands of any kind into text, so 1 & 'a' is valid, whereas + of a number and a
        // text is a type fault.
        case Op::Concatenar: return aTexto(a) + aTexto(b);
        default: return aritmetica(e, op, a, b);
        }
    }

    // Rethrows comparar's error with this node's position and fragment, keeping only its message.
    int cmp(const Expresion& e, const QVariant& a, const QVariant& b) {
        try {
            return comparar(a, b);
        } catch (const ErrorFormula& x) {
            fallo(e, x.mensaje());
        }
    }

    QVariant pertenece(const Expresion& e, const QVariant& a, const QVariant& b) {
        if (esNulo(a) || esNulo(b)) return {};
        QVariantList lista;
        if (clase(b) == Clase::Lista) lista = b.toList();
        else if (clase(b) == Clase::Texto)
            for (const QString& s : b.toString().split(QLatin1Char(','))) lista << s;
        else fallo(e, QStringLiteral("\"in\" necesita una lista o un texto separado por comas"));
        bool hayNulo = false;
        for (const QVariant& x : lista) {
            if (esNulo(x)) hayNulo = true;
            else if (cmp(e, a, x) == 0) return true;
        }
        // This gives SQL's IN semantics: 3 in [1, Null] is null, and 3 in [1, 2] is false.
        return hayNulo ? QVariant() : QVariant(false);
    }

    QVariant aritmetica(const Expresion& e, Op op, const QVariant& a, const QVariant& b) {
        const Clase ca = clase(a), cb = clase(b);
        if (op == Op::Suma && ca == Clase::Texto && cb == Clase::Texto) return a.toString() + b.toString();
        // Only QDate values take this path; a QDateTime falls through to the number check.
        if (ca == Clase::Fecha && a.typeId() == QMetaType::QDate) {
            if (cb == Clase::Numero && (op == Op::Suma || op == Op::Resta))
                return a.toDate().addDays(static_cast<qint64>(std::llround(op == Op::Suma ? b.toDouble() : -b.toDouble())));
            // Gives the day count from the right date to the left one: the 10th minus the 3rd of a
            // month is 7.
            if (op == Op::Resta && b.typeId() == QMetaType::QDate) return static_cast<double>(b.toDate().daysTo(a.toDate()));
        }
        const double x = numero(e, a), y = numero(e, b);
        switch (op) {
        case Op::Suma: return x + y;
        case Op::Resta: return x - y;
        case Op::Producto: return x * y;
        case Op::Division:
            // Dividing by zero throws instead of producing an infinity or NaN.
            if (y == 0) fallo(e, QStringLiteral("División por cero"));
            return x / y;
        default: fallo(e, QStringLiteral("Operación no válida"));
        }
    }

    QVariant funcion(const Expresion& e) {
        // Expresion::funcion stores the function id as an int only for known names, so an unknown
        // name is caught here at evaluation time rather than at parse time.
        if (tipo(e.valor()) != QMetaType::Int) fallo(e, QStringLiteral("Función desconocida"));
        const Fn f = static_cast<Fn>(*static_cast<const int*>(e.valor().constData()));
        const std::size_t n = e.hijos().size();
        QVariant a[6];
        // Up to six arguments are evaluated eagerly, before any null check, so faults in them
        // always surface.
        for (std::size_t i = 0; i < n && i < 6; ++i) a[i] = valor(*e.hijos()[i]);
        // IsNull and CurrentDate are answered before the null propagation below, which would
        // otherwise make IsNull(Null) null.
        if (f == Fn::IsNull) return nulo(a[0]);
        if (f == Fn::CurrentDate) return QDate::currentDate();
        for (std::size_t i = 0; i < n; ++i)
            if (nulo(a[i])) return {};
        auto ent = [&](std::size_t i) {
            const double d = numero(e, a[i]);
            // The value must be whole and within ±1e9 so the cast to int cannot overflow: 2.0
            // passes, 2.5 throws.
            if (d != std::floor(d) || std::fabs(d) > 1e9) fallo(e, QStringLiteral("Se esperaba un número entero"));
            return static_cast<int>(d);
        };
        auto txt = [&](std::size_t i) { return texto(e, a[i]); };
        auto fecha = [&](std::size_t i) {
            if (clase(a[i]) != Clase::Fecha) fallo(e, QStringLiteral("Se esperaba una fecha"));
            // Keeps the date part of what momento returns.
            return momento(a[i]).first;
        };
        switch (f) {
        case Fn::Trim: return txt(0).trimmed();
        case Fn::TrimLeft: {
            const QString s = txt(0);
            qsizetype i = 0;
            while (i < s.size() && s[i].isSpace()) ++i;
            return s.mid(i);
        }
        case Fn::TrimRight: {
            QString s = txt(0);
            while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
            return s;
        }
        case Fn::UpperCase: return txt(0).toUpper();
        case Fn::LowerCase: return txt(0).toLower();
        // Without a second argument the text uses 2 decimals.
        case Fn::ToText: return aTextoCon(a[0], n > 1 ? ent(1) : 2);
        case Fn::ToNumber: {
            // Numbers pass through unchanged, booleans become 1 or 0, and texts are parsed; any
            // other kind throws inside txt.
            if (clase(a[0]) == Clase::Numero) return a[0].toDouble();
            if (clase(a[0]) == Clase::Logico) return verdadero(a[0]) ? 1.0 : 0.0;
            const auto x = leerNumero(txt(0));
            if (!x) fallo(e, QStringLiteral("\"%1\" no es un número").arg(a[0].toString()));
            return *x;
        }
        // Counts QString's UTF-16 units.
        case Fn::Length: return static_cast<double>(txt(0).size());
        case Fn::Left:
        case Fn::Right: {
            const int k = ent(1);
            if (k < 0) fallo(e, QStringLiteral("Longitud negativa"));
            return f == Fn::Left ? txt(0).left(k) : txt(0).right(k);
        }
        case Fn::Mid: {
            const int desde = ent(1);
            // A length of -1 tells QString::mid to take the rest. Mid('abcdef', 2, 3) reads from
            // index 1 and gives 'bcd'.
            const int largo = n > 2 ? ent(2) : -1;
            if (desde < 1 || (n > 2 && largo < 0)) fallo(e, QStringLiteral("Posición o longitud fuera de rango"));
            return txt(0).mid(desde - 1, largo);
        }
        case Fn::InStr: {
            // With three arguments the first one is the 1-based start. InStr('abcabc', 'c') gives
            // 2 + 1 = 3, InStr(4, 'abcabc', 'c') gives 6, and a miss gives -1 + 1 = 0. The search
            // ignores letter case.
            const int desde = n > 2 ? ent(0) : 1;
            const std::size_t base = n > 2 ? 1 : 0;
            if (desde < 1) fallo(e, QStringLiteral("Posición fuera de rango"));
            return static_cast<double>(txt(base).indexOf(txt(base + 1), desde - 1, Qt::CaseInsensitive) + 1);
        }
        case Fn::Split: {
            const QString sep = n > 1 ? txt(1) : QStringLiteral(",");
            if (sep.isEmpty()) fallo(e, QStringLiteral("Separador vacío"));
            QVariantList l;
            for (const QString& s : txt(0).split(sep)) l << s;
            return l;
        }
        // txt(0) returns a copy, so replace changes that copy and not the argument's value.
        case Fn::Replace: return txt(0).replace(txt(1), txt(2));
        case Fn::Date:
        case Fn::DateTime: {
            // With one argument the value is converted: Date keeps the date part, and DateTime
            // also keeps the time from momento.
            if (n == 1) return f == Fn::Date ? QVariant(fecha(0)) : QVariant(QDateTime(fecha(0), momento(a[0]).second));
            QVariantList partes;
            for (std::size_t i = 0; i < n; ++i) partes << numero(e, a[i]);
            // Only 3 parts (year, month, day) or 6 (plus hour, minute, second) are accepted; any
            // other count fails as an invalid date.
            const auto r = n == 3 || n == 6 ? construirFecha(partes) : std::nullopt;
            if (!r) fallo(e, QStringLiteral("Fecha inválida"));
            return *r;
        }
        case Fn::Year: return static_cast<double>(fecha(0).year());
        case Fn::Month: return static_cast<double>(fecha(0).month());
        case Fn::Day: return static_cast<double>(fecha(0).day());
        case Fn::Round: {
            const int dec = n > 1 ? ent(1) : 0;
            // Decimals are clamped to ±15, and negative values round to tens: Round(1234.5, -2)
            // gives round(12.345) / 0.01 = 1200. std::round rounds halves away from zero, so
            // Round(2.5) is 3.
            const double m = std::pow(10.0, qBound(-15, dec, 15));
            return std::round(numero(e, a[0]) * m) / m;
        }
        case Fn::Abs: return std::fabs(numero(e, a[0]));
        // Both are answered before the switch, so these cases only keep the switch complete.
        case Fn::IsNull:
        case Fn::CurrentDate: break;
        }
        // Reached by any function id that has no case above.
        fallo(e, QStringLiteral("Función desconocida"));
    }

    // LIKE: * any run, ? one character; letter case and the value's trailing blanks ignored.
    static bool como(const QString& valor, const QString& patron) {
        const QString s = sinBlancosFinales(valor).toLower();
        const QString p = patron.toLower();
        // estrella holds the pattern index of the last *, and marca holds the value index that
        // star currently stops at.
        qsizetype i = 0, j = 0, estrella = -1, marca = 0;
        while (i < s.size()) {
            if (j < p.size() && (p[j] == QLatin1Char('?') || (p[j] != QLatin1Char('*') && p[j] == s[i]))) {
                ++i;
                ++j;
            } else if (j < p.size() && p[j] == QLatin1Char('*')) {
                estrella = j++;
                marca = i;
            } else if (estrella >= 0) {
                // On a mismatch after a star, the star swallows one more character and matching
                // resumes. In 'abc' LIKE 'a*c', 'b' fails against 'c', so i advances to 2 and then
                // 'c' matches.
                j = estrella + 1;
                i = ++marca;
            } else {
                return false;
            }
        }
        while (j < p.size() && p[j] == QLatin1Char('*')) ++j;
        return j == p.size();
    }
};

}  // namespace

// Each call builds a fresh Evaluador that holds nothing but the environment reference.
QVariant evaluar(const Expresion& e, const Entorno& entorno) { return Evaluador(entorno).valor(e); }

bool cumple(const Expresion& seleccion, const Entorno& entorno) {
    const QVariant v = evaluar(seleccion, entorno);
    const Clase c = clase(v);
    if (c != Clase::Nulo && c != Clase::Logico) fallo(seleccion, QStringLiteral("La fórmula de selección debe dar un valor lógico"));
    // A null result keeps no row because verdadero is true only for a true boolean.
    return verdadero(v);
}

}  // namespace rp::engine::formula
