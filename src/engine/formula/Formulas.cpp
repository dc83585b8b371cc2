// Named formulas of a report, the formula slots that set them, and per-row evaluation with memo.
#include "engine/formula/Interno.h"

#include <QRegularExpression>

namespace rp::engine::formula {

std::optional<Asignacion> leerAsignacion(const QString& slot, const QStringList& nombresConocidos) {
    // An identifier then "=" at the start; "==" or "=>" are not assignments of ours, but nothing else
    // in a slot can start that way, so the identifier decides.
    static const QRegularExpression forma(QStringLiteral("^\\s*([\\p{L}_][\\p{L}\\p{N}_]*)\\s*=(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = forma.match(slot);
    if (!m.hasMatch()) return std::nullopt;
    const QString nombre = m.captured(1);
    if (!nombresConocidos.contains(nombre, Qt::CaseInsensitive))
        throw ErrorFormula(QStringLiteral("Fórmula desconocida \"%1\" en la asignación \"%2\"").arg(nombre, slot.trimmed()),
                           m.capturedStart(1), nombre);
    return Asignacion{nombre, m.captured(2)};
}

const Formulas::Definida* Formulas::buscar(const QString& nombre) const {
    for (const Definida& d : lista_)
        if (d.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

void Formulas::definir(const QString& nombre, const QString& texto) {
    ExpresionPtr e;
    try {
        e = analizar(texto);
    } catch (const ErrorFormula& x) {
        throw ErrorFormula(QStringLiteral("Fórmula %1: %2").arg(nombre, x.mensaje()), x.posicion(), x.fragmento());
    }
    for (Definida& d : lista_) {
        if (d.nombre.compare(nombre, Qt::CaseInsensitive) == 0) {
            d.texto = texto;
            d.expresion = std::move(e);
            return;
        }
    }
    lista_.push_back({nombre, texto, std::move(e)});
}

std::optional<QString> Formulas::aplicarSlot(const QString& slot) {
    const auto a = leerAsignacion(slot, nombres());
    if (!a) return slot.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(slot);
    // "MostrarMayor=2,5": the program writes numbers with the workstation's decimal comma.
    static const QRegularExpression numeroConComa(QStringLiteral("^\\s*[+-]?\\d+,\\d+\\s*$"));
    QString texto = a->expresion;
    if (numeroConComa.match(texto).hasMatch()) texto.replace(QLatin1Char(','), QLatin1Char('.'));
    definir(a->nombre, texto);
    return std::nullopt;
}

bool Formulas::contiene(const QString& nombre) const { return buscar(nombre) != nullptr; }

QStringList Formulas::nombres() const {
    QStringList r;
    for (const Definida& d : lista_) r << d.nombre;
    return r;
}

ExpresionPtr Formulas::expresion(const QString& nombre) const {
    const Definida* d = buscar(nombre);
    return d ? d->expresion : nullptr;
}

QString Formulas::textoDe(const QString& nombre) const {
    const Definida* d = buscar(nombre);
    return d ? d->texto : QString();
}

void Formulas::verificar() const {
    // Depth-first walk; a name met again while still open closes a cycle.
    enum Estado { Nueva, Abierta, Lista };
    QHash<QString, Estado> estado;
    QStringList camino;
    std::function<void(const QString&)> visitar = [&](const QString& nombre) {
        const QString clave = nombre.toLower();
        if (estado.value(clave, Nueva) == Lista) return;
        if (estado.value(clave, Nueva) == Abierta)
            throw ErrorFormula(QStringLiteral("Referencia circular entre fórmulas: %1 -> %2").arg(camino.join(QStringLiteral(" -> ")), nombre));
        const Definida* d = buscar(nombre);
        if (!d) throw ErrorFormula(QStringLiteral("Fórmula desconocida \"%1\"").arg(nombre));
        estado[clave] = Abierta;
        camino << d->nombre;
        recorrerFormulas(*d->expresion, [&](const QString& ref) {
            if (!buscar(ref))
                throw ErrorFormula(QStringLiteral("Fórmula desconocida \"%1\" en la fórmula %2").arg(ref, d->nombre));
            visitar(ref);
        });
        camino.removeLast();
        estado[clave] = Lista;
    };
    for (const Definida& d : lista_) visitar(d.nombre);
}

EntornoFila::EntornoFila(const Formulas& formulas, LectorCampo lector) : formulas_(formulas), lector_(std::move(lector)) {}

void EntornoFila::nuevaFila() {
    memo_.clear();
    enCurso_.clear();
}

QVariant EntornoFila::campo(const QString& tabla, const QString& campo) const { return lector_(tabla, campo); }

QVariant EntornoFila::formula(const QString& nombre) const {
    const QString clave = nombre.toLower();
    for (const auto& [k, v] : memo_)
        if (k == clave) return v;
    if (enCurso_.contains(clave))
        throw ErrorFormula(QStringLiteral("Referencia circular entre fórmulas: %1 -> %2").arg(enCurso_.join(QStringLiteral(" -> ")), nombre));
    const ExpresionPtr e = formulas_.expresion(nombre);
    if (!e) throw ErrorFormula(QStringLiteral("Fórmula desconocida \"%1\"").arg(nombre));
    // Stack of open names, unwound also when the evaluation throws.
    struct Abierta {
        QStringList& pila;
        ~Abierta() { pila.removeLast(); }
    } abierta{enCurso_ << clave};
    QVariant v;
    try {
        v = evaluar(*e, *this);
    } catch (const ErrorFormula& x) {
        // The position is inside this formula's text: say which one.
        throw ErrorFormula(QStringLiteral("Fórmula %1: %2").arg(nombre, x.mensaje()), x.posicion(), x.fragmento());
    }
    memo_.emplace_back(clave, v);
    return v;
}

}  // namespace rp::engine::formula
