// Rewriting of the program's SQL Server texts for Oracle.
#include "db/Dialecto.h"
#include "db/dialecto/Fechas.h"
#include "db/dialecto/Lexico.h"
#include "platform/Utiles.h"

namespace rp::db::dialecto {

namespace {

// TOP n becomes a ROWNUM condition; the text is cut around the first "top" and put together again
// with the GROUP BY or ORDER BY tail at the end.
QString filasMaximas(const QString& s) {
    if (buscarFuera(s, QStringLiteral("top ")) < 0) return s;
    const int posTop = buscarFuera(s, QStringLiteral("top"));
    const QString cabeza = s.left(posTop);
    QString resto = s.mid(posTop + 3).trimmed();
    QString n;
    const qsizetype blanco = resto.indexOf(u' ');
    if (blanco < 0) {  // nothing after the count: the whole rest is the count
        n = resto;
        resto.clear();
    } else {
        n = resto.left(blanco);
        resto = resto.mid(blanco + 1);
    }
    QString g, o;
    if (const int p = buscarFuera(s, QStringLiteral(" GROUP BY ")); p >= 0)
        g = s.mid(p);
    else if (const int q = buscarFuera(s, QStringLiteral("ORDER BY ")); q >= 0)
        o = s.mid(q);
    const QString condicion = (buscarFuera(s, QStringLiteral(" WHERE ")) >= 0 ? QStringLiteral(" AND ROWNUM <= ")
                                                                               : QStringLiteral(" WHERE ROWNUM <= ")) + n;
    const QString cola = (g + o).trimmed();
    if (!cola.isEmpty()) resto.replace(cola, QStringLiteral(" "), Qt::CaseInsensitive);
    return cabeza + u' ' + resto + u' ' + condicion + u' ' + g + u' ' + o;
}

// Quoted dates become TO_DATE('dd/mm/yyyy','DD/MM/YYYY'). Literals pair up as the engine reads them
// (a doubled apostrophe stays inside its literal); a literal the text never closes is left as it is.
// One already written as the first argument of TO_DATE is not wrapped a second time.
QString fechas(const QString& s) {
    QString out;
    for (const Token& t : lexico(s)) {
        if (t.clase == Clase::Literal && t.cerrado && !out.trimmed().endsWith(QStringLiteral("TO_DATE("), Qt::CaseInsensitive)) {
            if (const auto f = leerFecha(valorLiteral(t))) {
                out += QStringLiteral("TO_DATE('") + f->date().toString(QStringLiteral("dd/MM/yyyy")) +
                       QStringLiteral("','DD/MM/YYYY')");
                continue;
            }
        }
        out += t.texto;
    }
    while (buscarFuera(out, QStringLiteral("TO_DATE(TO_DATE(")) >= 0) {
        out = reemplazarFuera(out, QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("));
        out.replace(QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"), Qt::CaseInsensitive);
    }
    return out;
}

// Comparisons with the empty text after the first WHERE: Oracle stores '' as null.
QString vaciosComoNulos(const QString& s) {
    const int w = buscarFuera(s, QStringLiteral("WHERE "));
    if (w < 0) return s;
    QString out = s.left(w);
    const std::vector<Token> toks = lexico(s.mid(w));
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        const bool vacio = t.clase == Clase::Literal && t.texto == QStringLiteral("''");
        if (vacio && (out.endsWith(QStringLiteral("= ")) || out.endsWith(u'='))) {
            out.chop(out.endsWith(QStringLiteral("= ")) ? 2 : 1);
            out += QStringLiteral(" IS NULL ");
        } else {
            out += t.texto;
        }
    }
    return out;
}

// Style 103 in TO_CHAR( ..., 103): the nearest "(" before the number is the one of TO_CHAR.
QString estilo103(const QString& s) {
    QString out = s;
    int p = buscarFuera(out, QStringLiteral("103"));
    while (p >= 0) {
        const bool solo = (p == 0 || !out[p - 1].isLetterOrNumber()) && (p + 3 >= out.size() || !out[p + 3].isLetterOrNumber());
        const qsizetype abre = out.lastIndexOf(u'(', p);
        if (solo && abre >= 7 && out.mid(abre - 7, 8).compare(QStringLiteral("TO_CHAR("), Qt::CaseInsensitive) == 0)
            out.replace(p, 3, QStringLiteral("'DD/MM/YYYY'"));
        p = buscarFuera(out, QStringLiteral("103"), p + 3);
    }
    return out;
}

}  // namespace

// Steps in the order the suite has always applied them. Text inside string literals is never
// rewritten, so a value typed by the operator (a search for "laptop ", "[x]" or "a=''") reaches
// the database as typed.
QString oracleDicc(const QString& valor, const QString& connString) {
    if (!connString.contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive)) return valor;
    if (Utiles::instancia().ContarPalabras(valor) <= 1)
        return valor.toUpper() == QStringLiteral("LEN") ? QStringLiteral("LENGTH") : valor;
    QString s = filasMaximas(valor);
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s = reemplazarFuera(s, QLatin1String(len), QStringLiteral(" LENGTH("));
    s = reemplazarFuera(s, QStringLiteral("["), QStringLiteral("\""));
    s = reemplazarFuera(s, QStringLiteral("]"), QStringLiteral("\""));
    s = fechas(s);
    s = reemplazarFuera(s, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    s = reemplazarFuera(s, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    s = reemplazarFuera(s, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    s = vaciosComoNulos(s);
    s = estilo103(s);
    s = reemplazarFuera(s, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    return reemplazarFuera(s, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
}

}  // namespace rp::db::dialecto
