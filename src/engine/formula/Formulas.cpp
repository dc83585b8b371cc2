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

void EntornoFila::nuevaFila() { ++fila_; }

QVariant EntornoFila::campo(const QString& tabla, const QString& campo) const { return lector_(tabla, campo); }

int EntornoFila::ranura(const QString& nombre) const {
    if (const auto it = indice_.constFind(nombre); it != indice_.cend()) return *it;
    // Another spelling of a formula already met shares its memo.
    int i = 0;
    for (; i < static_cast<int>(memo_.size()); ++i)
        if (memo_[static_cast<std::size_t>(i)].nombre.compare(nombre, Qt::CaseInsensitive) == 0) break;
    if (i == static_cast<int>(memo_.size())) {
        ExpresionPtr e = formulas_.expresion(nombre);
        if (!e) throw ErrorFormula(QStringLiteral("Fórmula desconocida \"%1\"").arg(nombre));
        Memo m;
        m.nombre = nombre;
        m.expresion = std::move(e);
        memo_.push_back(std::move(m));
    }
    indice_.insert(nombre, i);
    return i;
}

bool EntornoFila::esConstante(int i) const {
    const auto k = static_cast<std::size_t>(i);
    if (memo_[k].constante >= 0) return memo_[k].constante == 1;
    if (memo_[k].constante == -2) return false;  // a cycle: evaluation reports it
    memo_[k].constante = -2;
    bool constante = true;
    recorrerCampos(*memo_[k].expresion, [&](const QString&, const QString&) { constante = false; });
    recorrerFormulas(*memo_[k].expresion, [&](const QString& ref) {
        if (!constante) return;
        try {
            constante = esConstante(ranura(ref));
        } catch (const ErrorFormula&) {
            constante = false;
        }
    });
    memo_[k].constante = constante ? 1 : 0;
    return constante;
}

QVariant EntornoFila::formula(const QString& nombre) const {
    const int i = ranura(nombre);
    const auto k = static_cast<std::size_t>(i);
    // memo_ may grow while evaluating: always reach an entry by its index.
    if (memo_[k].fila == fila_ || (memo_[k].fila != 0 && esConstante(i))) return memo_[k].valor;
    if (memo_[k].abierta) {
        QStringList cadena;
        for (int a : abiertas_) cadena << memo_[static_cast<std::size_t>(a)].nombre;
        throw ErrorFormula(QStringLiteral("Referencia circular entre fórmulas: %1 -> %2").arg(cadena.join(QStringLiteral(" -> ")), nombre));
    }
    // Open while evaluating, closed again also when the evaluation throws.
    memo_[k].abierta = true;
    abiertas_.push_back(i);
    struct Abierta {
        const EntornoFila& en;
        std::size_t k;
        ~Abierta() {
            en.memo_[k].abierta = false;
            en.abiertas_.pop_back();
        }
    } abierta{*this, k};
    QVariant v;
    try {
        v = evaluar(*memo_[k].expresion, *this);
    } catch (const ErrorFormula& x) {
        // The position is inside this formula's text: say which one.
        throw ErrorFormula(QStringLiteral("Fórmula %1: %2").arg(memo_[k].nombre, x.mensaje()), x.posicion(), x.fragmento());
    }
    memo_[k].valor = v;
    memo_[k].fila = fila_;
    return v;
}

}  // namespace rp::engine::formula
