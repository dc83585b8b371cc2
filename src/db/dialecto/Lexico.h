// Tokens of an SQL text, so the rewriters can tell code from string literals and quoted names.
#pragma once

#include <QString>
#include <vector>

namespace rp::db::dialecto {

enum class Clase {
    Blanco,      // blanks, tabs and line breaks
    Comentario,  // -- to the end of the line, or /* ... */
    Palabra,     // names and keywords (letters, digits, _ @ # $)
    Numero,
    Literal,     // '...' with '' inside; N'...' too. An unclosed one runs to the end of the text.
    Corchete,    // [name]
    Comillas,    // "name"
    Fecha,       // #25/12/2023#, the date literal of the program's value lookups
    Simbolo      // punctuation and operators (<>, <=, >=, != and || are one token)
};

struct Token {
    Clase clase;
    QString texto;
    int pos = 0;           // where it starts in the original text
    bool cerrado = true;   // false for a literal or quoted name that the text never closes
};

std::vector<Token> lexico(const QString& sql);

// Contents of a literal without its quotes, with '' turned back into one quote (N prefix dropped).
QString valorLiteral(const Token& t);
// The text as a literal of the engines: quotes doubled.
QString comoLiteral(const QString& valor);

// Letter case ignored.
bool esPalabra(const Token& t, const char* palabra);

// Replaces every occurrence of de (letter case ignored) in the text outside string literals.
QString reemplazarFuera(const QString& texto, const QString& de, const QString& a);
// Position of the first occurrence of aguja (letter case ignored) at or after desde that does not
// start inside a string literal; -1 when none.
int buscarFuera(const QString& texto, const QString& aguja, int desde = 0);

}  // namespace rp::db::dialecto
