// The program's T-SQL subset rewritten for the embedded SQLite engine and for PostgreSQL.
#include "db/ColacionSqlite.h"
#include "db/Dialecto.h"
#include "db/dialecto/Fechas.h"
#include "db/dialecto/Lexico.h"
#include "db/dialecto/Tipos.h"

#include <map>
#include <utility>

namespace rp::db::dialecto {

namespace {

using Tokens = std::vector<Token>;
using Tramo = std::pair<int, int>;  // tokens [first, second)

// A symbol token with exactly the given text.
bool esSimbolo(const Token& t, const char* s) { return t.clase == Clase::Simbolo && t.texto == QLatin1String(s); }
// Blanks and comments are skipped by every neighbour search and by statement splitting.
bool significativo(const Token& t) { return t.clase != Clase::Blanco && t.clase != Clase::Comentario; }

bool palabraEn(const Token& t, std::initializer_list<const char*> lista) {
    for (const char* p : lista)
        if (esPalabra(t, p)) return true;
    return false;
}

// Functions whose result is a text: a "+" next to them joins texts.
bool funcionDeTexto(const Token& t) {
    // CONVERT and CAST are judged separately by llamadaDeTexto from their target type.
    return palabraEn(t, {"LTRIM", "RTRIM", "TRIM", "UPPER", "LOWER", "SUBSTRING", "SUBSTR", "LEFT", "RIGHT",
                         "REPLACE", "REPLICATE", "SPACE", "STR", "CHAR", "NCHAR"});
}

// Keywords and operators that end an operand chain of "+".
bool cortaCadena(const Token& t) {
    // Among symbols, only "+", parentheses and "." keep a chain going. A comma or comparison ends
    // it, so in "a + 'x' = b + c" the last "+" is judged anew.
    if (t.clase == Clase::Simbolo)
        return !(esSimbolo(t, "+") || esSimbolo(t, "(") || esSimbolo(t, ")") || esSimbolo(t, "."));
    return palabraEn(t, {"AS", "FROM", "WHERE", "AND", "OR", "ON", "THEN", "ELSE", "WHEN", "END", "ORDER", "GROUP",
                         "HAVING", "LIKE", "IN", "IS", "NOT", "BETWEEN", "SET", "VALUES", "SELECT", "UNION", "CASE"});
}

// Statements start at these words after a line break (the script runner joins its statements so).
// SET only as SET NOCOUNT: an UPDATE may well put its SET on a line of its own.
bool iniciaSentencia(const Tokens& t, int i) {
    // Looks past blanks and comments for NOCOUNT, so "SET\n  x = 1" inside an UPDATE is not split
    // off.
    if (esPalabra(t[i], "SET")) {
        int j = i + 1;
        while (j < int(t.size()) && !significativo(t[j])) ++j;
        return j < int(t.size()) && esPalabra(t[j], "NOCOUNT");
    }
    // GO is included so that a GO line separates statements and can then be dropped by
    // descartable.
    return palabraEn(t[i], {"INSERT", "UPDATE", "DELETE", "BEGIN", "COMMIT", "ROLLBACK", "CREATE", "DROP", "ALTER",
                            "TRUNCATE", "GO"});
}

// Formats of CONVERT(char type, date, style) for the styles the suite's texts use.
struct Estilo {
    // Styles missing from this table make convertir return empty, which leaves the CONVERT call as
    // written.
    int numero;
    const char* sqlite;
    const char* postgres;
};
constexpr Estilo kEstilos[] = {{103, "%d/%m/%Y", "DD/MM/YYYY"},
                               {112, "%Y%m%d", "YYYYMMDD"},
                               {108, "%H:%M:%S", "HH24:MI:SS"},
                               {120, "%Y-%m-%d %H:%M:%S", "YYYY-MM-DD HH24:MI:SS"},
                               {23, "%Y-%m-%d", "YYYY-MM-DD"}};

// Tokenizes the text once, splits it into statements, and writes each statement token by token
// with the rewrites applied. prepararAlter fills sustituir_ before tramo writes the same
// statement. enTexto_ tracks nesting while text-function calls are written.
class Adaptador {
public:
    // Every token index used by the members refers to this one token list.
    Adaptador(const QString& sql, Motor motor) : t_(lexico(sql)), motor_(motor) {}

    QString resultado() {
        std::vector<QString> partes;
        const std::vector<Tramo> sentencias = partir();
        for (const Tramo& s : sentencias) {
            // Must run before tramo, which consumes the replacements prepararAlter registers.
            if (descartable(s)) continue;
            prepararAlter(s);
            partes.push_back(tramo(s.first, s.second));
        }
        // A lone statement is returned exactly as written, keeping its surrounding blanks.
        if (partes.size() == 1 && sentencias.size() == 1) return partes.front();
        // Several statements: one per line, each ended by ";" except the last; the backends run
        // such a text statement by statement.
        QString out;
        for (const QString& p : partes) {
            if (p.trimmed().isEmpty()) continue;
            // Example: "UPDATE a SET x=1\nDELETE b" becomes "UPDATE a SET x=1;\nDELETE FROM b".
            if (!out.isEmpty()) out += QStringLiteral(";\n");
            out += p.trimmed();
        }
        return out;
    }

private:
    const Tokens t_;
    const Motor motor_;
    // Keyed by the token where the replacement starts. The end index is exclusive, and tramo jumps
    // to it.
    std::map<int, std::pair<int, QString>> sustituir_;  // first token -> (end, replacement text)
    int enTexto_ = 0;  // depth of text-function calls being written (SQLite)

    int n() const { return int(t_.size()); }
    bool pg() const { return motor_ == Motor::PostgreSql; }

    // Next significant index after i, or fin when there is none.
    int sig(int i, int fin) const {
        for (++i; i < fin; ++i)
            if (significativo(t_[i])) return i;
        return fin;
    }
    // Previous significant index before i, or -1 (never inicio - 1) when there is none.
    int ant(int i, int inicio) const {
        for (--i; i >= inicio; --i)
            if (significativo(t_[i])) return i;
        return -1;
    }
    // Matching ")" of the "(" at abre, or fin when the text never closes it.
    int cierre(int abre, int fin) const {
        // Counting starts at the "(" itself, so inner pairs are skipped.
        int nivel = 0;
        for (int i = abre; i < fin; ++i) {
            if (esSimbolo(t_[i], "(")) ++nivel;
            if (esSimbolo(t_[i], ")") && --nivel == 0) return i;
        }
        return fin;
    }
    // Mirror of cierre scanning backwards; -1 when no "(" matches.
    int apertura(int cierra, int inicio) const {
        int nivel = 0;
        for (int i = cierra; i >= inicio; --i) {
            if (esSimbolo(t_[i], ")")) ++nivel;
            if (esSimbolo(t_[i], "(") && --nivel == 0) return i;
        }
        return -1;
    }
    // Splits only at top-level commas. There is always at least one range: "()" gives one empty
    // range, which the GETDATE test relies on.
    std::vector<Tramo> argumentos(int abre, int cierra) const {
        std::vector<Tramo> r;
        int nivel = 0, desde = abre + 1;
        for (int i = abre + 1; i < cierra; ++i) {
            if (esSimbolo(t_[i], "(")) ++nivel;
            if (esSimbolo(t_[i], ")")) --nivel;
            if (nivel == 0 && esSimbolo(t_[i], ",")) {
                r.emplace_back(desde, i);
                desde = i + 1;
            }
        }
        r.emplace_back(desde, cierra);
        return r;
    }
    // Raw token text with no rewriting, used for type names and style numbers.
    QString crudo(Tramo r) const {
        QString s;
        for (int i = r.first; i < r.second; ++i) s += t_[i].texto;
        return s.trimmed();
    }
    // Null when the range holds no significant token or more than one.
    const Token* unico(Tramo r) const {  // the only significant token of a range
        const int i = sig(r.first - 1, r.second);
        return i < r.second && sig(i, r.second) == r.second ? &t_[i] : nullptr;
    }

    std::vector<Tramo> partir() const {
        std::vector<Tramo> r;
        int nivel = 0, desde = 0;
        bool hayAlgo = false;
        for (int i = 0; i < n(); ++i) {
            const Token& k = t_[i];
            if (esSimbolo(k, "(")) ++nivel;
            if (esSimbolo(k, ")")) --nivel;
            // The ";" itself belongs to neither statement. A trailing ";" leaves an empty last
            // range.
            if (nivel <= 0 && esSimbolo(k, ";")) {
                r.emplace_back(desde, i);
                desde = i + 1;
                hayAlgo = false;
                continue;
            }
            // Splits only at parenthesis depth zero and after something significant. The
            // line-break token opens the next range.
            if (nivel <= 0 && hayAlgo && k.clase == Clase::Blanco &&
                (k.texto.contains(u'\n') || k.texto.contains(u'\r'))) {
                const int j = sig(i, n());
                if (j < n() && iniciaSentencia(t_, j)) {
                    r.emplace_back(desde, i);
                    desde = i;
                    hayAlgo = false;
                }
            }
            if (significativo(k)) hayAlgo = true;
        }
        r.emplace_back(desde, n());
        return r;
    }

    // GO and SET NOCOUNT have no meaning outside SQL Server's tools.
    bool descartable(Tramo s) const {
        const int a = sig(s.first - 1, s.second);
        // Empty ranges are dropped unless the range is the whole text, so blank input still yields
        // one part.
        if (a == s.second) return s.first != 0 || s.second != n();
        if (esPalabra(t_[a], "GO") && sig(a, s.second) == s.second) return true;
        const int b = sig(a, s.second);
        // SET NOCOUNT is dropped whatever its ON or OFF argument.
        return esPalabra(t_[a], "SET") && b < s.second && esPalabra(t_[b], "NOCOUNT");
    }

    // ALTER TABLE t ADD column type ...: the type in the engine's spelling.
    void prepararAlter(Tramo s) {
        int i = sig(s.first - 1, s.second);
        if (i == s.second || !esPalabra(t_[i], "ALTER")) return;
        while (i < s.second && !esPalabra(t_[i], "ADD")) i = sig(i, s.second);
        i = sig(i, s.second);
        // After the optional COLUMN, i is the column name and the next token is its type.
        if (i < s.second && esPalabra(t_[i], "COLUMN")) i = sig(i, s.second);
        const int tipo = sig(i, s.second);
        if (tipo >= s.second || t_[tipo].clase != Clase::Palabra) return;
        int fin = tipo + 1;
        const int p = sig(tipo, s.second);
        // A sized type covers its parentheses. Example: in "ADD nota VARCHAR(50) NULL" the tokens
        // VARCHAR through ")" are replaced and NULL is kept.
        if (p < s.second && esSimbolo(t_[p], "(")) fin = cierre(p, s.second) + 1;
        sustituir_[tipo] = {fin, tipoColumna(crudo({tipo, fin}), motor_)};
    }

    // Embedded quotes are doubled. On PostgreSQL names are lowered to match how it folds unquoted
    // names, so [Fecha Alta] becomes "fecha alta".
    QString nombre(QString n) const {
        n.replace(u'"', QStringLiteral("\"\""));
        return u'"' + (pg() ? n.toLower() : n) + u'"';
    }

    QString literal(const Token& k) const {
        // N'abc' becomes 'abc'; other literals are unchanged.
        return k.texto.startsWith(u'N') || k.texto.startsWith(u'n') ? k.texto.mid(1) : k.texto;
    }

    static QString fechaIso(const QString& texto) {
        // Empty when the text is not a readable date. A time part is kept only when the text has a
        // ":".
        const auto f = leerFecha(texto);
        if (!f) return {};
        return comoLiteral(texto.contains(u':') ? f->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                : f->date().toString(Qt::ISODate));
    }

    // Whether the operand that ends at token i (or starts there) is evidently a text.
    bool textoAntes(int mas, int inicio) const {
        // The operand before "+" is text when it is a literal, or a closing parenthesis of a call
        // that llamadaDeTexto accepts.
        const int j = ant(mas, inicio);
        if (j < 0) return false;
        if (t_[j].clase == Clase::Literal) return true;
        if (!esSimbolo(t_[j], ")")) return false;
        const int abre = apertura(j, inicio);
        const int f = abre < 0 ? -1 : ant(abre, inicio);
        return f >= 0 && llamadaDeTexto(f, abre, j);
    }
    bool textoDespues(int mas, int fin) const {
        // The operand after "+" is text when it is a literal, or a word followed by "(" whose call
        // counts as text.
        const int j = sig(mas, fin);
        if (j >= fin) return false;
        if (t_[j].clase == Clase::Literal) return true;
        const int abre = sig(j, fin);
        return abre < fin && esSimbolo(t_[abre], "(") && llamadaDeTexto(j, abre, cierre(abre, fin));
    }
    bool llamadaDeTexto(int f, int abre, int cierra) const {
        if (funcionDeTexto(t_[f])) return true;
        // CONVERT's first argument is the target type.
        if (esPalabra(t_[f], "CONVERT")) return familia(crudo(argumentos(abre, cierra).front())) == Familia::Texto;
        if (esPalabra(t_[f], "CAST")) {
            const int as = ultimoAs(abre, cierra);
            return as > 0 && familia(crudo({as + 1, cierra})) == Familia::Texto;
        }
        return false;
    }
    int ultimoAs(int abre, int cierra) const {
        // Only AS at the call's own depth counts; -1 when there is none.
        int nivel = 0, as = -1;
        for (int i = abre + 1; i < cierra; ++i) {
            if (esSimbolo(t_[i], "(")) ++nivel;
            if (esSimbolo(t_[i], ")")) --nivel;
            if (nivel == 0 && esPalabra(t_[i], "AS")) as = i;
        }
        return as;
    }

    // name( ... ) of a function the engines spell otherwise; empty when left as written.
    QString funcion(int f, int abre, int cierra) {
        const Token& k = t_[f];
        const std::vector<Tramo> args = argumentos(abre, cierra);
        auto arg = [&](size_t i) { return tramo(args[i].first, args[i].second).trimmed(); };
        // enTexto_ is raised so that text functions inside get no COLLATE. RTRIM matches T-SQL
        // LEN, which ignores trailing blanks.
        if (esPalabra(k, "LEN") && args.size() == 1) {  // a length needs no collation inside
            ++enTexto_;
            const QString a = arg(0);
            --enTexto_;
            return QStringLiteral("LENGTH(RTRIM(") + a + QStringLiteral("))");
        }
        // Arguments are written through tramo, so nested rewrites still apply.
        if (esPalabra(k, "ISNULL") && args.size() == 2) return QStringLiteral("COALESCE(") + tramo(abre + 1, cierra) + u')';
        // Only an empty GETDATE() is rewritten. The argument range is then empty, so unico is null
        // and nothing lies between the parentheses.
        if (esPalabra(k, "GETDATE") && !unico(args[0]) && sig(abre, cierra) == cierra)
            return pg() ? QStringLiteral("LOCALTIMESTAMP") : QStringLiteral("datetime('now','localtime')");
        // The arguments swap places: CHARINDEX(find, in) becomes instr(in, find) or strpos(in,
        // find).
        if (esPalabra(k, "CHARINDEX") && args.size() == 2)
            return (pg() ? QStringLiteral("strpos(") : QStringLiteral("instr(")) + arg(1) + u',' + arg(0) + u')';
        if (esPalabra(k, "CAST")) {
            const int as = ultimoAs(abre, cierra);
            if (as < 0) return {};
            const QString e = tramo(abre + 1, as).trimmed();
            const QString tipo = tipoCast(crudo({as + 1, cierra}), motor_);
            // A type with no mapping drops the cast and keeps the expression in parentheses.
            return tipo.isEmpty() ? u'(' + e + u')' : QStringLiteral("CAST(") + e + QStringLiteral(" AS ") + tipo + u')';
        }
        if (esPalabra(k, "CONVERT") && (args.size() == 2 || args.size() == 3)) return convertir(args);
        return {};
    }

    QString convertir(const std::vector<Tramo>& args) {
        const QString tipo = crudo(args[0]);
        const QString e = tramo(args[1].first, args[1].second).trimmed();
        const bool conEstilo = args.size() == 3;
        // The style is read from the raw text; a missing or non-numeric style gives 0.
        const int estilo = conEstilo ? crudo(args[2]).toInt() : 0;
        switch (familia(tipo)) {
            case Familia::Texto:
                // Text without a style falls through to the plain cast after the switch.
                if (!conEstilo) break;
                for (const Estilo& s : kEstilos)
                    if (s.numero == estilo)
                        return pg() ? QStringLiteral("to_char(%1, '%2')").arg(e, QLatin1String(s.postgres))
                                    : QStringLiteral("strftime('%1', %2)").arg(QLatin1String(s.sqlite), e);
                return {};
            case Familia::Fecha: {
                // Only style 103, or no style, is converted to a date.
                if (conEstilo && estilo != 103) return {};
                const Token* lit = unico(args[1]);
                // A single date literal becomes an ISO literal at adaptation time, cast to
                // TIMESTAMP on PostgreSQL.
                if (lit && lit->clase == Clase::Literal) {
                    const QString iso = fechaIso(valorLiteral(*lit));
                    if (!iso.isEmpty()) return pg() ? QStringLiteral("CAST(%1 AS TIMESTAMP)").arg(iso) : iso;
                }
                if (!conEstilo) break;
                // On SQLite the substr offsets reorder "DD/MM/YYYY" text into "YYYY-MM-DD".
                // PostgreSQL parses it with to_timestamp.
                return pg() ? QStringLiteral("CAST(to_timestamp(%1, 'DD/MM/YYYY') AS TIMESTAMP)").arg(e)
                            : QStringLiteral("(substr(%1,7,4)||'-'||substr(%1,4,2)||'-'||substr(%1,1,2))").arg(e);
            }
            default:
                // A style on any other target family leaves the call as written.
                if (conEstilo) return {};
        }
        const QString t = tipoCast(tipo, motor_);
        return t.isEmpty() ? u'(' + e + u')' : QStringLiteral("CAST(") + e + QStringLiteral(" AS ") + t + u')';
    }

    // TOP n right after SELECT [DISTINCT|ALL]: the count, or empty when it is not such a TOP.
    // Sets fin to the last token of the clause. TOP 100 PERCENT gives "-" (no limit).
    QString top(int i, int finTramo, int& fin) const {
        // The SELECT is searched for from token 0, not from the range start.
        int p = ant(i, 0);
        if (p >= 0 && palabraEn(t_[p], {"DISTINCT", "ALL"})) p = ant(p, 0);
        if (p < 0 || !esPalabra(t_[p], "SELECT")) return {};
        int c = sig(i, finTramo);
        if (c >= finTramo) return {};
        QString cuenta;
        if (t_[c].clase == Clase::Numero) {
            cuenta = t_[c].texto;
        } else if (esSimbolo(t_[c], "(")) {
            const int cc = cierre(c, finTramo);
            const Token* u = unico({c + 1, cc});
            // Only a single number inside the parentheses is accepted. Any other expression leaves
            // TOP as written.
            if (!u || u->clase != Clase::Numero) return {};
            cuenta = u->texto;
            c = cc;
        } else {
            return {};
        }
        fin = c;
        const int q = sig(c, finTramo);
        if (q < finTramo && esPalabra(t_[q], "PERCENT")) {
            // PERCENT with 100 keeps every row, so the clause is dropped with no LIMIT.
            if (cuenta.toDouble() != 100) return {};  // a share of the rows: left for the engine to refuse
            fin = q;
            return QStringLiteral("-");
        }
        return cuenta;
    }

    // Emits tokens [a, b); a TOP found at this level becomes a LIMIT at its end.
    QString tramo(int a, int b) {
        QString out, limite;
        bool cadena = false;     // a "+" of this operand chain already joined texts
        qsizetype finCodigo = 0;  // end of the last code written: a LIMIT goes before trailing comments
        for (int i = a; i < b; ++i) {
            // Records the end of the output after the last significant token. Example: "SELECT TOP
            // 5 * FROM t -- x" becomes "SELECT  * FROM t LIMIT 5 -- x".
            if (i > a && significativo(t_[i - 1])) finCodigo = out.size();
            if (const auto s = sustituir_.find(i); s != sustituir_.end()) {
                out += s->second.second;
                // Resumes after the replaced tokens; the loop's ++i lands on the end index.
                i = s->second.first - 1;
                continue;
            }
            const Token& k = t_[i];
            if (significativo(k) && cortaCadena(k)) cadena = false;
            switch (k.clase) {
                case Clase::Literal: out += literal(k); break;
                case Clase::Corchete: {
                    // Strips the brackets (only the opening one when unclosed) and undoes "]]"
                    // escaping.
                    QString n = k.texto.mid(1, k.texto.size() - (k.cerrado ? 2 : 1)).replace(QStringLiteral("]]"), QStringLiteral("]"));
                    const int p = sig(i, b);
                    // [dbo]. is dropped together with its dot, like bare dbo in palabra.
                    if (n.compare(QStringLiteral("dbo"), Qt::CaseInsensitive) == 0 && p < b && esSimbolo(t_[p], ".")) {
                        i = p;
                        break;
                    }
                    out += nombre(n);
                    break;
                }
                case Clase::Comillas:
                    out += pg() ? k.texto.toLower() : k.texto;
                    break;
                case Clase::Fecha: {
                    // The first and last characters are the delimiters. Unreadable dates stay as
                    // written.
                    const QString iso = fechaIso(k.texto.mid(1, k.texto.size() - 2));
                    out += iso.isEmpty() ? k.texto : iso;
                    break;
                }
                case Clase::Simbolo:
                    if (esSimbolo(k, "(")) {
                        const int c = cierre(i, b);
                        const Token* u = unico({i + 1, c});
                        if (u && esPalabra(*u, "NOLOCK")) {  // old-style table hint
                            i = c;
                            break;
                        }
                        // The recursion gives a subquery its own TOP-to-LIMIT inside its
                        // parentheses. An unclosed "(" gets no ")".
                        out += u'(' + tramo(i + 1, c) + (c < b ? QStringLiteral(")") : QString());
                        i = c;
                    } else if (esSimbolo(k, "+") && (cadena || textoAntes(i, a) || textoDespues(i, b))) {
                        out += QStringLiteral("||");
                        cadena = true;
                    } else {
                        out += k.texto;
                    }
                    break;
                case Clase::Palabra:
                    i = palabra(i, a, b, out, limite);
                    break;
                default: out += k.texto;
            }
        }
        if (b > a && significativo(t_[b - 1])) finCodigo = out.size();
        // "-" stands for TOP 100 PERCENT, which keeps every row.
        if (!limite.isEmpty() && limite != u"-") out.insert(finCodigo, QStringLiteral(" LIMIT ") + limite);
        return out;
    }

    // Emits the word at i (and what it governs); returns the last token consumed.
    int palabra(int i, int a, int b, QString& out, QString& limite) {
        const Token& k = t_[i];
        const int p = sig(i, b);
        const bool llamada = p < b && esSimbolo(t_[p], "(");
        // Removes the dbo schema prefix together with its dot.
        if (esPalabra(k, "dbo") && p < b && esSimbolo(t_[p], ".")) return p;
        if (esPalabra(k, "WITH") && llamada) {
            const int c = cierre(p, b);
            const Token* u = unico({p + 1, c});
            // Drops "WITH (NOLOCK)", its parentheses included.
            if (u && esPalabra(*u, "NOLOCK")) return c;
        }
        if (esPalabra(k, "TOP")) {
            int fin = i;
            const QString cuenta = top(i, b, fin);
            if (!cuenta.isEmpty()) {
                limite = cuenta;
                return fin;
            }
        }
        if (llamada) {
            const int c = cierre(p, b);
            // Unclosed calls are not rewritten.
            if (c < b) {
                const QString f = funcion(i, p, c);
                if (!f.isEmpty()) {
                    out += f;
                    return c;
                }
                // On SQLite a function's result has no collation of its own: LTRIM(RTRIM(nombre)) = 'demo'
                // must still compare as the column does.
                if (motor_ == Motor::Sqlite && funcionDeTexto(k)) {
                    ++enTexto_;
                    // tramo(i + 1, p) keeps any blanks between the name and "(". COLLATE is added
                    // only when the outermost text call closes.
                    out += k.texto + tramo(i + 1, p) + u'(' + tramo(p + 1, c) + u')';
                    if (--enTexto_ == 0) out += QStringLiteral(" COLLATE ") + QLatin1String(kColacionSqlite);
                    return c;
                }
            }
        }
        const bool nombreSigue = p < b && (t_[p].clase == Clase::Palabra || t_[p].clase == Clase::Corchete ||
                                           t_[p].clase == Clase::Comillas);
        // "DELETE t" becomes "DELETE FROM t". A following FROM or a non-name leaves the statement
        // as written.
        if (esPalabra(k, "DELETE") && nombreSigue && !esPalabra(t_[p], "FROM")) {
            out += k.texto + QStringLiteral(" FROM");
            return i;
        }
        // TRAN is expanded when it opens the range or follows BEGIN, COMMIT or ROLLBACK. When no
        // token comes before it, the test falls back to TRAN itself, which is not in the list.
        if (esPalabra(k, "TRAN") && (a == i || palabraEn(t_[ant(i, a) < 0 ? i : ant(i, a)], {"BEGIN", "COMMIT", "ROLLBACK"}))) {
            out += QStringLiteral("TRANSACTION");
            return i;
        }
        out += k.texto;
        return i;
    }
};

}  // namespace

QString adaptar(const QString& sql, Motor motor) {
    // Any other engine gets the text unchanged.
    if (motor != Motor::Sqlite && motor != Motor::PostgreSql) return sql;
    return Adaptador(sql, motor).resultado();
}

}  // namespace rp::db::dialecto
