// Tokenizer of SQL texts shared by the rewriters.
#include "db/dialecto/Lexico.h"

namespace rp::db::dialecto {

namespace {

// Characters that continue a name. Because # is among them, a # that does not open a date literal,
// as in #temp, becomes part of a Palabra.
bool letraDePalabra(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// End (exclusive) of a quoted piece that starts at i with the quote q; a doubled closing quote
// stays inside. cerrado tells whether the closing quote was found.
qsizetype finCitado(const QString& s, qsizetype i, QChar cierre, bool& cerrado) {
    qsizetype j = i + 1;
    while (j < s.size()) {
        if (s[j] == cierre) {
            // A doubled closing mark is skipped as a pair, so 'it''s' is one piece of seven
            // characters.
            if (j + 1 < s.size() && s[j + 1] == cierre) {
                j += 2;
                continue;
            }
            cerrado = true;
            return j + 1;
        }
        ++j;
    }
    cerrado = false;
    // An unclosed piece runs to the end of the text and reports cerrado false.
    return s.size();
}

// A #...# date literal: only digits, separators, blanks and colons between the two marks.
qsizetype finFecha(const QString& s, qsizetype i) {
    // Looks at most 24 characters past the opening mark; a longer run or any other character means
    // the # is not a date.
    for (qsizetype j = i + 1; j < s.size() && j - i <= 24; ++j) {
        const QChar c = s[j];
        // "##" with nothing between the marks is not a date.
        if (c == u'#') return j > i + 1 ? j + 1 : -1;
        if (!(c.isDigit() || c == u'/' || c == u'-' || c == u'.' || c == u':' || c == u' ')) return -1;
    }
    return -1;
}

}  // namespace

std::vector<Token> lexico(const QString& s) {
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    // Every branch below calls push with fin greater than i, which is what moves the loop forward.
    auto push = [&](Clase c, qsizetype fin, bool cerrado = true) {
        out.push_back(Token{c, s.mid(i, fin - i), int(i), cerrado});
        i = fin;
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar d = i + 1 < n ? s[i + 1] : QChar();
        bool cerrado = true;
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && s[j].isSpace()) ++j;
            push(Clase::Blanco, j);
        } else if (c == u'-' && d == u'-') {
            qsizetype j = i;
            while (j < n && s[j] != u'\n' && s[j] != u'\r') ++j;
            push(Clase::Comentario, j);
        } else if (c == u'/' && d == u'*') {
            const qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
            push(Clase::Comentario, j < 0 ? n : j + 2, j >= 0);
        } else if (c == u'\'') {
            const qsizetype j = finCitado(s, i, u'\'', cerrado);
            push(Clase::Literal, j, cerrado);
        } else if ((c == u'N' || c == u'n') && d == u'\'' &&
                   (out.empty() || out.back().clase != Clase::Palabra || out.back().pos + out.back().texto.size() != i)) {
            // finCitado starts at the quote after the N, so the token text keeps the N prefix that
            // valorLiteral later drops.
            const qsizetype j = finCitado(s, i + 1, u'\'', cerrado);
            push(Clase::Literal, j, cerrado);
        } else if (c == u'[') {
            const qsizetype j = finCitado(s, i, u']', cerrado);
            push(Clase::Corchete, j, cerrado);
        } else if (c == u'"') {
            const qsizetype j = finCitado(s, i, u'"', cerrado);
            push(Clase::Comillas, j, cerrado);
        } else if (c == u'#' && finFecha(s, i) > 0) {
            push(Clase::Fecha, finFecha(s, i));
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && s[j].isDigit()) ++j;
            // A decimal part is taken only when a digit follows the dot: "3.5" is one Numero,
            // while "3." gives Numero "3" and Simbolo ".".
            if (j + 1 < n && s[j] == u'.' && s[j + 1].isDigit()) {
                ++j;
                while (j < n && s[j].isDigit()) ++j;
            }
            push(Clase::Numero, j);
        } else if (letraDePalabra(c)) {
            qsizetype j = i;
            while (j < n && letraDePalabra(s[j])) ++j;
            push(Clase::Palabra, j);
        } else {
            // Only these pairs are joined; any other character, such as "(" or "=", is a
            // one-character Simbolo.
            static const char* dobles[] = {"<>", "<=", ">=", "!=", "||"};
            qsizetype fin = i + 1;
            for (const char* op : dobles)
                if (c == QLatin1Char(op[0]) && d == QLatin1Char(op[1])) fin = i + 2;
            push(Clase::Simbolo, fin);
        }
    }
    return out;
}

QString valorLiteral(const Token& t) {
    QString s = t.texto;
    // Literal tokens start with a quote or with the N/n prefix, so after this step the opening
    // quote is always at position 0.
    if (s.startsWith(u'N') || s.startsWith(u'n')) s.remove(0, 1);
    s.remove(0, 1);
    // The closing quote is chopped only if the literal was closed; an unclosed one keeps all its
    // trailing text.
    if (t.cerrado) s.chop(1);
    return s.replace(QStringLiteral("''"), QStringLiteral("'"));
}

QString comoLiteral(const QString& valor) {
    QString v = valor;
    // For example O'Brien becomes 'O''Brien'.
    return u'\'' + v.replace(u'\'', QStringLiteral("''")) + u'\'';
}

bool esPalabra(const Token& t, const char* palabra) {
    return t.clase == Clase::Palabra && t.texto.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
}

QString reemplazarFuera(const QString& texto, const QString& de, const QString& a) {
    // Skips tokenizing when de occurs nowhere, not even inside literals.
    if (de.isEmpty() || !texto.contains(de, Qt::CaseInsensitive)) return texto;
    // Pieces of code between literals are rewritten whole, so a pattern may span several tokens.
    QString out, codigo;
    for (const Token& t : lexico(texto)) {
        if (t.clase == Clase::Literal) {
            // Comments and quoted names count as code here, so they are rewritten too; only
            // Literal tokens are kept as they are.
            out += codigo.replace(de, a, Qt::CaseInsensitive);
            codigo.clear();
            out += t.texto;
        } else {
            codigo += t.texto;
        }
    }
    return out + codigo.replace(de, a, Qt::CaseInsensitive);
}

int buscarFuera(const QString& texto, const QString& aguja, int desde) {
    const std::vector<Token> toks = lexico(texto);
    qsizetype p = texto.indexOf(aguja, desde, Qt::CaseInsensitive);
    while (p >= 0) {
        bool dentro = false;
        for (const Token& t : toks) {
            // Tokens come in text order, so scanning stops at the first token that starts after p.
            if (t.pos > p) break;
            // p is inside a literal when a literal starting at or before p extends past it.
            if (t.clase == Clase::Literal && p < t.pos + t.texto.size()) dentro = true;
        }
        if (!dentro) return int(p);
        // The search resumes at p + 1, so an occurrence overlapping a rejected one is still found.
        p = texto.indexOf(aguja, p + 1, Qt::CaseInsensitive);
    }
    return -1;
}

}  // namespace rp::db::dialecto
