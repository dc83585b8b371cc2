// Values of the formula language: kinds, comparison, numbers and dates read and written as text.
#include "engine/formula/Interno.h"

#include <QRegularExpression>
#include <cmath>

namespace rp::engine::formula {

namespace interno {

// Searches the table linearly, ignoring letter case, and returns a pointer to a static entry, or
// nullptr for an unknown name. minimo and maximo are inclusive bounds on the argument count.
const InfoFuncion* buscarFuncion(const QString& nombre) {
    static const InfoFuncion tabla[] = {
        {Fn::Trim, "Trim", 1, 1},         {Fn::TrimLeft, "TrimLeft", 1, 1},   {Fn::TrimRight, "TrimRight", 1, 1},
        {Fn::UpperCase, "UpperCase", 1, 1}, {Fn::LowerCase, "LowerCase", 1, 1}, {Fn::ToText, "ToText", 1, 2},
        {Fn::ToNumber, "ToNumber", 1, 1}, {Fn::Length, "Length", 1, 1},       {Fn::Left, "Left", 2, 2},
        {Fn::Right, "Right", 2, 2},       {Fn::Mid, "Mid", 2, 3},             {Fn::InStr, "InStr", 2, 3},
        {Fn::Split, "Split", 1, 2},       {Fn::IsNull, "IsNull", 1, 1},       {Fn::Date, "Date", 1, 3},
        {Fn::DateTime, "DateTime", 3, 6}, {Fn::Year, "Year", 1, 1},           {Fn::Month, "Month", 1, 1},
        {Fn::Day, "Day", 1, 1},           {Fn::Round, "Round", 1, 2},         {Fn::Abs, "Abs", 1, 1},
        {Fn::Replace, "Replace", 3, 3},   {Fn::CurrentDate, "CurrentDate", 0, 0},
    };
    for (const InfoFuncion& f : tabla)
        if (nombre.compare(QLatin1String(f.nombre), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// Null is tested first, so a null of any type is Nulo. A QByteArray counts as text, a QStringList
// as a list, and any other type as Otro.
Clase clase(const QVariant& v) {
    if (nulo(v)) return Clase::Nulo;
    switch (tipo(v)) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray: return Clase::Texto;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return Clase::Numero;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return Clase::Fecha;
    case QMetaType::Bool: return Clase::Logico;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return Clase::Lista;
    default: return Clase::Otro;
    }
}

// The order of the tests decides ambiguous texts. "1.234" matches milesPunto first and gives 1234.
// "2.5" fails that pattern and gives 2.5 through simple. "1,234" matches simple and gives 1.234.
// "1,234.5" reaches milesComa and gives 1234.5. A blank text, or one with an exponent, matches no
// pattern and gives nullopt.
std::optional<double> leerNumero(const QString& texto) {
    static const QRegularExpression simple(QStringLiteral("^[+-]?(\\d+|\\d*[.,]\\d+)$"));
    static const QRegularExpression milesPunto(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+(,\\d+)?$"));
    static const QRegularExpression milesComa(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d+)?$"));
    // The suite's convention first: a point between groups of three digits separates thousands.
    QString t = texto.trimmed();
    if (milesPunto.match(t).hasMatch()) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (simple.match(t).hasMatch()) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (milesComa.match(t).hasMatch()) {
        t.remove(QLatin1Char(','));
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Every part must be a whole number from 0 to 9999, and there must be at least three parts with a
// year of 1 or more. Missing time parts count as 0, so (y, m, d, 13) gives 13:00:00. Three parts
// give a QDate and more give a QDateTime. A day that does not exist, or an invalid time, gives
// nullopt.
std::optional<QVariant> construirFecha(const QVariantList& partes) {
    std::vector<int> n;
    for (const QVariant& p : partes) {
        const double d = p.toDouble();
        if (d != std::floor(d) || d < 0 || d > 9999) return std::nullopt;
        n.push_back(static_cast<int>(d));
    }
    if (n.size() < 3 || n[0] < 1) return std::nullopt;
    const QDate fecha(n[0], n[1], n[2]);
    if (!fecha.isValid()) return std::nullopt;
    if (n.size() == 3) return QVariant(fecha);
    n.resize(6, 0);
    const QTime hora(n[3], n[4], n[5]);
    if (!hora.isValid()) return std::nullopt;
    return QVariant(QDateTime(fecha, hora));
}

// Only spaces are removed, not tabs. s is returned unchanged when it has none at the end.
QString sinBlancosFinales(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return n == s.size() ? s : s.left(n);
}

}  // namespace interno

using namespace interno;

bool esNulo(const QVariant& v) { return nulo(v); }

// Only a non-null bool holding true counts: the text "True" or the number 1 does not.
bool verdadero(const QVariant& v) {
    return !nulo(v) && tipo(v) == QMetaType::Bool && *static_cast<const bool*>(v.constData());
}

std::pair<QDate, QTime> interno::momento(const QVariant& v) {
    if (tipo(v) == QMetaType::QDate) return {*static_cast<const QDate*>(v.constData()), QTime::fromMSecsSinceStartOfDay(0)};
    const QDateTime t = v.toDateTime();
    return {t.date(), t.time()};
}

namespace {

// Letter case and trailing blanks ignored, as the database's collation does: ASCII letters fold
// here; from the first other difference on, Qt's case folding decides.
int compararTextos(QStringView a, QStringView b) {
    while (!a.isEmpty() && a.back() == u' ') a.chop(1);
    while (!b.isEmpty() && b.back() == u' ') b.chop(1);
    // After the trailing spaces are cut, the common prefix is compared with ASCII letters folded
    // inline; at the first differing pair that involves a non-ASCII character, Qt's
    // case-insensitive compare decides the rest. "abc " against "ABD" gives -1 at c against d, and
    // "ab" sorts before "abc".
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        if (x >= 0x80 || y >= 0x80) {
            const int c = a.mid(i).compare(b.mid(i), Qt::CaseInsensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename T>
int orden(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Null equals null and sorts before any other value. Values of the same kind compare by their
// natural order. A number against a text compares numerically when leerNumero reads the text: 10
// against "9" gives 1. Every other mix throws.
int comparar(const QVariant& a, const QVariant& b) {
    const Clase ca = clase(a), cb = clase(b);
    if (ca == Clase::Nulo || cb == Clase::Nulo) return ca == cb ? 0 : (ca == Clase::Nulo ? -1 : 1);
    if (ca == Clase::Texto && cb == Clase::Texto) {
        if (tipo(a) == QMetaType::QString && tipo(b) == QMetaType::QString)
            return compararTextos(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()));
        return compararTextos(a.toString(), b.toString());
    }
    if (ca == Clase::Numero && cb == Clase::Numero) return orden(a.toDouble(), b.toDouble());
    if (ca == Clase::Fecha && cb == Clase::Fecha) {
        if (tipo(a) == QMetaType::QDate && tipo(b) == QMetaType::QDate)
            return orden(*static_cast<const QDate*>(a.constData()), *static_cast<const QDate*>(b.constData()));
        const auto x = momento(a), y = momento(b);
        return x.first != y.first ? orden(x.first, y.first) : orden(x.second, y.second);
    }
    if (ca == Clase::Logico && cb == Clase::Logico) return orden(a.toBool(), b.toBool());
    // A number held as text (codes stored as text) compares as a number.
    if ((ca == Clase::Numero && cb == Clase::Texto) || (ca == Clase::Texto && cb == Clase::Numero)) {
        const auto x = ca == Clase::Numero ? std::optional<double>(a.toDouble()) : leerNumero(a.toString());
        const auto y = cb == Clase::Numero ? std::optional<double>(b.toDouble()) : leerNumero(b.toString());
        if (x && y) return orden(*x, *y);
    }
    throw ErrorFormula(QStringLiteral("No se pueden comparar \"%1\" y \"%2\"").arg(aTexto(a), aTexto(b)));
}

namespace {

// The number of decimals is clamped to 0..15, with "." between thousands and "," before the
// decimals: -1234.5 with 2 gives "-1.234,50". The sign is kept only when a nonzero digit remains,
// so -0.001 with 2 gives "0,00".
QString conDecimales(double x, int decimales) {
    QString t = QString::number(std::fabs(x), 'f', qBound(0, decimales, 15));
    QString entera = t.section(QLatin1Char('.'), 0, 0);
    const QString fraccion = t.section(QLatin1Char('.'), 1);
    for (qsizetype i = entera.size() - 3; i > 0; i -= 3) entera.insert(i, QLatin1Char('.'));
    const bool negativo = x < 0 && t.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negativo ? QStringLiteral("-") : QString()) + entera +
           (fraccion.isEmpty() ? QString() : QLatin1Char(',') + fraccion);
}

}  // namespace

// Null gives an empty text, a logical gives True or False, and a date gives day/month/year, with
// the time when it has one. A list joins its elements with commas, each written with the same
// decimals.
QString interno::aTextoCon(const QVariant& v, int decimales) {
    switch (clase(v)) {
    case Clase::Nulo: return {};
    case Clase::Numero: return conDecimales(v.toDouble(), decimales);
    case Clase::Logico: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Clase::Fecha:
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Clase::Lista: {
        QStringList partes;
        for (const QVariant& x : v.toList()) partes << aTextoCon(x, decimales);
        return partes.join(QLatin1Char(','));
    }
    default: return v.toString();
    }
}

// Uses two decimals.
QString aTexto(const QVariant& v) { return aTextoCon(v, 2); }

}  // namespace rp::engine::formula
