// Parser of the formula language: text to syntax tree, with the position of every fault.
#include "engine/formula/Interno.h"

namespace rp::engine::formula {

namespace {

using Op = Expresion::Operador;
using namespace interno;

// Token kinds. Fin marks the end of the text and is also the kind of a fresh Token.
enum class Tok { Fin, Numero, Texto, Campo, FormulaRef, Ident, Simbolo };

// pos and largo locate the token in the source text for error messages.
struct Token {
    Tok tipo = Tok::Fin;
    int pos = 0;
    int largo = 0;
    QString texto;   // identifier, symbol, or the decoded text / reference
    QString tabla;   // field references
    double numero = 0;
};

// A subtree with its depth, so runaway nesting is refused before it is evaluated.
struct Nodo {
    // prof is the depth of this subtree, 1 for a leaf.
    ExpresionPtr e;
    int prof = 1;
};

// Recursive-descent parser with one token of lookahead held in t_. Each grammar method starts at
// t_ and leaves t_ on the first token it did not consume.
class Analizador {
public:
    // Reads the first token at once, so t_ always holds the next unconsumed token.
    explicit Analizador(const QString& texto) : s_(texto) { avanzar(); }

    // Anything left after the expression is an error: "1 2" stops at "2".
    ExpresionPtr todo() {
        Nodo n = expresion();
        if (t_.tipo != Tok::Fin) fallo(QStringLiteral("Texto inesperado después de la fórmula"));
        return n.e;
    }

private:
    // Held by reference, so the text must outlive the parser, as it does in analizar, where the
    // parser is a temporary.
    const QString& s_;
    int i_ = 0;
    Token t_;
    // Counts open recursive calls through expresion, not and unary signs, bounding stack use
    // separately from tree depth.
    int anidado_ = 0;

    [[noreturn]] void fallo(const QString& mensaje) const { fallo(mensaje, t_); }
    [[noreturn]] void fallo(const QString& mensaje, const Token& t) const {
        // The error quotes the token's text, at least one character and at most 40, or names the
        // end of the formula.
        const QString frag = t.tipo == Tok::Fin ? QStringLiteral("fin de la fórmula") : s_.mid(t.pos, qMax(1, t.largo)).left(40);
        throw ErrorFormula(mensaje, t.pos, frag);
    }
    // Used for faults not tied to the current token, such as an unclosed string; the quoted
    // fragment is trimmed.
    [[noreturn]] void falloEn(const QString& mensaje, int pos, int largo) const {
        throw ErrorFormula(mensaje, pos, s_.mid(pos, largo).trimmed().left(40));
    }

    // ---- lexer ----
    void avanzar() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
        t_ = Token{};
        t_.pos = i_;
        if (i_ >= s_.size()) return;
        const QChar c = s_[i_];
        // Digits with an optional point and more digits, with no exponent. ".5" and "5." both read
        // as numbers, while a lone "." ends as an unexpected character.
        if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
            int j = i_;
            while (j < s_.size() && s_[j].isDigit()) ++j;
            if (j < s_.size() && s_[j] == QLatin1Char('.')) {
                ++j;
                while (j < s_.size() && s_[j].isDigit()) ++j;
            }
            t_.tipo = Tok::Numero;
            t_.numero = s_.mid(i_, j - i_).toDouble();
            cerrar(j);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString v;
            int j = i_ + 1;
            for (;;) {
                if (j >= s_.size()) falloEn(QStringLiteral("Texto sin cerrar"), i_, j - i_);
                if (s_[j] == c) {
                    if (j + 1 < s_.size() && s_[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                v += s_[j++];
            }
            t_.tipo = Tok::Texto;
            t_.texto = v;
            cerrar(j);
        } else if (c == QLatin1Char('{')) {
            // Braces hold a reference. {@name} refers to a formula. Anything else is a field, with
            // an optional table before the first point, so {a.b.c} has table "a" and field "b.c".
            // The token runs to the first closing brace.
            const int fin = s_.indexOf(QLatin1Char('}'), i_ + 1);
            if (fin < 0) falloEn(QStringLiteral("Referencia sin cerrar: falta \"}\""), i_, s_.size() - i_);
            const QString dentro = s_.mid(i_ + 1, fin - i_ - 1).trimmed();
            if (dentro.startsWith(QLatin1Char('@'))) {
                t_.tipo = Tok::FormulaRef;
                t_.texto = dentro.mid(1).trimmed();
            } else {
                t_.tipo = Tok::Campo;
                const int punto = dentro.indexOf(QLatin1Char('.'));
                t_.tabla = punto < 0 ? QString() : dentro.left(punto).trimmed();
                t_.texto = dentro.mid(punto + 1).trimmed();
            }
            // An empty name, or a field name containing another opening brace, is refused.
            if (t_.texto.isEmpty() || (t_.tipo == Tok::Campo && t_.texto.contains(QLatin1Char('{'))))
                falloEn(QStringLiteral("Referencia vacía o mal formada"), i_, fin - i_ + 1);
            cerrar(fin + 1);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i_;
            while (j < s_.size() && (s_[j].isLetterOrNumber() || s_[j] == QLatin1Char('_'))) ++j;
            t_.tipo = Tok::Ident;
            t_.texto = s_.mid(i_, j - i_);
            cerrar(j);
        } else {
            // Two-character symbols are tried first so "<=" is not read as "<" followed by "=".
            static const QString dobles[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            for (const QString& d : dobles) {
                if (s_.mid(i_, 2) == d) {
                    t_.tipo = Tok::Simbolo;
                    t_.texto = d;
                    cerrar(i_ + 2);
                    return;
                }
            }
            if (QStringLiteral("()[],=<>+-*/&").contains(c)) {
                t_.tipo = Tok::Simbolo;
                t_.texto = c;
                cerrar(i_ + 1);
                return;
            }
            falloEn(QStringLiteral("Carácter inesperado"), i_, 1);
        }
    }
    void cerrar(int fin) {
        t_.largo = fin - i_;
        i_ = fin;
    }

    // Symbols compare exactly, while words ignore case, so AND, And and and are the same keyword.
    bool esSimbolo(const char* s) const { return t_.tipo == Tok::Simbolo && t_.texto == QLatin1String(s); }
    bool esPalabra(const char* s) const {
        return t_.tipo == Tok::Ident && t_.texto.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    }
    void exigir(const char* s) {
        if (!esSimbolo(s) && !esPalabra(s)) fallo(QStringLiteral("Se esperaba \"%1\"").arg(QLatin1String(s)));
        avanzar();
    }

    // The new node's depth is one more than its deepest child's. Going past kProfundidadMaxima
    // fails at the operator's token.
    Nodo hacer(ExpresionPtr e, std::initializer_list<int> profundidades, const Token& donde) const {
        int p = 0;
        for (int x : profundidades) p = qMax(p, x);
        if (p + 1 > kProfundidadMaxima) fallo(QStringLiteral("Fórmula demasiado anidada"), donde);
        return {std::move(e), p + 1};
    }

    // ---- grammar, lowest precedence first ----
    Nodo expresion() {
        // Each nested expression, for instance inside parentheses or arguments, counts against the
        // same limit.
        if (++anidado_ > kProfundidadMaxima) fallo(QStringLiteral("Fórmula demasiado anidada"));
        Nodo n = disyuncion();
        --anidado_;
        return n;
    }

    // One level of left-associative binary operators over the next, tighter level.
    struct Operadores {
        const char* token;  // a symbol or a keyword
        Op op;
    };
    // Left-associative: 1 - 2 - 3 becomes (1 - 2) - 3. Each operator deepens the tree by one, so a
    // long + chain counts fully against the depth limit.
    Nodo cadena(Nodo (Analizador::*siguiente)(), std::initializer_list<Operadores> ops) {
        Nodo a = (this->*siguiente)();
        for (;;) {
            Op op = Op::Ninguno;
            for (const Operadores& o : ops)
                if (esSimbolo(o.token) || esPalabra(o.token)) op = o.op;
            if (op == Op::Ninguno) return a;
            const Token t = t_;
            avanzar();
            Nodo b = (this->*siguiente)();
            a = hacer(Expresion::binario(op, a.e, b.e, t.pos), {a.prof, b.prof}, t);
        }
    }

    Nodo disyuncion() { return logica(&Analizador::conjuncion, "or", Op::O); }
    Nodo conjuncion() { return logica(&Analizador::negacion, "and", Op::Y); }

    // AND and OR chains are built balanced (order of operands kept), so a selection with hundreds
    // of alternatives stays shallow.
    Nodo logica(Nodo (Analizador::*siguiente)(), const char* palabra, Op op) {
        std::vector<Nodo> partes{(this->*siguiente)()};
        std::vector<Token> juntas;
        while (esPalabra(palabra)) {
            juntas.push_back(t_);
            avanzar();
            partes.push_back((this->*siguiente)());
        }
        return equilibrar(partes, juntas, op, 0, partes.size());
    }
    Nodo equilibrar(const std::vector<Nodo>& partes, const std::vector<Token>& juntas, Op op, std::size_t desde,
                    std::size_t hasta) const {
        // Splits at the middle; 5 parts become 0–2 and 2–5. juntas[medio-1] is the keyword between
        // the two halves, and the node keeps its position.
        if (hasta - desde == 1) return partes[desde];
        const std::size_t medio = desde + (hasta - desde) / 2;
        const Nodo a = equilibrar(partes, juntas, op, desde, medio);
        const Nodo b = equilibrar(partes, juntas, op, medio, hasta);
        const Token& t = juntas[medio - 1];
        return hacer(Expresion::binario(op, a.e, b.e, t.pos), {a.prof, b.prof}, t);
    }

    // A repeated not recurses, and each level counts in anidado_. not binds looser than
    // comparisons, so not a = b means not (a = b).
    Nodo negacion() {
        if (esPalabra("not")) {
            const Token op = t_;
            avanzar();
            if (++anidado_ > kProfundidadMaxima) fallo(QStringLiteral("Fórmula demasiado anidada"), op);
            Nodo x = negacion();
            --anidado_;
            return hacer(Expresion::unario(Op::No, x.e, op.pos), {x.prof}, op);
        }
        return comparacion();
    }

    // At most one comparison is read, so in a = b = c the second "=" is left unconsumed and fails
    // later. The operands are sums, so 1 + 2 = 3 compares 3 with 3.
    Nodo comparacion() {
        Nodo a = suma();
        Op op = Op::Ninguno;
        if (esSimbolo("=")) op = Op::Igual;
        else if (esSimbolo("<>")) op = Op::Distinto;
        else if (esSimbolo("<")) op = Op::Menor;
        else if (esSimbolo(">")) op = Op::Mayor;
        else if (esSimbolo("<=")) op = Op::MenorIgual;
        else if (esSimbolo(">=")) op = Op::MayorIgual;
        else if (esPalabra("like")) op = Op::Como;
        else if (esPalabra("in")) op = Op::En;
        if (op == Op::Ninguno) return a;
        const Token t = t_;
        avanzar();
        Nodo b = suma();
        return hacer(Expresion::binario(op, a.e, b.e, t.pos), {a.prof, b.prof}, t);
    }

    // & joins text at the same precedence as + and -.
    Nodo suma() { return cadena(&Analizador::producto, {{"+", Op::Suma}, {"-", Op::Resta}, {"&", Op::Concatenar}}); }
    Nodo producto() { return cadena(&Analizador::unario, {{"*", Op::Producto}, {"/", Op::Division}}); }

    Nodo unario() {
        // Signs stack: "- -5" folds twice into the literal 5. A unary plus only counts toward the
        // nesting limit and returns its operand.
        if (esSimbolo("-") || esSimbolo("+")) {
            const Token t = t_;
            const bool menos = esSimbolo("-");
            avanzar();
            if (++anidado_ > kProfundidadMaxima) fallo(QStringLiteral("Fórmula demasiado anidada"), t);
            Nodo x = unario();
            --anidado_;
            if (!menos) return x;
            // A negative number literal stays a literal (SQL translation binds it as a value).
            if (x.e->tipo() == Expresion::Tipo::Literal && clase(x.e->valor()) == Clase::Numero)
                return {Expresion::literal(-x.e->valor().toDouble(), t.pos), x.prof};
            return hacer(Expresion::unario(Op::Negativo, x.e, t.pos), {x.prof}, t);
        }
        return primario();
    }

    // An empty list is allowed, but a trailing comma is not: expresion then meets the closing
    // symbol and fails with "Se esperaba un valor".
    std::vector<Nodo> argumentos(const char* cierre) {
        std::vector<Nodo> args;
        if (esSimbolo(cierre)) {
            avanzar();
            return args;
        }
        for (;;) {
            args.push_back(expresion());
            if (esSimbolo(",")) {
                avanzar();
                continue;
            }
            exigir(cierre);
            return args;
        }
    }

    // Drops the depths from the nodes, returning the deepest in prof for the parent node.
    static std::vector<ExpresionPtr> soloExpresiones(const std::vector<Nodo>& v, int& prof) {
        std::vector<ExpresionPtr> r;
        prof = 0;
        for (const Nodo& n : v) {
            r.push_back(n.e);
            prof = qMax(prof, n.prof);
        }
        return r;
    }

    Nodo primario() {
        const Token t = t_;
        switch (t.tipo) {
        // fallo never returns, so no case falls through.
        case Tok::Fin: fallo(QStringLiteral("Falta una expresión"));
        case Tok::Numero: avanzar(); return {Expresion::literal(t.numero, t.pos)};
        case Tok::Texto: avanzar(); return {Expresion::literal(t.texto, t.pos)};
        case Tok::Campo: avanzar(); return {Expresion::campoRef(t.tabla, t.texto, t.pos)};
        case Tok::FormulaRef: avanzar(); return {Expresion::formulaRef(t.texto, t.pos)};
        case Tok::Simbolo:
            if (esSimbolo("(")) {
                avanzar();
                Nodo n = expresion();
                exigir(")");
                return n;
            }
            if (esSimbolo("[")) {
                avanzar();
                int prof = 0;
                auto elems = soloExpresiones(argumentos("]"), prof);
                return hacer(Expresion::lista(std::move(elems), t.pos), {prof}, t);
            }
            fallo(QStringLiteral("Se esperaba un valor"));
        case Tok::Ident: break;
        }
        // true, false and null are literal words, accepted in any case.
        if (esPalabra("true") || esPalabra("false")) {
            avanzar();
            return {Expresion::literal(t.texto.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0, t.pos)};
        }
        if (esPalabra("null")) {
            avanzar();
            return {Expresion::literal(QVariant(), t.pos)};
        }
        // else is optional, so the node has two or three parts, and its depth comes from the
        // deepest of them.
        if (esPalabra("if")) {
            avanzar();
            Nodo c = expresion();
            exigir("then");
            Nodo a = expresion();
            std::vector<ExpresionPtr> partes{c.e, a.e};
            int prof = qMax(c.prof, a.prof);
            if (esPalabra("else")) {
                avanzar();
                Nodo b = expresion();
                partes.push_back(b.e);
                prof = qMax(prof, b.prof);
            }
            return hacer(Expresion::si(std::move(partes), t.pos), {prof}, t);
        }
        // Keywords are not values, so "1 + and" fails here rather than as an unknown name.
        static const char* reservadas[] = {"and", "or", "not", "like", "in", "then", "else"};
        for (const char* r : reservadas)
            if (esPalabra(r)) fallo(QStringLiteral("Se esperaba un valor"));
        avanzar();
        // A name must be followed by "(", so a bare identifier is an error.
        if (!esSimbolo("(")) fallo(QStringLiteral("Nombre desconocido \"%1\"").arg(t.texto), t);
        const InfoFuncion* f = buscarFuncion(t.texto);
        if (!f) fallo(QStringLiteral("Función desconocida \"%1\"").arg(t.texto), t);
        avanzar();
        int prof = 0;
        auto args = soloExpresiones(argumentos(")"), prof);
        const int n = static_cast<int>(args.size());
        // The argument count is checked against the function's declared minimum and maximum.
        if (n < f->minimo || n > f->maximo)
            fallo(QStringLiteral("Cantidad de argumentos incorrecta para %1").arg(QLatin1String(f->nombre)), t);
        const QString nombre = QLatin1String(f->nombre);
        // Dates written with constant parts are checked and fixed while parsing.
        if ((nombre == QLatin1String("Date") || nombre == QLatin1String("DateTime")) && n >= 3) {
            QVariantList partes;
            for (const auto& a : args) {
                if (a->tipo() != Expresion::Tipo::Literal || clase(a->valor()) != Clase::Numero) break;
                partes << a->valor();
            }
            if (partes.size() == n) {
                const auto fecha = construirFecha(partes);
                if (!fecha) falloEn(QStringLiteral("Fecha inválida"), t.pos, t_.pos - t.pos);
                return {Expresion::literal(*fecha, t.pos)};
            }
        }
        return hacer(Expresion::funcion(nombre, std::move(args), t.pos), {prof}, t);
    }
};

}  // namespace

// Blank text gives an empty string literal; otherwise the parsed tree goes through plegar with
// false, and its first result is returned.
ExpresionPtr analizar(const QString& texto) {
    if (texto.trimmed().isEmpty()) return Expresion::literal(QString(""), 0);
    return plegar(Analizador(texto).todo(), false).first;
}

// Blank selection text gives the literal true; any other text goes through analizar.
ExpresionPtr analizarSeleccion(const QString& texto) {
    if (texto.trimmed().isEmpty()) return Expresion::literal(true, 0);
    return analizar(texto);
}

}  // namespace rp::engine::formula
