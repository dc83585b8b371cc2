// The report engine's formula language: parsing, per-row evaluation, named formulas and slots,
// and translation of a selection formula into a SQL WHERE / ORDER BY with bound parameters.
//
// Values are QVariants: null (invalid QVariant or a null one), QString, numbers (qint64/int/double;
// computed numbers are double), bool, QDate, QDateTime, and QVariantList for lists.
//
// Nulls: the language follows SQL's three-valued logic so that a filter gives the same rows whether
// the database or the engine applies it. A comparison, LIKE or `in` with a null operand yields null;
// NOT null is null; AND/OR treat null as "unknown" (false AND null = false, true OR null = true);
// arithmetic and text functions on null give null (except IsNull). A selection formula keeps a row
// only when it yields true, so "comparison with null" ends up as "row not selected", also under NOT.
//
// Text comparisons (=, <>, <, >, <=, >=, in) ignore letter case and trailing blanks, as the suite's
// database does. LIKE ignores letter case and the value's trailing blanks; * is any run of
// characters, ? exactly one.
#pragma once

#include "db/Conexion.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace rp::engine::formula {

// A fault in a formula: parse errors carry the 0-based character position and the offending text;
// evaluation errors (unknown formula, cycle, type mismatch, bad function argument) carry the
// position of the node that failed when known (-1 otherwise). what() is the full message.
class ErrorFormula : public std::runtime_error {
public:
    ErrorFormula(const QString& mensaje, int posicion = -1, const QString& fragmento = {});
    int posicion() const { return posicion_; }
    QString fragmento() const { return fragmento_; }
    QString mensaje() const { return mensaje_; }
    // Full text: message, and "posición N" and the fragment when known.
    QString texto() const;

private:
    QString mensaje_;
    int posicion_;
    QString fragmento_;
};

class Expresion;
using ExpresionPtr = std::shared_ptr<const Expresion>;

// Immutable syntax tree node; always held by ExpresionPtr (the builders below make them).
class Expresion : public std::enable_shared_from_this<Expresion> {
public:
    enum class Tipo {
        Literal,   // valor()
        Campo,     // tabla(), campo(): {Tabla.Campo}
        Formula,   // nombre(): {@Nombre}
        Unario,    // operador(), hijos()[0]
        Binario,   // operador(), hijos()[0..1]
        Funcion,   // nombre() as written, hijos() are the arguments
        Si,        // if hijos()[0] then hijos()[1] else hijos()[2] (else may be missing: 2 children)
        Lista,     // [a, b, c]
    };
    enum class Operador {
        Ninguno, Negativo, No,                         // unary: -x, NOT x
        Suma, Resta, Producto, Division, Concatenar,   // + - * / &
        Igual, Distinto, Menor, Mayor, MenorIgual, MayorIgual, Como, En,  // = <> < > <= >= LIKE in
        Y, O,                                          // AND OR
    };

    Expresion(Tipo tipo, int posicion);
    Tipo tipo() const { return tipo_; }
    int posicion() const { return posicion_; }  // 0-based offset of the node in the parsed text
    const QVariant& valor() const { return valor_; }
    const QString& tabla() const { return tabla_; }
    const QString& campo() const { return campo_; }
    const QString& nombre() const { return nombre_; }
    Operador operador() const { return operador_; }
    const std::vector<ExpresionPtr>& hijos() const { return hijos_; }
    // The expression written back in the language (canonical spelling, fully parenthesised).
    QString texto() const;

    // Builders (used by the parser and by rewrites such as the SQL split).
    static ExpresionPtr literal(const QVariant& v, int pos = -1);
    static ExpresionPtr campoRef(const QString& tabla, const QString& campo, int pos = -1);
    static ExpresionPtr formulaRef(const QString& nombre, int pos = -1);
    static ExpresionPtr unario(Operador op, ExpresionPtr x, int pos = -1);
    static ExpresionPtr binario(Operador op, ExpresionPtr a, ExpresionPtr b, int pos = -1);
    static ExpresionPtr funcion(const QString& nombre, std::vector<ExpresionPtr> args, int pos = -1);
    static ExpresionPtr si(std::vector<ExpresionPtr> partes, int pos = -1);
    static ExpresionPtr lista(std::vector<ExpresionPtr> elementos, int pos = -1);

private:
    Tipo tipo_;
    int posicion_;
    QVariant valor_;
    QString tabla_, campo_, nombre_;
    Operador operador_ = Operador::Ninguno;
    std::vector<ExpresionPtr> hijos_;
};

// Parses a formula. A blank text gives the empty-text literal. Parts that read no field and no named
// formula are computed here once. Throws ErrorFormula with position.
ExpresionPtr analizar(const QString& texto);
// Parses a record selection formula: a blank text selects every row (literal true).
ExpresionPtr analizarSeleccion(const QString& texto);

// What a formula reads while it is evaluated.
class Entorno {
public:
    virtual ~Entorno() = default;
    // Value of {tabla.campo} on the current row (letter case of the names is the formula's).
    virtual QVariant campo(const QString& tabla, const QString& campo) const = 0;
    // Value of {@nombre}. Unknown names throw ErrorFormula.
    virtual QVariant formula(const QString& nombre) const = 0;
};

// Evaluates an expression. Throws ErrorFormula (type mismatch, unknown function, bad argument...).
QVariant evaluar(const Expresion& e, const Entorno& entorno);
// Evaluates a selection formula (or the residual of traducir) on a row: true keeps the row; false
// and null do not; a value that is not logical throws ErrorFormula.
bool cumple(const Expresion& seleccion, const Entorno& entorno);
// Whether a selection result keeps the row: only a true boolean does (null and false do not).
bool verdadero(const QVariant& v);
// Whether a value is null in the language's sense.
bool esNulo(const QVariant& v);
// The language's ordering of two values (texts: letter case and trailing blanks ignored; numbers;
// dates and date-times; booleans). Nulls sort first. Values of different kinds that cannot be compared
// throw ErrorFormula. Useful to group and sort rows the same way the formulas compare them.
int comparar(const QVariant& a, const QVariant& b);
// ToText of the language: numbers with two decimals, decimal comma and thousands point; dates dd/mm/yyyy.
QString aTexto(const QVariant& v);

// Calls back for every field reference the expression reads directly ({@Name} not expanded).
void recorrerCampos(const Expresion& e, const std::function<void(const QString& tabla, const QString& campo)>& f);
// Calls back for every formula reference ({@Name}) the expression reads directly.
void recorrerFormulas(const Expresion& e, const std::function<void(const QString& nombre)>& f);

// A formula slot that names a formula: "Nombre = expresion".
struct Asignacion {
    QString nombre;     // as written in the slot
    QString expresion;  // the text after "=", as written (may be blank: the formula becomes '')
};
// Classifies a slot. It is an assignment when, after leading blanks, it starts with an identifier
// followed by optional blanks and "="; the identifier must then be one of nombresConocidos (letter
// case ignored), else ErrorFormula ("unknown formula"). Anything else (blank, or a plain text such as
// " Rubro:    1-   9") is a note for the report header: nullopt.
std::optional<Asignacion> leerAsignacion(const QString& slot, const QStringList& nombresConocidos);

// The named formulas of one report: the layout's defaults, then the slots' assignments.
// Names ignore letter case.
class Formulas {
public:
    // Defines or replaces a formula from its text. Throws ErrorFormula when it does not parse.
    void definir(const QString& nombre, const QString& texto);
    // Applies a slot: an assignment replaces the named formula (which must exist) and returns
    // nullopt; a note returns its text (nullopt for a blank slot). An assigned text that is a plain
    // number with a decimal comma ("2,5") is read as that number.
    std::optional<QString> aplicarSlot(const QString& slot);
    bool contiene(const QString& nombre) const;
    QStringList nombres() const;                  // in definition order, as first written
    ExpresionPtr expresion(const QString& nombre) const;  // nullptr when unknown
    QString textoDe(const QString& nombre) const;         // the text it was defined from
    // Checks every formula: references to unknown formulas, cycles and a formula nested (with the
    // formulas it reads) deeper than 1000 levels throw ErrorFormula. Evaluation relies on it.
    void verificar() const;

private:
    struct Definida {
        QString nombre;
        QString texto;
        ExpresionPtr expresion;
    };
    std::vector<Definida> lista_;
    QHash<QString, std::size_t> indice_;  // lower-case name -> position in lista_
    const Definida* buscar(const QString& nombre) const;
};

// Evaluation of one row: fields from a callback, named formulas from a Formulas set, each evaluated
// at most once per row (memo), with cycle detection (ErrorFormula instead of endless recursion).
// Formulas that read no field (transitively) are computed once for all rows. The Formulas set must
// not change while an EntornoFila uses it.
class EntornoFila : public Entorno {
public:
    using LectorCampo = std::function<QVariant(const QString& tabla, const QString& campo)>;
    EntornoFila(const Formulas& formulas, LectorCampo lector);
    // Forgets the memo: call when the current row changes.
    void nuevaFila();
    QVariant campo(const QString& tabla, const QString& campo) const override;
    QVariant formula(const QString& nombre) const override;

private:
    struct Memo {
        QString nombre;
        ExpresionPtr expresion;
        QVariant valor;
        quint64 fila = 0;     // row the value belongs to; 0: none yet
        int constante = -1;   // -1 not known yet, -2 being worked out, 0 no, 1 yes
        bool abierta = false;
    };
    int ranura(const QString& nombre) const;
    bool esConstante(int i) const;

    const Formulas& formulas_;
    LectorCampo lector_;
    mutable std::vector<Memo> memo_;
    mutable QHash<QString, int> indice_;  // name as written -> memo_
    mutable std::vector<int> abiertas_;   // formulas being evaluated, for the cycle message
    quint64 fila_ = 1;
};

// ---- Translation to SQL ----

// Kind of data a column holds, when the caller knows it; Desconocido assumes the kind of the value
// it is compared with.
enum class TipoColumna { Desconocido, Texto, Numero, Fecha, Logico };

// How a field reference reads in the SQL of the report's data source.
struct ColumnaSql {
    ColumnaSql(QString e = {}, TipoColumna t = TipoColumna::Desconocido) : expresion(std::move(e)), tipo(t) {}
    QString expresion;  // e.g. "Vt_pedidosreposicion.Fecha" or "t0.Fecha"
    TipoColumna tipo;
};
// Maps {tabla.campo} to its column; nullopt when the field is not in the data source.
// A lambda returning std::optional<QString> converts to this.
using ResolverColumna = std::function<std::optional<ColumnaSql>(const QString& tabla, const QString& campo)>;

// A selection formula split at its top-level ANDs: the part the database applies and the rest.
struct FiltroSql {
    QString where;                // without "WHERE"; empty when nothing translated
    QVariantList parametros;      // values for the "?" in where, in order (QString, double, qint64, QDate, QDateTime, bool)
    ExpresionPtr residuo;         // evaluate per row; nullptr when the database does all the work
};
// Translates what can be translated: comparisons, LIKE, `in`, IsNull between a column and constants,
// combined with AND/OR/NOT. {@Name} references are expanded from `formulas` when given (else such a
// conjunct stays residual); parts that read no field are computed once. Rows kept by
// "WHERE where" and then by the residual are exactly those the whole formula keeps.
// Text comparisons are written so that each engine ignores letter case and trailing blanks
// (SQLite: the registered "SQLSERVER" collation, which the connection must have registered).
// Throws ErrorFormula when expanding hits an unknown formula or a cycle, when a field-free part fails
// to compute, or when a top-level part can never be logical.
FiltroSql traducir(const Expresion& seleccion, const ResolverColumna& columna, db::Motor motor,
                   const Formulas* formulas = nullptr);

// One sort field as the report run gives it: "+{Vista.Campo}" (ascending) or "-{Vista.Campo}".
struct Orden {
    QString tabla;
    QString campo;
    bool descendente = false;
};
// Reads a sort entry; blank gives nullopt; anything else malformed throws ErrorFormula.
std::optional<Orden> leerOrden(const QString& texto);
// ORDER BY term for a sort entry ("col ASC", nulls first as on SQL Server); nullopt when the
// field is not in the data source.
std::optional<QString> ordenSql(const Orden& orden, const ResolverColumna& columna, db::Motor motor);

}  // namespace rp::engine::formula
