// Named formulas of a report, the formula slots that set them, and per-row evaluation with memo.
#include "engine/formula/Interno.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace rp::engine::formula {

// Returns nullopt when the slot does not start with an identifier followed by "=". Otherwise the
// text after "=" is returned as written, leading blanks included: "Total = 1" gives nombre "Total"
// and expresion " 1".
std::optional<Asignacion> leerAsignacion(const QString& slot, const QStringList& nombresConocidos) {
    // An identifier then "=" at the start; "==" or "=>" are not assignments of ours, but nothing else
    // in a slot can start that way, so the identifier decides.
    static const QRegularExpression forma(QStringLiteral("^\\s*([\\p{L}_][\\p{L}\\p{N}_]*)\\s*=(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = forma.match(slot);
    if (!m.hasMatch()) return std::nullopt;
    const QString nombre = m.captured(1);
    // An identifier before "=" that names no known formula is an error, not a plain slot. The
    // error carries the name's offset within the slot.
    if (!nombresConocidos.contains(nombre, Qt::CaseInsensitive))
        throw ErrorFormula(QStringLiteral("Fórmula desconocida \"%1\" en la asignación \"%2\"").arg(nombre, slot.trimmed()),
                           m.capturedStart(1), nombre);
    return Asignacion{nombre, m.captured(2)};
}

// Names are matched case-insensitively through the lowercased key in indice_, which stores
// positions in lista_. The result points into lista_ and is null for an unknown name.
const Formulas::Definida* Formulas::buscar(const QString& nombre) const {
    const auto it = indice_.constFind(nombre.toLower());
    return it == indice_.cend() ? nullptr : &lista_[*it];
}

// The text is parsed before anything is stored, so a parse error leaves any earlier definition in
// place. The error is rethrown with the formula's name in front, keeping its position and
// fragment.
void Formulas::definir(const QString& nombre, const QString& texto) {
    ExpresionPtr e;
    try {
        e = analizar(texto);
    } catch (const ErrorFormula& x) {
        throw ErrorFormula(QStringLiteral("Fórmula %1: %2").arg(nombre, x.mensaje()), x.posicion(), x.fragmento());
    }
    // Redefining a name, in any letter case, replaces its text and tree but keeps the first
    // spelling and its place in lista_.
    if (const auto it = indice_.constFind(nombre.toLower()); it != indice_.cend()) {
        lista_[*it].texto = texto;
        lista_[*it].expresion = std::move(e);
        return;
    }
    // lista_.size() is read before push_back, so it is the index the new entry gets.
    indice_.insert(nombre.toLower(), lista_.size());
    lista_.push_back({nombre, texto, std::move(e)});
}

// Returns nullopt both for a blank slot and for an applied assignment, and returns the slot itself
// when it is not an assignment, so the caller only has to handle non-blank, non-assignment slots.
// Only formulas already defined can be assigned, because the known names come from nombres(); any
// other identifier before "=" throws from leerAsignacion.
std::optional<QString> Formulas::aplicarSlot(const QString& slot) {
    const auto a = leerAsignacion(slot, nombres());
    if (!a) return slot.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(slot);
    // "MostrarMayor=2,5": the program writes numbers with the workstation's decimal comma.
    static const QRegularExpression numeroConComa(QStringLiteral("^\\s*[+-]?\\d+,\\d+\\s*$"));
    QString texto = a->expresion;
    // "2,5" becomes "2.5". "1,2,3" or "2,5+1" do not match the pattern and are parsed as written.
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

// The check runs in two passes. The first pass records each formula's own tree depth and the
// formulas it reads directly, and throws on a reference to an undefined name. The second pass
// walks the references depth-first with three states. It throws on a cycle, and otherwise gives
// each formula a total equal to its own depth plus the largest total among the formulas it reads;
// a total above kProfundidadCadena throws.
void Formulas::verificar() const {
    // Iterative walks only: the chain of formulas is as long as the input makes it.
    const std::size_t n = lista_.size();
    auto indice = [&](const QString& nombre) -> std::optional<std::size_t> {
        const auto it = indice_.constFind(nombre.toLower());
        return it == indice_.cend() ? std::nullopt : std::optional<std::size_t>(*it);
    };
    // Each formula's own nesting and the formulas it reads.
    std::vector<int> propia(n, 0);
    std::vector<std::vector<std::size_t>> lee(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The root counts as depth 1 and each child is one deeper: "{@A}+1" has the binary node at
        // 1 and its two children at 2, so propia is 2.
        std::vector<std::pair<const Expresion*, int>> pila{{lista_[i].expresion.get(), 1}};
        while (!pila.empty()) {
            const auto [e, p] = pila.back();
            pila.pop_back();
            propia[i] = std::max(propia[i], p);
            if (e->tipo() == Expresion::Tipo::Formula) {
                const auto j = indice(e->nombre());
                if (!j) throw ErrorFormula(QStringLiteral("Fórmula desconocida \"%1\" en la fórmula %2").arg(e->nombre(), lista_[i].nombre));
                lee[i].push_back(*j);
            }
            for (auto h = e->hijos().rbegin(); h != e->hijos().rend(); ++h) pila.push_back({h->get(), p + 1});
        }
    }
    // Depth-first over the references; a formula met again while still open closes a cycle.
    enum Estado { Nueva, Abierta, Lista };
    std::vector<Estado> estado(n, Nueva);
    std::vector<int> total(n, 0);  // nesting of the formula with everything it reads
    for (std::size_t raiz = 0; raiz < n; ++raiz) {
        if (estado[raiz] != Nueva) continue;
        std::vector<std::pair<std::size_t, std::size_t>> pila{{raiz, 0}};  // formula, next reference
        estado[raiz] = Abierta;
        while (!pila.empty()) {
            // i and k are references into the back of pila. k++ advances the stored counter, and
            // neither is used after the push_back that can move that element.
            auto& [i, k] = pila.back();
            if (k < lee[i].size()) {
                const std::size_t j = lee[i][k++];
                // A formula that is still Abierta is on the stack, so reaching it again closes a
                // cycle. If A reads B and B reads A, the message reads "A -> B -> A".
                if (estado[j] == Abierta) {
                    QStringList camino;
                    for (const auto& [x, unused] : pila) camino << lista_[x].nombre;
                    throw ErrorFormula(QStringLiteral("Referencia circular entre fórmulas: %1 -> %2").arg(camino.join(QStringLiteral(" -> ")), lista_[j].nombre));
                }
                // A formula already Lista has its total and is not walked again.
                if (estado[j] == Nueva) {
                    estado[j] = Abierta;
                    pila.push_back({j, 0});
                }
                continue;
            }
            // This step is reached only once every formula that i reads is Lista. For example, a
            // formula with own depth 3 that reads one formula with total 5 gets total 8.
            int leidas = 0;
            for (std::size_t j : lee[i]) leidas = std::max(leidas, total[j]);
            total[i] = propia[i] + leidas;
            if (total[i] > interno::kProfundidadCadena)
                throw ErrorFormula(QStringLiteral("La fórmula %1 y las que lee anidan %2 niveles: a lo sumo %3")
                                       .arg(lista_[i].nombre)
                                       .arg(total[i])
                                       .arg(interno::kProfundidadCadena));
            estado[i] = Lista;
            pila.pop_back();
        }
    }
}

EntornoFila::EntornoFila(const Formulas& formulas, LectorCampo lector) : formulas_(formulas), lector_(std::move(lector)) {}

// A memo entry is reused only when its fila equals fila_, or when it is constant, so moving to a
// new row makes every other entry recompute on its next request.
void EntornoFila::nuevaFila() { ++fila_; }

QVariant EntornoFila::campo(const QString& tabla, const QString& campo) const { return lector_(tabla, campo); }

// Maps one spelling to a memo slot. An exact spelling is answered from indice_. Otherwise a
// case-insensitive scan of memo_ lets another spelling share an existing entry, and only a name
// never met before gets a new entry from formulas_. memo_ only grows, so the returned index stays
// valid.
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

// constante caches the answer per entry: 0 or 1 once settled, -2 while the check is in progress,
// so a cycle answers false instead of recursing. A formula is constant when it reads no field and
// every formula it reads is constant; an unknown reference counts as not constant.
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
    // An entry still open means this request came through its own evaluation. The chain in
    // abiertas_ lists the path, for example "A -> B -> A".
    if (memo_[k].abierta) {
        QStringList cadena;
        for (int a : abiertas_) cadena << memo_[static_cast<std::size_t>(a)].nombre;
        throw ErrorFormula(QStringLiteral("Referencia circular entre fórmulas: %1 -> %2").arg(cadena.join(QStringLiteral(" -> ")), nombre));
    }
    // Open while evaluating, closed again also when the evaluation throws.
    memo_[k].abierta = true;
    abiertas_.push_back(i);
    // The destructor runs on a normal return and on a throw alike, and pops abiertas_ in the
    // reverse order of the pushes.
    struct Abierta {
        const EntornoFila& en;
        std::size_t k;
        ~Abierta() {
            en.memo_[k].abierta = false;
            en.abiertas_.pop_back();
        }
    } abierta{*this, k};
    // Each level of nested formulas adds its own prefix, so an error inside B read by A reads
    // "Fórmula A: Fórmula B: …".
    QVariant v;
    try {
        v = evaluar(*memo_[k].expresion, *this);
    } catch (const ErrorFormula& x) {
        // The position is inside this formula's text: say which one.
        throw ErrorFormula(QStringLiteral("Fórmula %1: %2").arg(memo_[k].nombre, x.mensaje()), x.posicion(), x.fragmento());
    }
    // The value and row are stored only after a successful evaluation, so a failing formula is
    // evaluated again the next time it is asked for.
    memo_[k].valor = v;
    memo_[k].fila = fila_;
    return v;
}

}  // namespace rp::engine::formula
