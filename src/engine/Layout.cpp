// Reader of the .rpt layout format (see docs/FORMATO_RPT.md).
#include "engine/Layout.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace rp::engine {

// what() already holds the message prefixed with "file:line:column: ", the same text texto()
// rebuilds from the stored parts.
ErrorLayout::ErrorLayout(QString archivo, int linea, int columna, QString mensaje)
    : std::runtime_error(QStringLiteral("%1:%2:%3: %4").arg(archivo).arg(linea).arg(columna).arg(mensaje).toStdString()),
      archivo_(std::move(archivo)),
      linea_(linea),
      columna_(columna),
      mensaje_(std::move(mensaje)) {}

QString ErrorLayout::texto() const {
    return QStringLiteral("%1:%2:%3: %4").arg(archivo_).arg(linea_).arg(columna_).arg(mensaje_);
}

QSizeF Layout::tamanoPagina() const {
    // QPageSize gives standard sheets in portrait millimetres; landscape swaps the sides, so A4
    // becomes 297 by 210.
    QSizeF s = QPageSize(papel).size(QPageSize::Millimeter);
    if (orientacion == QPageLayout::Landscape) s.transpose();
    return s;
}

// Lookup is case-insensitive and returns the first formula with that name, or nullptr when there
// is none.
const FormulaNombrada* Layout::formula(const QString& nombre) const {
    for (const auto& f : formulas)
        if (f.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

FormulaNombrada* Layout::formula(const QString& nombre) {
    // Reuses the const lookup; casting the result back is valid because this overload is only
    // called on a non-const Layout.
    return const_cast<FormulaNombrada*>(std::as_const(*this).formula(nombre));
}

// The pointers refer into secciones in declaration order and stay valid only while that vector is
// not resized.
std::vector<const Seccion*> Layout::seccionesDe(TipoSeccion tipo, int grupo) const {
    std::vector<const Seccion*> r;
    for (const auto& s : secciones)
        if (s.tipo == tipo && s.grupo == grupo) r.push_back(&s);
    return r;
}

bool esIdentificadorSql(QStringView nombre) {
    // A name of 1 to 128 characters, starting with a letter or "_" and continuing with letters,
    // digits or "_"; QChar checks are Unicode, so accented letters pass.
    if (nombre.isEmpty() || nombre.size() > 128) return false;
    if (!nombre[0].isLetter() && nombre[0] != QLatin1Char('_')) return false;
    return std::all_of(nombre.begin(), nombre.end(), [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); });
}

bool esReferenciaCampo(QStringView llave) {
    // "{x}" is the shortest accepted reference; blanks inside the braces and around the dot are
    // allowed.
    if (llave.size() < 3 || llave.front() != QLatin1Char('{') || llave.back() != QLatin1Char('}')) return false;
    const QStringView dentro = llave.mid(1, llave.size() - 2).trimmed();
    const qsizetype punto = dentro.indexOf(QLatin1Char('.'));
    // Only the first dot splits, so "{A.B.C}" fails because "B.C" is not an identifier.
    if (punto < 0) return esIdentificadorSql(dentro);
    return esIdentificadorSql(dentro.left(punto).trimmed()) && esIdentificadorSql(dentro.mid(punto + 1).trimmed());
}

namespace {

// The first line must be this word followed by a version from 1 to kVersionMaxima.
constexpr auto kFirma = "RPT";
constexpr int kVersionMaxima = 1;

// One piece of a line as tokens() cuts it: Cadena holds the text without its quotes, while Llave
// keeps its braces.
struct Token {
    enum Tipo { Palabra, Cadena, Llave, Igual } tipo;
    QString texto;
    int columna;  // from 1
};

// Reads the layout line by line: leer() tracks the current block in bloque_, sends each line to
// the handler for that block and validates the whole Layout at the end; any problem throws
// ErrorLayout with file, line and column.
class Lector {
public:
    Lector(const QString& texto, const QString& archivo) : archivo_(archivo) {
        // Lines are split on '\n' only; leer() strips a trailing '\r' from each so files with CRLF
        // endings read alike.
        lineas_ = texto.split(QLatin1Char('\n'));
    }

    Layout leer() {
        Layout l;
        l.archivo = archivo_;
        // Font 0 exists from the start with only its name set, so items may use "normal" without a
        // [fuentes] block; a later "normal = ..." line replaces it.
        l.fuentes.push_back(Fuente{QStringLiteral("normal")});
        leerFirma(l);
        // Index 0 was the signature; n_ is zero-based and error messages add 1 to it.
        for (n_ = 1; n_ < lineas_.size(); ++n_) {
            QString linea = lineas_[n_];
            if (linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
            const QString t = linea.trimmed();
            // Blank lines and lines starting with "#" or ";" are skipped in every block.
            if (t.isEmpty() || t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1Char(';'))) continue;
            // actual_ keeps the untrimmed line so that columns from columnaDe and tokens() match
            // the file.
            actual_ = linea;
            if (t.startsWith(QLatin1Char('['))) {
                abrirBloque(l, t);
                continue;
            }
            // Anything but a block header before the first "[...]" is an error.
            if (bloque_.isEmpty()) fallo(columnaDe(t), QStringLiteral("line outside of any [block]"));
            if (bloque_ == QLatin1String("formulas")) {
                propiedadCruda(l);
            } else if (bloque_ == QLatin1String("seccion")) {
                lineaSeccion(l);
            } else {
                propiedad(l);
            }
        }
        // Checks that need the whole file run only after the last line has been read.
        validar(l);
        return l;
    }

private:
    [[noreturn]] void fallo(int columna, const QString& mensaje) const {
        throw ErrorLayout(archivo_, n_ + 1, columna, mensaje);
    }

    // 1-based column of the first occurrence of t on the current line; for the trimmed line that
    // is its indentation plus one.
    int columnaDe(const QString& t) const { return int(actual_.indexOf(t)) + 1; }

    void leerFirma(Layout& l) {
        n_ = 0;
        // value(0) gives an empty line for an empty text, which then fails the check below.
        actual_ = lineas_.value(0).trimmed();
        const QStringList p = actual_.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (p.size() != 2 || p[0] != QLatin1String(kFirma))
            fallo(1, QStringLiteral("the first line must be \"RPT <version>\""));
        bool ok = false;
        l.version = p[1].toInt(&ok);
        // Column 5 points just past "RPT ", where the version number starts.
        if (!ok || l.version < 1 || l.version > kVersionMaxima)
            fallo(5, QStringLiteral("unsupported format version \"%1\"").arg(p[1]));
    }

    void abrirBloque(Layout& l, const QString& t) {
        // The error column lands one past the end of the header.
        if (!t.endsWith(QLatin1Char(']'))) fallo(columnaDe(t) + int(t.size()), QStringLiteral("missing \"]\""));
        // Words after the block name are split on blanks; simple blocks ignore any beyond the
        // first.
        const QStringList p = t.mid(1, t.size() - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString nombre = p.value(0).toLower();
        static const QStringList simples = {QStringLiteral("informe"), QStringLiteral("pagina"), QStringLiteral("fuentes"),
                                            QStringLiteral("datos"), QStringLiteral("formulas")};
        // Names are matched in lower case, so "[Datos]" opens the datos block.
        if (simples.contains(nombre)) {
            bloque_ = nombre;
            return;
        }
        if (nombre == QLatin1String("grupo")) {
            // The engine keeps per-group state for each row: a bound keeps that work small.
            if (int(l.grupos.size()) >= kGruposMaximos)
                fallo(columnaDe(t), QStringLiteral("demasiados grupos (a lo sumo %1)").arg(kGruposMaximos));
            bloque_ = nombre;
            // Each [grupo] header appends a new group, and later group settings always go to the
            // last one.
            l.grupos.push_back(Grupo{});
            return;
        }
        if (nombre == QLatin1String("seccion")) {
            static const QHash<QString, TipoSeccion> tipos = {
                {QStringLiteral("encabezado_informe"), TipoSeccion::EncabezadoInforme},
                {QStringLiteral("encabezado_pagina"), TipoSeccion::EncabezadoPagina},
                {QStringLiteral("encabezado_grupo"), TipoSeccion::EncabezadoGrupo},
                {QStringLiteral("detalle"), TipoSeccion::Detalle},
                {QStringLiteral("pie_grupo"), TipoSeccion::PieGrupo},
                {QStringLiteral("pie_informe"), TipoSeccion::PieInforme},
                {QStringLiteral("pie_pagina"), TipoSeccion::PiePagina}};
            const auto it = tipos.find(p.value(1).toLower());
            if (it == tipos.end()) fallo(columnaDe(t), QStringLiteral("unknown section kind \"%1\"").arg(p.value(1)));
            Seccion s;
            s.tipo = *it;
            if (s.tipo == TipoSeccion::EncabezadoGrupo || s.tipo == TipoSeccion::PieGrupo) {
                bool ok = false;
                // The level is 1-based and must name a group already declared, so [grupo] blocks
                // have to come before their group sections.
                s.grupo = p.value(2).toInt(&ok);
                if (!ok || s.grupo < 1 || s.grupo > int(l.grupos.size()))
                    fallo(columnaDe(t), QStringLiteral("group sections need the level of a group declared before them"));
            }
            // The item and setting lines that follow are added to this section, which is now the
            // last in secciones.
            l.secciones.push_back(std::move(s));
            bloque_ = nombre;
            return;
        }
        fallo(columnaDe(t), QStringLiteral("unknown block \"%1\"").arg(p.value(0)));
    }

    // Splits the current line into tokens: words, "strings" ("" inside is one quote), {braces}, "=".
    std::vector<Token> tokens() const {
        std::vector<Token> r;
        const QString& s = actual_;
        int i = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            // "#" starts a comment unless it comes right after "=", so "color = #ff0000" keeps the
            // colour as a word.
            if (c == QLatin1Char('#') && (r.empty() || r.back().tipo != Token::Igual)) break;
            const int col = i + 1;
            if (c == QLatin1Char('"')) {
                QString v;
                ++i;
                for (;;) {
                    if (i >= s.size()) fallo(col, QStringLiteral("unterminated text"));
                    if (s[i] == QLatin1Char('"')) {
                        // A doubled quote inside a string stands for one quote: "say ""hi""" gives
                        // say "hi".
                        if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                            v += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    v += s[i++];
                }
                r.push_back({Token::Cadena, v, col});
            } else if (c == QLatin1Char('{')) {
                // A brace token runs to the first "}" with no nesting, so "{a{b}" is a single
                // token.
                const int fin = int(s.indexOf(QLatin1Char('}'), i));
                if (fin < 0) fallo(col, QStringLiteral("missing \"}\""));
                r.push_back({Token::Llave, s.mid(i, fin - i + 1), col});
                i = fin + 1;
            } else if (c == QLatin1Char('=')) {
                r.push_back({Token::Igual, QStringLiteral("="), col});
                ++i;
            } else {
                int j = i;
                // A word ends at a blank, "=", a quote or "{", so "x=1" gives three tokens.
                while (j < s.size() && !s[j].isSpace() && s[j] != QLatin1Char('=') && s[j] != QLatin1Char('"') &&
                       s[j] != QLatin1Char('{'))
                    ++j;
                r.push_back({Token::Palabra, s.mid(i, j - i), col});
                i = j;
            }
        }
        return r;
    }

    // "key = raw text": the text after the first "=" is kept as written (formulas).
    std::pair<QString, QString> claveValorCrudo() const {
        // Splits at the first "=", so any later "=" signs stay in the value.
        const int eq = int(actual_.indexOf(QLatin1Char('=')));
        const QString t = actual_.trimmed();
        if (eq < 0) fallo(columnaDe(t), QStringLiteral("expected \"name = value\""));
        const QString clave = actual_.left(eq).trimmed();
        if (clave.isEmpty() || clave.contains(QLatin1Char(' ')))
            fallo(columnaDe(t), QStringLiteral("expected one name before \"=\""));
        // The value may come back empty; each caller decides whether that is allowed.
        return {clave, actual_.mid(eq + 1).trimmed()};
    }

    void propiedadCruda(Layout& l) {
        auto [clave, valor] = claveValorCrudo();
        // Field references are checked before the duplicate-name test, so a bad field is reported
        // first.
        exigirCamposFormula(valor, columnaValor());
        // Names are compared case-insensitively, and only against formulas declared earlier in the
        // block.
        if (l.formula(clave)) fallo(columnaDe(clave), QStringLiteral("formula \"%1\" declared twice").arg(clave));
        l.formulas.push_back({clave, valor});
    }

    double numero(const Token& t) const {
        bool ok = false;
        const double v = t.texto.toDouble(&ok);
        if (!ok || t.tipo != Token::Palabra) fallo(t.columna, QStringLiteral("expected a number, found \"%1\"").arg(t.texto));
        if (!std::isfinite(v)) fallo(t.columna, QStringLiteral("número no válido \"%1\"").arg(t.texto));
        return v;
    }

    // A number within [minimo, maximo]; "que" names it in the message.
    double numeroEntre(const Token& t, double minimo, double maximo, const QString& que) const {
        const double v = numero(t);
        if (v < minimo || v > maximo)
            fallo(t.columna, QStringLiteral("%1 fuera de rango (de %2 a %3): \"%4\"").arg(que).arg(minimo).arg(maximo).arg(t.texto));
        return v;
    }

    // A field reference of the layout: names only, so that nothing but a column reaches the SQL.
    void exigirCampo(const Token& t, bool conTabla = false) const {
        // With conTabla the reference must also carry a table part, as in {T.C}; {C} alone is
        // refused.
        const bool ok = esReferenciaCampo(t.texto) && (!conTabla || t.texto.contains(QLatin1Char('.')));
        if (!ok)
            fallo(t.columna, QStringLiteral("referencia de campo no válida %1: se espera {Tabla.Columna} con nombres de letras, "
                                            "dígitos y \"_\"").arg(t.texto.left(80)));
    }

    // The field references inside a formula text that starts at column `columna` of the line.
    void exigirCamposFormula(const QString& texto, int columna) const {
        QChar comilla;
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const QChar c = texto[i];
            // Inside a quoted literal nothing is checked until the closing quote; a doubled quote
            // is an escaped one and does not close it.
            if (!comilla.isNull()) {
                if (c == comilla) {
                    if (i + 1 < texto.size() && texto[i + 1] == comilla) ++i;
                    else comilla = QChar();
                }
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                comilla = c;
            } else if (c == QLatin1Char('{')) {
                const qsizetype fin = texto.indexOf(QLatin1Char('}'), i);
                if (fin < 0) return;  // the formula parser reports it
                const QString llave = texto.mid(i, fin - i + 1);
                // References starting with "@" (blanks allowed after "{") name formulas or totals
                // and are not checked here.
                if (!llave.mid(1).trimmed().startsWith(QLatin1Char('@')))
                    exigirCampo(Token{Token::Llave, llave, columna + int(i)});
                // Scanning resumes after the "}", so a quote inside braces never opens a literal.
                i = fin;
            }
        }
    }

    // Column (from 1) where the raw value after "=" starts on the current line.
    int columnaValor() const {
        // Every caller has already passed claveValorCrudo, so the line is known to contain "=".
        int i = int(actual_.indexOf(QLatin1Char('='))) + 1;
        while (i < actual_.size() && actual_[i].isSpace()) ++i;
        return i + 1;
    }

    void exigirTabla(const Token& t) const {
        if (!esIdentificadorSql(t.texto))
            fallo(t.columna, QStringLiteral("nombre de tabla no válido \"%1\": se esperan letras, dígitos y \"_\"").arg(t.texto.left(80)));
    }

    // Font names match case-insensitively; the index is the position in fuentes, 0 for "normal",
    // and the first match wins when a name was declared twice.
    int indiceFuente(const Layout& l, const Token& t) const {
        for (size_t i = 0; i < l.fuentes.size(); ++i)
            if (l.fuentes[i].nombre.compare(t.texto, Qt::CaseInsensitive) == 0) return int(i);
        fallo(t.columna, QStringLiteral("unknown font \"%1\"").arg(t.texto));
    }

    void propiedad(Layout& l) {
        // Formula texts are kept as written, so they are not split into tokens.
        const QString cruda = actual_.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const bool enGrupo = bloque_ == QLatin1String("grupo");
        if ((bloque_ == QLatin1String("datos") && cruda == QLatin1String("filtro")) ||
            (enGrupo && (cruda == QLatin1String("por") || cruda == QLatin1String("mostrar_si") ||
                         cruda == QLatin1String("etiqueta")))) {
            // filtro, por, etiqueta and mostrar_si keep their whole value as written, which must
            // not be empty; mostrar_si goes into the group's condicion.
            const QString valor = claveValorCrudo().second;
            if (valor.isEmpty()) fallo(columnaDe(actual_.trimmed()), QStringLiteral("\"%1\" needs a formula").arg(cruda));
            exigirCamposFormula(valor, columnaValor());
            if (!enGrupo) l.filtro = valor;
            else if (cruda == QLatin1String("por")) l.grupos.back().expresion = valor;
            else if (cruda == QLatin1String("etiqueta")) l.grupos.back().etiqueta = valor;
            else l.grupos.back().condicion = valor;
            return;
        }
        // A key such as "total Ventas" in [datos] adds a report total; in [grupo] it goes to the
        // last declared group.
        if ((enGrupo || bloque_ == QLatin1String("datos")) && cruda.startsWith(QLatin1String("total "))) {
            (enGrupo ? l.grupos.back().totales : l.totales).push_back(total(l));
            return;
        }
        const auto tk = tokens();
        if (tk.size() < 2 || tk[0].tipo != Token::Palabra || tk[1].tipo != Token::Igual)
            fallo(tk.empty() ? 1 : tk[0].columna, QStringLiteral("expected \"name = value\""));
        const QString clave = tk[0].texto.toLower();
        const std::vector<Token> v(tk.begin() + 2, tk.end());
        auto exigir = [&](size_t n) {
            // The error column is the one just after the "=".
            if (v.size() < n) fallo(tk[1].columna + 1, QStringLiteral("\"%1\" needs %2 value(s)").arg(tk[0].texto).arg(n));
        };
        if (bloque_ == QLatin1String("informe")) {
            if (clave == QLatin1String("titulo")) {
                exigir(1);
                // Only the first token is taken: a quoted title keeps its blanks, a bare one stops
                // at the first blank.
                l.titulo = v[0].texto;
                return;
            }
        } else if (bloque_ == QLatin1String("pagina")) {
            if (clave == QLatin1String("papel")) {
                exigir(1);
                // Spanish and English names for the same sheet map to one QPageSize id.
                static const QHash<QString, QPageSize::PageSizeId> papeles = {
                    {QStringLiteral("a4"), QPageSize::A4}, {QStringLiteral("a3"), QPageSize::A3},
                    {QStringLiteral("carta"), QPageSize::Letter}, {QStringLiteral("letter"), QPageSize::Letter},
                    {QStringLiteral("oficio"), QPageSize::Legal}, {QStringLiteral("legal"), QPageSize::Legal}};
                const auto it = papeles.find(v[0].texto.toLower());
                if (it == papeles.end()) fallo(v[0].columna, QStringLiteral("unknown paper \"%1\"").arg(v[0].texto));
                l.papel = *it;
                return;
            }
            if (clave == QLatin1String("orientacion")) {
                exigir(1);
                const QString o = v[0].texto.toLower();
                if (o == QLatin1String("vertical")) l.orientacion = QPageLayout::Portrait;
                else if (o == QLatin1String("horizontal")) l.orientacion = QPageLayout::Landscape;
                else fallo(v[0].columna, QStringLiteral("orientation is \"vertical\" or \"horizontal\""));
                return;
            }
            if (clave == QLatin1String("margenes")) {
                exigir(4);
                double m[4];
                // Margins are left, top, right and bottom, in QMarginsF order, each from 0 to
                // kCoordenadaMaxima.
                for (int i = 0; i < 4; ++i) m[i] = numeroEntre(v[size_t(i)], 0, kCoordenadaMaxima, QStringLiteral("margen"));
                l.margenes = QMarginsF(m[0], m[1], m[2], m[3]);
                return;
            }
        } else if (bloque_ == QLatin1String("fuentes")) {
            // In [fuentes] every key is a font name: "name = family size [negrita] [cursiva]".
            exigir(2);
            Fuente f;
            f.nombre = tk[0].texto;
            f.familia = v[0].texto;
            f.puntos = numero(v[1]);
            if (f.puntos <= 0 || f.puntos > 200) fallo(v[1].columna, QStringLiteral("font size out of range"));
            for (size_t i = 2; i < v.size(); ++i) {
                const QString a = v[i].texto.toLower();
                if (a == QLatin1String("negrita")) f.negrita = true;
                else if (a == QLatin1String("cursiva")) f.cursiva = true;
                else fallo(v[i].columna, QStringLiteral("unknown font attribute \"%1\"").arg(v[i].texto));
            }
            // "normal" replaces slot 0; other names are appended, even when repeated, up to 255
            // fonts in all, so any index fits in a quint8.
            if (f.nombre.compare(QLatin1String("normal"), Qt::CaseInsensitive) == 0) l.fuentes[0] = f;
            else if (l.fuentes.size() >= 255) fallo(tk[0].columna, QStringLiteral("too many fonts (at most 255)"));
            else l.fuentes.push_back(f);
            return;
        } else if (bloque_ == QLatin1String("datos")) {
            if (clave == QLatin1String("vista")) {
                exigir(1);
                exigirTabla(v[0]);
                l.vista = v[0].texto;
                return;
            }
            if (clave == QLatin1String("enlace")) {
                // Exactly four tokens must follow "=": a word, a braced field, "=" and another
                // braced field.
                if (v.size() != 4 || v[0].tipo != Token::Palabra || v[1].tipo != Token::Llave || v[2].tipo != Token::Igual ||
                    v[3].tipo != Token::Llave)
                    fallo(tk[1].columna + 1, QStringLiteral("expected \"enlace = TABLE {A.col} = {TABLE.col}\""));
                exigirTabla(v[0]);
                exigirCampo(v[1], true);
                exigirCampo(v[3], true);
                l.enlaces.push_back({v[0].texto, v[1].texto, v[3].texto});
                return;
            }
            if (clave == QLatin1String("orden_antes_de_grupos")) {
                exigir(1);
                // Only "si", in any case, turns this on; any other word turns it off.
                l.ordenAntesDeGrupos = v[0].texto.compare(QLatin1String("si"), Qt::CaseInsensitive) == 0;
                return;
            }
            if (clave == QLatin1String("orden")) {
                // The list is read raw and split on blanks; each part is a braced field with an
                // optional sign, "+" when missing, so "-{T.D} {T.C}" stores "-{T.D}" and "+{T.C}".
                for (const QString& parte : claveValorCrudo().second.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    QString c = parte;
                    if (!c.startsWith(QLatin1Char('+')) && !c.startsWith(QLatin1Char('-'))) c.prepend(QLatin1Char('+'));
                    // "+{x}" is the shortest form that passes this check.
                    if (c.size() < 4 || c[1] != QLatin1Char('{') || !c.endsWith(QLatin1Char('}')))
                        fallo(columnaDe(parte), QStringLiteral("expected sort fields such as +{T.C} -{T.D}"));
                    exigirCampo(Token{Token::Llave, c.mid(1), columnaDe(parte)});
                    l.orden << c;
                }
                return;
            }
        } else if (bloque_ == QLatin1String("grupo")) {
            Grupo& g = l.grupos.back();
            if (clave == QLatin1String("orden")) {
                exigir(1);
                // Only "descendente" makes the group descending; any other word leaves it
                // ascending.
                g.descendente = v[0].texto.compare(QLatin1String("descendente"), Qt::CaseInsensitive) == 0;
                return;
            }
            if (clave == QLatin1String("repetir_encabezado")) {
                exigir(1);
                g.repetirEncabezado = v[0].texto.compare(QLatin1String("si"), Qt::CaseInsensitive) == 0;
                return;
            }
        }
        // Reached both for unknown keys and for keys that belong to another block.
        fallo(tk[0].columna, QStringLiteral("unknown setting \"%1\" in [%2]").arg(tk[0].texto, bloque_));
    }

    static Funcion funcion(const QString& nombre, bool* ok) {
        static const QHash<QString, Funcion> funciones = {
            {QStringLiteral("suma"), Funcion::Suma},         {QStringLiteral("cuenta"), Funcion::Cuenta},
            {QStringLiteral("promedio"), Funcion::Promedio}, {QStringLiteral("minimo"), Funcion::Minimo},
            {QStringLiteral("maximo"), Funcion::Maximo}};
        const auto f = funciones.find(nombre.toLower());
        *ok = f != funciones.end();
        // Callers read the result only after checking ok, and raise an error when it is false.
        return *ok ? *f : Funcion::Suma;
    }

    // "total NAME = FUNCTION {T.C}" or "total NAME = FUNCTION @Formula"
    Total total(const Layout& l) {
        const auto tk = tokens();
        // tk[0] is the word "total", so the five tokens are total, NAME, "=", FUNCTION and the
        // operand.
        if (tk.size() != 5 || tk[1].tipo != Token::Palabra || tk[2].tipo != Token::Igual)
            fallo(tk[0].columna, QStringLiteral("expected \"total NAME = suma {Table.Column}\""));
        Total t;
        t.nombre = tk[1].texto;
        bool ok = false;
        t.funcion = funcion(tk[3].texto, &ok);
        if (!ok) fallo(tk[3].columna, QStringLiteral("unknown summary function \"%1\"").arg(tk[3].texto));
        t.expresion = operandoValor(l, tk[4]);
        // A total may not take the name of a formula declared before it.
        if (l.formula(t.nombre)) fallo(tk[1].columna, QStringLiteral("\"%1\" is already a formula").arg(t.nombre));
        return t;
    }

    // A field "{T.C}" or a formula "@Name" (or "{@Name}"), returned as formula text.
    QString operandoValor(const Layout& l, const Token& o) const {
        QString nombre;
        // For "{@Name}" the name is the text between "{@" and "}".
        if (o.tipo == Token::Llave && o.texto.startsWith(QLatin1String("{@"))) nombre = o.texto.mid(2, o.texto.size() - 3);
        else if (o.tipo == Token::Llave) {
            exigirCampo(o);
            return o.texto;
        }
        else if (o.tipo == Token::Palabra && o.texto.startsWith(QLatin1Char('@')) && o.texto.size() > 1) nombre = o.texto.mid(1);
        else fallo(o.columna, QStringLiteral("expected {Table.Column} or @Formula"));
        // The name must already be declared as a formula or a total, so declarations must come
        // before their uses.
        if (!l.formula(nombre) && !esTotal(l, nombre))
            fallo(o.columna, QStringLiteral("formula \"%1\" is not declared in [formulas]").arg(nombre));
        // Both operand spellings come back in the single form "{@Name}".
        return QStringLiteral("{@%1}").arg(nombre);
    }

    static bool esTotal(const Layout& l, const QString& nombre) {
        auto en = [&](const std::vector<Total>& v) {
            // Case-insensitive search over the report totals and the totals of every group.
            return std::any_of(v.begin(), v.end(), [&](const Total& t) { return t.nombre.compare(nombre, Qt::CaseInsensitive) == 0; });
        };
        return en(l.totales) || std::any_of(l.grupos.begin(), l.grupos.end(), [&](const Grupo& g) { return en(g.totales); });
    }

    void lineaSeccion(Layout& l) {
        // A section line always has a section to go to: the block is only "seccion" after
        // abrirBloque appended one.
        Seccion& s = l.secciones.back();
        const auto tk = tokens();
        if (tk.empty()) return;
        // A first token followed by "=" makes a section setting; otherwise the line describes an
        // item.
        if (tk.size() >= 2 && tk[1].tipo == Token::Igual) {
            const QString clave = tk[0].texto.toLower();
            if (tk.size() < 3) fallo(tk[1].columna + 1, QStringLiteral("missing value"));
            if (clave == QLatin1String("alto")) {
                s.alto = numero(tk[2]);
                if (s.alto < 0) fallo(tk[2].columna, QStringLiteral("height cannot be negative"));
                s.alto = numeroEntre(tk[2], 0, kCoordenadaMaxima, QStringLiteral("alto"));
                return;
            }
            if (clave == QLatin1String("nueva_pagina_despues")) {
                s.nuevaPaginaDespues = tk[2].texto.compare(QLatin1String("si"), Qt::CaseInsensitive) == 0;
                return;
            }
            fallo(tk[0].columna, QStringLiteral("unknown section setting \"%1\"").arg(tk[0].texto));
        }
        static const QHash<QString, TipoElemento> tipos = {
            {QStringLiteral("texto"), TipoElemento::Texto},   {QStringLiteral("campo"), TipoElemento::Campo},
            {QStringLiteral("formula"), TipoElemento::Formula}, {QStringLiteral("resumen"), TipoElemento::Resumen},
            {QStringLiteral("linea"), TipoElemento::Linea},   {QStringLiteral("caja"), TipoElemento::Caja},
            {QStringLiteral("grafico"), TipoElemento::Grafico}};
        const auto it = tipos.find(tk[0].texto.toLower());
        if (it == tipos.end()) fallo(tk[0].columna, QStringLiteral("unknown item \"%1\"").arg(tk[0].texto));
        Elemento e;
        e.tipo = *it;
        e.linea = n_ + 1;
        // Every item starts with its kind and four numbers x y width height; for a line the four
        // numbers are its two ends.
        if (tk.size() < 5) fallo(tk[0].columna, QStringLiteral("\"%1\" needs four numbers: x y width height").arg(tk[0].texto));
        // Positions may start left of or above the section; sizes are never negative (lines have ends).
        const bool esLinea = e.tipo == TipoElemento::Linea;
        const QString posicion = QStringLiteral("posición"), tamano = QStringLiteral("tamaño");
        const double a = numeroEntre(tk[1], -kCoordenadaMaxima, kCoordenadaMaxima, posicion),
                     b = numeroEntre(tk[2], -kCoordenadaMaxima, kCoordenadaMaxima, posicion),
                     c = numeroEntre(tk[3], esLinea ? -kCoordenadaMaxima : 0, kCoordenadaMaxima, esLinea ? posicion : tamano),
                     d = numeroEntre(tk[4], esLinea ? -kCoordenadaMaxima : 0, kCoordenadaMaxima, esLinea ? posicion : tamano);
        // A line's rect is built from its end points and may have a negative width or height;
        // other items use x, y, width and height.
        e.rect = e.tipo == TipoElemento::Linea ? QRectF(QPointF(a, b), QPointF(c, d)) : QRectF(a, b, c, d);
        size_t i = 5;
        // A summary takes its function right after the four numbers, before its operand.
        if (e.tipo == TipoElemento::Resumen) {
            if (i >= tk.size()) fallo(tk.back().columna, QStringLiteral("summary needs a function: suma, cuenta, promedio, minimo, maximo"));
            bool ok = false;
            e.funcion = funcion(tk[i].texto, &ok);
            if (!ok) fallo(tk[i].columna, QStringLiteral("unknown summary function \"%1\"").arg(tk[i].texto));
            ++i;
        }
        // Lines, boxes and charts take no operand; every other kind needs one next.
        const bool conOperando = e.tipo != TipoElemento::Linea && e.tipo != TipoElemento::Caja && e.tipo != TipoElemento::Grafico;
        if (conOperando) {
            if (i >= tk.size()) fallo(tk.back().columna, QStringLiteral("\"%1\" needs its content").arg(tk[0].texto));
            const Token& o = tk[i++];
            switch (e.tipo) {
            case TipoElemento::Texto:
                if (o.tipo != Token::Cadena) fallo(o.columna, QStringLiteral("text items take a \"quoted text\""));
                e.texto = o.texto;
                break;
            case TipoElemento::Campo:
                if (o.tipo != Token::Llave) fallo(o.columna, QStringLiteral("field items take a {Table.Column}"));
                exigirCampo(o);
                e.expresion = o.texto;
                break;
            default:
                // Formula and summary items take a field or a formula or total reference, brought
                // to one form by operandoValor.
                e.expresion = operandoValor(l, o);
            }
        }
        for (; i < tk.size(); ++i) {
            const Token& k = tk[i];
            // Options come as triples "name = value", and each must have its value token.
            if (k.tipo != Token::Palabra || i + 2 >= tk.size() + 0 || tk[i + 1].tipo != Token::Igual)
                fallo(k.columna, QStringLiteral("expected option=value, found \"%1\"").arg(k.texto));
            const Token& val = tk[i + 2];
            const QString op = k.texto.toLower();
            if (op == QLatin1String("fuente")) e.fuente = indiceFuente(l, val);
            else if (op == QLatin1String("alinear")) {
                const QString a2 = val.texto.toLower();
                if (a2 == QLatin1String("izquierda")) e.alineacion = Qt::AlignLeft;
                else if (a2 == QLatin1String("centro")) e.alineacion = Qt::AlignHCenter;
                else if (a2 == QLatin1String("derecha")) e.alineacion = Qt::AlignRight;
                else fallo(val.columna, QStringLiteral("alignment is izquierda, centro or derecha"));
            } else if (op == QLatin1String("formato")) e.formato = val.texto;
            else if (e.tipo == TipoElemento::Grafico && op == QLatin1String("grupo")) {
                // The number is truncated to int before the range check against the declared
                // groups.
                e.grupo = int(numero(val));
                if (e.grupo < 1 || e.grupo > int(l.grupos.size()))
                    fallo(val.columna, QStringLiteral("a chart's \"grupo\" is a group level from 1 to %1").arg(l.grupos.size()));
            } else if (e.tipo == TipoElemento::Grafico && op == QLatin1String("valor")) e.expresion = operandoValor(l, val);
            else if (e.tipo == TipoElemento::Grafico && op == QLatin1String("etiqueta")) e.etiqueta = operandoValor(l, val);
            else if (e.tipo == TipoElemento::Grafico && op == QLatin1String("porcentaje")) e.porcentaje = operandoValor(l, val);
            else if (op == QLatin1String("grosor")) e.grosor = numeroEntre(val, 0, kGrosorMaximo, QStringLiteral("grosor"));
            else if (op == QLatin1String("color") || op == QLatin1String("relleno")) {
                // QColor reads names such as "red" or "#rrggbb"; a colour it cannot read is an
                // error.
                const QColor col(val.texto);
                if (!col.isValid()) fallo(val.columna, QStringLiteral("invalid colour \"%1\"").arg(val.texto));
                (op == QLatin1String("color") ? e.color : e.relleno) = col;
            } else fallo(k.columna, QStringLiteral("unknown option \"%1\"").arg(k.texto));
            // Skips the "=" and the value of the option just handled.
            i += 2;
        }
        if (e.tipo == TipoElemento::Grafico) {
            // A chart must sit in pie_informe and name a group, a label and a value; its fourth
            // number is the height of one chart row and must be positive.
            if (s.tipo != TipoSeccion::PieInforme) fallo(tk[0].columna, QStringLiteral("a chart goes in a \"pie_informe\" section"));
            if (e.grupo == 0 || e.expresion.isEmpty() || e.etiqueta.isEmpty())
                fallo(tk[0].columna, QStringLiteral("a chart needs grupo=N, etiqueta= and valor="));
            if (e.rect.height() <= 0) fallo(tk[4].columna, QStringLiteral("a chart's row height must be above 0"));
        }
        // Items keep the order in which they appear in the file.
        s.elementos.push_back(std::move(e));
    }

    void validar(const Layout& l) {
        n_ = int(lineas_.size()) - 1;
        // Errors found here concern the whole file and are reported with line and column 0.
        if (l.vista.isEmpty()) throw ErrorLayout(archivo_, 0, 0, QStringLiteral("[datos] has no \"vista\""));
        for (size_t g = 0; g < l.grupos.size(); ++g)
            if (l.grupos[g].expresion.isEmpty())
                throw ErrorLayout(archivo_, 0, 0, QStringLiteral("group %1 has no \"por\"").arg(g + 1));
        const QSizeF p = l.tamanoPagina();
        // fijo sums both vertical margins and every page header and footer; the tallest other
        // section must fit in what is left, so an A4 portrait page of 297 mm with margins 10 and
        // 10, a 20 mm header and a 15 mm footer leaves 242 mm.
        double fijo = l.margenes.top() + l.margenes.bottom();
        for (const auto& s : l.secciones)
            if (s.tipo == TipoSeccion::EncabezadoPagina || s.tipo == TipoSeccion::PiePagina) fijo += s.alto;
        double mayor = 0;
        for (const auto& s : l.secciones)
            if (s.tipo != TipoSeccion::EncabezadoPagina && s.tipo != TipoSeccion::PiePagina) mayor = std::max(mayor, s.alto);
        if (fijo + mayor > p.height())
            throw ErrorLayout(archivo_, 0, 0, QStringLiteral("a section does not fit on the page below the page header and above the footer"));
    }

    // Used only to label the result and error messages.
    QString archivo_;
    // The text split on '\n'; index 0 is the signature line.
    QStringList lineas_;
    // The line being read, untrimmed and without its '\r', which columns are counted on.
    QString actual_;
    // The lower-case name of the current block, empty until the first header.
    QString bloque_;
    // Zero-based index of the current line; errors report n_ + 1.
    int n_ = 0;
};

}  // namespace

Layout parsearLayout(const QString& texto, const QString& archivo) {
    // Parses text already in memory; archivo only appears in the result and in error messages.
    return Lector(texto, archivo).leer();
}

Layout leerLayout(const QString& archivo) {
    // Every failure, from opening the file to final validation, comes out as ErrorLayout.
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorLayout(archivo, 0, 0, QStringLiteral("cannot open the layout file: %1").arg(f.errorString()));
    const QByteArray datos = f.readAll();
    // The whole file is read at once and decoded as UTF-8.
    return parsearLayout(QString::fromUtf8(datos), archivo);
}

}  // namespace rp::engine
