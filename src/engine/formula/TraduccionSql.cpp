// Translation of a selection formula into a SQL WHERE with bound parameters plus a per-row rest,
// and of sort fields into ORDER BY terms; each engine is made to compare texts as the formulas do.
#include "engine/formula/Interno.h"

#include <cmath>

namespace rp::engine::formula {

namespace {

using namespace interno;
using Op = Expresion::Operador;
using T = Expresion::Tipo;
using db::Motor;

// Flattens a tree of Y operators into its operands, left to right: (a Y b) Y c gives [a, b, c].
// Every other node, an O included, is one piece.
void conjunciones(const ExpresionPtr& e, std::vector<ExpresionPtr>& salida) {
    if (e->tipo() == T::Binario && e->operador() == Op::Y) {
        conjunciones(e->hijos()[0], salida);
        conjunciones(e->hijos()[1], salida);
    } else {
        salida.push_back(e);
    }
}

// Operators that are not comparisons give an empty string, which callers take as "cannot
// translate".
QString simboloSql(Op op) {
    switch (op) {
    case Op::Igual: return QStringLiteral("=");
    case Op::Distinto: return QStringLiteral("<>");
    case Op::Menor: return QStringLiteral("<");
    case Op::Mayor: return QStringLiteral(">");
    case Op::MenorIgual: return QStringLiteral("<=");
    case Op::MayorIgual: return QStringLiteral(">=");
    default: return {};
    }
}

// Swaps the sides of a comparison: 5 < col becomes col > 5. Equality and inequality are unchanged.
Op invertido(Op op) {
    switch (op) {
    case Op::Menor: return Op::Mayor;
    case Op::Mayor: return Op::Menor;
    case Op::MenorIgual: return Op::MayorIgual;
    case Op::MayorIgual: return Op::MenorIgual;
    default: return op;
    }
}

// A column of unknown type accepts a value of any kind, a logical column accepts none, and the
// other types need the same kind. For example, a number compared with a text column stays for the
// per-row rest.
bool compatibles(TipoColumna t, Clase c) {
    switch (t) {
    case TipoColumna::Desconocido: return true;
    case TipoColumna::Texto: return c == Clase::Texto;
    case TipoColumna::Numero: return c == Clase::Numero;
    case TipoColumna::Fecha: return c == Clase::Fecha;
    case TipoColumna::Logico: return false;
    }
    return false;
}

// The text column as each engine must see it to ignore letter case and trailing blanks.
QString textoComparable(const QString& col, Motor m) {
    switch (m) {
    // SQLite rejects a collation name that the connection has not registered, so this form depends
    // on a collation with this name being provided.
    case Motor::Sqlite: return col + QStringLiteral(" COLLATE SQLSERVER");
    // Lowercasing and trimming before a byte-order "C" collation makes the order depend only on
    // the folded text, not on the server's locale.
    case Motor::PostgreSql: return QStringLiteral("lower(rtrim(CAST(%1 AS TEXT))) COLLATE \"C\"").arg(col);
    case Motor::Oracle: return QStringLiteral("LOWER(RTRIM(%1))").arg(col);
    default: return col;
    }
}

// Splits a selection into top-level Y pieces. For each piece it expands named formulas, folds
// constant parts and translates what it can into SQL with "?" placeholders. Everything
// untranslated is kept as an expression to evaluate per row. The parameters are appended in the
// same order as their placeholders in the WHERE text.
class Traductor {
public:
    Traductor(const ResolverColumna& columna, Motor motor, const Formulas* formulas)
        : columna_(columna), motor_(motor), formulas_(formulas) {}

    // Each top-level conjunct gets a fresh formula stack, and folding propagates errors, so a
    // failing constant part throws now rather than on every row. The folded conjunct is split
    // again, because expansion can expose more Y operators. Pieces that folded to true are
    // dropped, and a false piece becomes "1=0".
    FiltroSql traducir(const Expresion& seleccion) {
        FiltroSql r;
        std::vector<ExpresionPtr> originales, resto;
        QStringList partes;
        conjunciones(seleccion.shared_from_this(), originales);
        for (const ExpresionPtr& original : originales) {
            QStringList pila;
            const auto [plegada, constante] = plegar(expandir(original, pila), true);
            // A constant that folded to null passes this check. Such a piece is not translated and
            // goes to the rest.
            if (constante && clase(plegada->valor()) != Clase::Logico && clase(plegada->valor()) != Clase::Nulo)
                throw ErrorFormula(QStringLiteral("La fórmula de selección debe dar un valor lógico"), original->posicion(),
                                   original->texto().left(60));
            std::vector<ExpresionPtr> piezas;
            conjunciones(plegada, piezas);
            std::vector<ExpresionPtr> sinTraducir;
            for (const ExpresionPtr& p : piezas) {
                if (p->tipo() == T::Literal && verdadero(p->valor())) continue;  // nothing to ask of anyone
                QVariantList params;
                if (auto sql = traducirPieza(*p, params)) {
                    partes << *sql;
                    r.parametros << params;
                } else {
                    sinTraducir.push_back(p);
                }
            }
            // Nothing of it went to SQL: keep it as written, so named formulas keep their memo.
            if (sinTraducir.size() == piezas.size() && !constante) resto.push_back(original);
            else resto.insert(resto.end(), sinTraducir.begin(), sinTraducir.end());
        }
        r.where = partes.join(QStringLiteral(" AND "));
        // The leftovers are joined with Y, nested to the left. residuo stays null when everything
        // went to SQL, and where is empty when nothing did.
        for (const ExpresionPtr& p : resto) r.residuo = r.residuo ? Expresion::binario(Op::Y, r.residuo, p, p->posicion()) : p;
        return r;
    }

private:
    const ResolverColumna& columna_;
    Motor motor_;
    const Formulas* formulas_;

    // Replaces each formula reference with its definition, recursively. pila holds the lowercased
    // names on the current path, so a formula that reaches itself throws. Without formulas_,
    // references stay as they are. A node is rebuilt only when one of its children changed.
    ExpresionPtr expandir(const ExpresionPtr& e, QStringList& pila) {
        if (e->tipo() == T::Formula) {
            if (!formulas_) return e;
            const QString clave = e->nombre().toLower();
            if (pila.contains(clave))
                throw ErrorFormula(QStringLiteral("Referencia circular entre fórmulas: %1").arg(e->nombre()), e->posicion());
            const ExpresionPtr def = formulas_->expresion(e->nombre());
            if (!def) throw ErrorFormula(QStringLiteral("Fórmula desconocida \"%1\"").arg(e->nombre()), e->posicion());
            pila << clave;
            ExpresionPtr r = expandir(def, pila);
            pila.removeLast();
            return r;
        }
        if (e->hijos().empty()) return e;
        std::vector<ExpresionPtr> h;
        bool cambio = false;
        for (const auto& x : e->hijos()) {
            h.push_back(expandir(x, pila));
            cambio = cambio || h.back() != x;
        }
        return cambio ? conHijos(*e, std::move(h)) : e;
    }

    // Only a field node can be a column, and the resolver may still refuse it, which keeps the
    // piece for the per-row rest.
    std::optional<ColumnaSql> columnaDe(const Expresion& e) const {
        if (e.tipo() != T::Campo) return std::nullopt;
        return columna_(e.tabla(), e.campo());
    }

    // A literal that can be bound: text, number or date, never null.
    static bool constanteSimple(const Expresion& e) {
        if (e.tipo() != T::Literal) return false;
        const Clase c = clase(e.valor());
        return c == Clase::Texto || c == Clase::Numero || c == Clase::Fecha;
    }

    // Returns a SQL fragment, appending its parameters to params, or nullopt when any part cannot
    // be translated. A failing branch returns before it appends anything, so params changes only
    // on success.
    std::optional<QString> traducirPieza(const Expresion& e, QVariantList& params) {
        switch (e.tipo()) {
        case T::Literal:
            if (clase(e.valor()) == Clase::Logico) return e.valor().toBool() ? QStringLiteral("1=1") : QStringLiteral("1=0");
            return std::nullopt;
        case T::Unario: {
            if (e.operador() != Op::No) return std::nullopt;
            const auto x = traducirPieza(*e.hijos()[0], params);
            if (!x) return std::nullopt;
            return QStringLiteral("(NOT %1)").arg(*x);
        }
        case T::Funcion: {
            if (e.nombre() != QLatin1String("IsNull")) return std::nullopt;
            const auto c = columnaDe(*e.hijos()[0]);
            if (!c) return std::nullopt;
            return QStringLiteral("%1 IS NULL").arg(c->expresion);
        }
        case T::Binario: break;
        default: return std::nullopt;
        }
        const Op op = e.operador();
        const Expresion& a = *e.hijos()[0];
        const Expresion& b = *e.hijos()[1];
        // Both sides collect into a local list that is appended only after both have translated,
        // so a half-translated Y or O leaves params untouched.
        if (op == Op::Y || op == Op::O) {
            QVariantList p;
            const auto x = traducirPieza(a, p);
            if (!x) return std::nullopt;
            const auto y = traducirPieza(b, p);
            if (!y) return std::nullopt;
            params << p;
            return QStringLiteral("(%1 %2 %3)").arg(*x, op == Op::Y ? QStringLiteral("AND") : QStringLiteral("OR"), *y);
        }
        if (op == Op::Como) {
            const auto c = columnaDe(a);
            if (!c || b.tipo() != T::Literal || clase(b.valor()) != Clase::Texto || !compatibles(c->tipo, Clase::Texto))
                return std::nullopt;
            params << patronLike(b.valor().toString());
            return como(c->expresion);
        }
        // The right side must be a list literal or a text literal; a text is split on commas as
        // written, so "a,b" gives two equality tests joined with OR. If any element does not suit
        // the column, the whole piece stays for the per-row rest.
        if (op == Op::En) {
            const auto c = columnaDe(a);
            if (!c || b.tipo() != T::Literal) return std::nullopt;
            QVariantList elementos;
            if (clase(b.valor()) == Clase::Lista) elementos = b.valor().toList();
            else if (clase(b.valor()) == Clase::Texto)
                for (const QString& s : b.valor().toString().split(QLatin1Char(','))) elementos << s;
            else return std::nullopt;
            if (elementos.isEmpty()) return std::nullopt;
            QStringList alternativas;
            QVariantList p;
            for (const QVariant& v : elementos) {
                const auto x = comparacion(*c, Op::Igual, v, p);
                if (!x) return std::nullopt;
                alternativas << *x;
            }
            params << p;
            return QLatin1Char('(') + alternativas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        }
        // A remaining comparison needs a column on one side and a bindable constant on the other.
        // A constant on the left is handled by inverting the operator.
        if (simboloSql(op).isEmpty()) return std::nullopt;
        if (const auto c = columnaDe(a); c && constanteSimple(b)) return comparacion(*c, op, b.valor(), params);
        if (const auto c = columnaDe(b); c && constanteSimple(a)) return comparacion(*c, invertido(op), a.valor(), params);
        return std::nullopt;
    }

    std::optional<QString> comparacion(const ColumnaSql& c, Op op, const QVariant& v, QVariantList& params) const {
        const Clase k = clase(v);
        if (!compatibles(c.tipo, k)) return std::nullopt;
        const QString s = simboloSql(op);
        if (k == Clase::Texto) {
            params << v.toString();
            QString derecha = QStringLiteral("?");
            // On PostgreSQL and Oracle the parameter gets the same lowercasing and trimming as the
            // column. Other engines bind it unchanged.
            if (motor_ == Motor::PostgreSql) derecha = QStringLiteral("lower(rtrim(CAST(? AS TEXT)))");
            else if (motor_ == Motor::Oracle) derecha = QStringLiteral("LOWER(RTRIM(?))");
            return QStringLiteral("%1 %2 %3").arg(textoComparable(c.expresion, motor_), s, derecha);
        }
        if (k == Clase::Numero) {
            const double d = v.toDouble();
            // Whole numbers below 9e15 in magnitude are bound as qint64 and other numbers as
            // double, so 3.0 binds as 3 and 2.5 as 2.5.
            params << (d == std::floor(d) && std::fabs(d) < 9e15 ? QVariant(static_cast<qint64>(d)) : QVariant(d));
            return QStringLiteral("%1 %2 ?").arg(c.expresion, s);
        }
        if (k == Clase::Fecha) {
            if (motor_ == Motor::Sqlite) return fechaSqlite(c.expresion, op, v, params);
            params << v;
            // A time must not be cut off by the server taking the parameter for the column's type.
            if (motor_ == Motor::PostgreSql)
                return QStringLiteral("%1 %2 CAST(? AS %3)").arg(c.expresion, s,
                                                                  v.typeId() == QMetaType::QDate ? QStringLiteral("DATE") : QStringLiteral("TIMESTAMP"));
            return QStringLiteral("%1 %2 ?").arg(c.expresion, s);
        }
        return std::nullopt;
    }

    // SQLite keeps dates as ISO text, "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss". A plain date stands for
    // its midnight, which sorts before the same day written with a time; the comparisons below are
    // exact for both forms and still let an index on the column work.
    static QString fechaSqlite(const QString& col, Op op, const QVariant& v, QVariantList& params) {
        // A QDate comes back with a midnight time, so it takes the plain-date path below.
        const auto [dia, hora] = momento(v);
        const QString d = dia.toString(Qt::ISODate);
        if (hora != QTime(0, 0)) {
            params << d + hora.toString(QStringLiteral(" HH:mm:ss"));
            return QStringLiteral("%1 %2 ?").arg(col, simboloSql(op));
        }
        // Take d as the date's ISO text and m as that text followed by " 00:00:00". ">= d" covers
        // the plain day and every time on it. "< d" excludes both. "> m" and "<= m" treat a stored
        // plain date as equal to midnight. Equality keeps only the two forms of that midnight, and
        // inequality negates that test.
        const QString m = d + QStringLiteral(" 00:00:00");
        switch (op) {
        case Op::MayorIgual: params << d; return col + QStringLiteral(" >= ?");
        case Op::Menor: params << d; return col + QStringLiteral(" < ?");
        case Op::Mayor: params << m; return col + QStringLiteral(" > ?");
        case Op::MenorIgual: params << m; return col + QStringLiteral(" <= ?");
        default: params << d << m;
        }
        const QString igual = QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(col);
        return op == Op::Igual ? igual : QStringLiteral("(NOT %1)").arg(igual);
    }

    // "*" becomes "%" and "?" becomes "_". A literal %, _ or backslash is escaped with a
    // backslash, and so is "[" on SQL Server. For example, "A_*" becomes "A\_%".
    QString patronLike(const QString& patron) const {
        QString r;
        for (const QChar ch : patron) {
            if (ch == QLatin1Char('*')) r += QLatin1Char('%');
            else if (ch == QLatin1Char('?')) r += QLatin1Char('_');
            else {
                if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\') ||
                    (motor_ == Motor::SqlServer && ch == QLatin1Char('[')))
                    r += QLatin1Char('\\');
                r += ch;
            }
        }
        return r;
    }

    // SQLite, PostgreSQL and Oracle fold case and trailing blanks on the column and lowercase the
    // pattern. Other engines match the column as the server compares it.
    QString como(const QString& col) const {
        switch (motor_) {
        case Motor::Sqlite: return QStringLiteral("lower(rtrim(%1)) LIKE lower(?) ESCAPE '\\'").arg(col);
        case Motor::PostgreSql:
            return QStringLiteral("lower(rtrim(CAST(%1 AS TEXT))) LIKE lower(CAST(? AS TEXT)) ESCAPE '\\'").arg(col);
        case Motor::Oracle: return QStringLiteral("LOWER(RTRIM(%1)) LIKE LOWER(?) ESCAPE '\\'").arg(col);
        default: return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(col);
        }
    }
};

}  // namespace

FiltroSql traducir(const Expresion& seleccion, const ResolverColumna& columna, db::Motor motor, const Formulas* formulas) {
    return Traductor(columna, motor, formulas).traducir(seleccion);
}

// A leading "-" means descending, and "+" or no sign means ascending. The rest must parse to a
// single field reference: a parse error or any other kind of expression throws, reported at
// position 0. A blank text gives nullopt.
std::optional<Orden> leerOrden(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const bool desc = t.startsWith(QLatin1Char('-'));
    const QString resto = (desc || t.startsWith(QLatin1Char('+'))) ? t.mid(1) : t;
    ExpresionPtr e;
    try {
        e = analizar(resto);
    } catch (const ErrorFormula&) {
        e = nullptr;
    }
    if (!e || e->tipo() != T::Campo)
        throw ErrorFormula(QStringLiteral("Campo de orden mal formado \"%1\"").arg(t), 0, t.left(60));
    return Orden{e->tabla(), e->campo(), desc};
}

// Returns nullopt when the resolver cannot map the field. Text columns are ordered through the
// same comparable form that the filters use.
std::optional<QString> ordenSql(const Orden& orden, const ResolverColumna& columna, db::Motor motor) {
    const auto c = columna(orden.tabla, orden.campo);
    if (!c) return std::nullopt;
    QString termino = c->tipo == TipoColumna::Texto ? textoComparable(c->expresion, motor) : c->expresion;
    termino += orden.descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // Nulls first when ascending, as on SQL Server and SQLite.
    if (motor == Motor::PostgreSql || motor == Motor::Oracle)
        termino += orden.descendente ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    return termino;
}

}  // namespace rp::engine::formula
