// The tree lookup window's state and rules, without widgets.
#include "lookup/ArbolConsulta.h"

#include "db/AvisoOperador.h"
#include "db/DB_Dll.h"
#include "db/Reintento.h"
#include "platform/Utiles.h"

#include <algorithm>

namespace rp::lookup {

namespace {

// Shorthand for the shared Utiles instance, used here to turn field and variant values into text.
const Utiles& u() { return Utiles::instancia(); }

// Doubles each single quote so the text can sit inside a SQL quoted literal: it's becomes it''s.
QString literal(QString texto) { return texto.replace(QLatin1Char('\''), QLatin1String("''")); }

// Text of the root node, which BuscarNodo reads as a description because it holds no hyphen.
const QString kRaiz = QStringLiteral("Consulta...");

// Deepest level below a checked node that follows its check.
constexpr int kNivelesMarca = 6;

// Reads code and description of every row of a statement.
bool leerFilas(const QString& sql, std::vector<FilaArbol>& filas) {
    // Rows are appended to filas, which is not cleared, so callers pass an empty vector.
    auto& s = db::DB_Dll::principal();
    db::Recordset rs;
    QString sentencia = sql;
    s.AbrirRecordset(sentencia, rs, &s.gCnn(), db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdUnspecified, true);
    // A recordset that did not open yields false with filas untouched.
    if (rs.State() == 0) return false;
    // The read and the close run as separate steps, with any system error handed to AvisoOperador.
    // The bool returned is what ejecutarPasos reports.
    return db::ejecutarPasos(
        {
            [&] {
                // With a single column the description stays empty.
                const int n = rs.fieldCount();
                while (!rs.EOF_()) {
                    FilaArbol f;
                    f.codigo = u().ATexto(rs.Fields(0));
                    if (n > 1) f.descripcion = u().ATexto(rs.Fields(1));
                    filas.push_back(std::move(f));
                    rs.MoveNext();
                }
            },
            [&] { rs.Close(); },
        },
        [](const db::ErrorSistema& e) -> int {
            return db::AvisoOperador(e, {}, QStringLiteral("ArmarTreeVAutomatico"));
        });
}

}  // namespace

QString ArbolConsulta::SentenciaFamilias() {
    return QStringLiteral("SELECT IdFamilia, Descripcion FROM dbo.V_TA_FAMILIAS Where IdFamilia<>'' ORDER BY IdFamilia");
}

// Worked example with codes 1, 11, 111, 12, 2. 1 gets null. 11 gets 1. 111 gets 11. 12 gets 1,
// since the latest shorter row is 1. 2 gets null, since no shorter row exists. Only lengths and
// order are compared, not whether the shorter code begins the row's code. The parent value is the
// other row's code as read, untrimmed.
void ArbolConsulta::CalcularRelativos(std::vector<FilaArbol>& filas) {
    // Rows come in code order, so the greatest shorter code before a row is the last row read
    // whose code (without blanks around it) is shorter.
    std::vector<int> ultimoPorLargo;
    for (size_t i = 0; i < filas.size(); ++i) {
        const auto largo = static_cast<size_t>(filas[i].codigo.trimmed().size());
        int mejor = -1;
        for (size_t l = 0; l < largo && l < ultimoPorLargo.size(); ++l) mejor = std::max(mejor, ultimoPorLargo[l]);
        filas[i].relativo = mejor >= 0 ? QVariant(filas[static_cast<size_t>(mejor)].codigo) : QVariant::fromValue(nullptr);
        if (ultimoPorLargo.size() <= largo) ultimoPorLargo.resize(largo + 1, -1);
        ultimoPorLargo[largo] = static_cast<int>(i);
    }
}

// Valores becomes an empty list here, whereas Cancelar leaves it without a value.
bool ArbolConsulta::Cargar() {
    p.Valores = QVariantList{};
    SQLBase = p.SQL;
    return Armar();
}

// The builder is chosen by a case-insensitive search for the view name anywhere in the query text.
bool ArbolConsulta::Armar() {
    if (p.SQL.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive)) return ArmarTreeVFamilias();
    return ArmarTreeVAutomatico();
}

namespace {
// The view points into the QString's own buffer, so it stays valid only while that string lives
// unchanged. llaves_ keeps those strings alive for porClave_.
std::u16string_view vista(const QString& t) {
    return {reinterpret_cast<const char16_t*>(t.utf16()), static_cast<size_t>(t.size())};
}
}  // namespace

// Every builder starts here. Index 0 is always the root, with key A, and the reserves count one
// extra slot for it.
void ArbolConsulta::empezar(size_t filas) {
    nodos.clear();
    porClave_.clear();
    llaves_.clear();
    nodos.reserve(filas + 1);
    llaves_.reserve(filas + 1);
    porClave_.reserve(filas + 1);
    NodoArbol raiz;
    raiz.clave = QStringLiteral("A");
    raiz.texto = kRaiz;
    nodos.push_back(raiz);
    llaves_.push_back(raiz.clave);
    porClave_.emplace(vista(llaves_.back()), 0);
}

// The key must already be upper-case, since the map holds only upper-case keys.
int ArbolConsulta::buscarClave(const QString& llave) const {
    const auto it = porClave_.find(vista(llave));
    return it == porClave_.end() ? -1 : it->second;
}

// Duplicates are detected without regard to case, so a1 and A1 make one node. The second returns
// -1 and is dropped. The stored clave keeps the code's own case.
int ArbolConsulta::agregar(int padre, const QString& codigo, const QString& descripcion) {
    NodoArbol n;
    n.clave = QLatin1Char('A') + codigo;
    QString llave = n.clave.toUpper();
    // A code seen before keeps its first node; keys identify nodes.
    if (buscarClave(llave) >= 0) return -1;
    n.texto = codigo + QStringLiteral(" - ") + descripcion;
    n.padre = padre;
    // posicion is the count of siblings added before this node. Both values are read by index,
    // because push_back may reallocate nodos.
    n.posicion = static_cast<int>(nodos[static_cast<size_t>(padre)].hijos.size());
    n.nivel = nodos[static_cast<size_t>(padre)].nivel + 1;
    const int indice = static_cast<int>(nodos.size());
    nodos.push_back(std::move(n));
    // The parent is reached by index again, since the earlier reference could not survive the
    // push_back.
    nodos[static_cast<size_t>(padre)].hijos.push_back(indice);
    // The map's keys view the kept upper-case texts (a moved QString keeps its characters in place).
    llaves_.push_back(std::move(llave));
    porClave_.emplace(vista(llaves_.back()), indice);
    return indice;
}

// Families arrive with relativo already set by CalcularRelativos.
void ArbolConsulta::ArmarFamilias(const std::vector<FilaArbol>& filas) {
    empezar(filas.size());
    for (const auto& f : filas) {
        int padre = 0;
        if (f.relativo.isValid() && !f.relativo.isNull()) {
            // A parent left out of the result (a search) hangs the family at the root.
            padre = std::max(buscarClave(QLatin1Char('A') + u().ATexto(f.relativo).toUpper()), 0);
        }
        // A row whose code repeats an earlier one is skipped by agregar.
        agregar(padre, f.codigo, f.descripcion);
    }
}

void ArbolConsulta::ArmarAutomatico(const std::vector<FilaArbol>& filas) {
    empezar(filas.size());
    for (const auto& f : filas) {
        // The parent is the node with the longest key that begins this one: each shorter beginning is
        // one hash look-up, so the tree builds in time linear in the rows.
        const QString llave = (QLatin1Char('A') + f.codigo).toUpper();
        const std::u16string_view v = vista(llave);
        int padre = 0;
        // The loop always stops by length 1, because every key starts with A and the root key A is
        // in the map. An empty code gives a one-character key, skips the loop and hangs at the
        // root. Example: code 123 tries A12, then A1.
        for (size_t largo = v.size() - 1; largo >= 1; --largo) {
            const auto it = porClave_.find(v.substr(0, largo));
            if (it != porClave_.end()) {
                padre = it->second;
                break;
            }
        }
        // The parent search is case-insensitive because both keys are upper-cased.
        agregar(padre, f.codigo, f.descripcion);
    }
}

bool ArbolConsulta::ArmarTreeVFamilias() {
    empezar();
    // Whatever query the window had is replaced by the fixed family statement.
    p.SQL = SentenciaFamilias();
    std::vector<FilaArbol> filas;
    const bool ok = leerFilas(p.SQL, filas);
    // Parents are computed before the search filter. A family therefore still names its real
    // parent, and ArmarFamilias hangs it at the root when that parent was filtered out.
    CalcularRelativos(filas);
    // A search on the families keeps the families whose description holds every text searched; a family
    // whose parent is left out hangs at the root.
    if (!busquedasFamilia.isEmpty()) {
        std::erase_if(filas, [this](const FilaArbol& f) {
            return std::any_of(busquedasFamilia.cbegin(), busquedasFamilia.cend(), [&f](const QString& t) {
                return !f.descripcion.contains(t, Qt::CaseInsensitive);
            });
        });
    }
    ArmarFamilias(filas);
    // The tree is built from the rows read even when the read reports failure.
    return ok;
}

bool ArbolConsulta::ArmarTreeVAutomatico() {
    empezar();
    std::vector<FilaArbol> filas;
    const bool ok = leerFilas(p.SQL, filas);
    ArmarAutomatico(filas);
    return ok;
}

int ArbolConsulta::BuscarNodo(const QString& texto) const {
    for (size_t i = 0; i < nodos.size(); ++i) {
        const QString& t = nodos[i].texto;
        // The text is split at its first hyphen, so a code containing a hyphen is cut short there.
        const int guion = t.indexOf(QLatin1Char('-'));
        const QString codigo = guion < 0 ? QString() : t.left(guion).trimmed();
        const QString descripcion = guion < 0 ? t.trimmed() : t.mid(guion + 1).trimmed();
        if (codigo.startsWith(texto, Qt::CaseInsensitive) || descripcion.startsWith(texto, Qt::CaseInsensitive))
            return static_cast<int>(i);
    }
    return -1;
}

// Example: SELECT Codigo, Descripcion FROM T ORDER BY Codigo with caja gives SQLBase + where
// Descripcion like '%caja%' + ORDER BY Codigo.
QString ArbolConsulta::SentenciaBusqueda(const QString& texto) {
    ParteOrden.clear();
    const QString& sql = p.SQL;
    if (sql.contains(QLatin1String("order"), Qt::CaseInsensitive)) {
        // Only the exact spelling order by with one space is split off. Otherwise SQLBase keeps
        // its previous value.
        const int o = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
        if (o >= 0) {
            ParteOrden = sql.mid(o);
            SQLBase = sql.left(o);
        }
    }
    // The test runs over the whole query, its order part included. Repeated searches chain their
    // conditions with and.
    const QString conector =
        sql.contains(QLatin1String("where"), Qt::CaseInsensitive) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    // The operator's text is searched inside the literal, its quotes doubled.
    return SQLBase + conector + QStringLiteral("Descripcion like '%") + literal(texto) + QStringLiteral("%' ") +
           ParteOrden;
}

// On the family tree the text is added to busquedasFamilia, which ArmarTreeVFamilias applies after
// Cargar rebuilds.
bool ArbolConsulta::BuscarF5(const QString& texto) {
    if (p.SQL.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive)) {
        busquedasFamilia << texto;
        return Cargar();
    }
    p.SQL = SentenciaBusqueda(texto);
    SQLBase = p.SQL;
    return Cargar();
}

// p.SQL is not restored, so a general tree keeps any earlier F5 conditions.
bool ArbolConsulta::NuevaBusqueda() {
    busquedasFamilia.clear();
    return Armar();
}

// Breadth-first: the node and up to six levels under it take the new state. Deeper nodes and all
// ancestors keep theirs. Out-of-range indices are ignored.
void ArbolConsulta::Marcar(int nodo, bool marcado) {
    if (nodo < 0 || nodo >= static_cast<int>(nodos.size())) return;
    nodos[static_cast<size_t>(nodo)].marcado = marcado;
    std::vector<int> nivel = nodos[static_cast<size_t>(nodo)].hijos;
    for (int profundidad = 1; profundidad <= kNivelesMarca && !nivel.empty(); ++profundidad) {
        std::vector<int> siguiente;
        for (int h : nivel) {
            auto& n = nodos[static_cast<size_t>(h)];
            n.marcado = marcado;
            siguiente.insert(siguiente.end(), n.hijos.begin(), n.hijos.end());
        }
        nivel = std::move(siguiente);
    }
}

QString ArbolConsulta::Codigo(int nodo) const {
    if (nodo < 0 || nodo >= static_cast<int>(nodos.size())) return {};
    // The root yields an empty code, as does any index out of range.
    return nodos[static_cast<size_t>(nodo)].clave.mid(1);
}

void ArbolConsulta::Aceptar(int seleccionado) {
    auto& s = db::DB_Dll::principal();
    const QString campo = p.CampoDevuelto.trimmed();
    auto es = [&](const char* n) { return campo.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // The found row's column, or nullopt when the code is not in the table.
    auto buscar = [&](const QString& tabla, const QString& codigo, const QString& columna) -> std::optional<QString> {
        db::Recordset rs;
        // The session lookup decides whether the code exists, and its recordset supplies the
        // returned column.
        if (!s.ExisteEnTabla(tabla, codigo, columna, &rs, 8, QString(), true)) return std::nullopt;
        QString valor;
        db::ejecutarPasos({[&] { valor = u().ATexto(rs.Fields(p.CampoDevuelto.trimmed())); }},
                          [](const db::ErrorSistema& e) -> int {
                              return db::AvisoOperador(e, {}, QStringLiteral("HScroll1_Change"));
                          });
        return valor;
    };
    // In checkbox mode, codes of checked nodes are appended in node order, and a checked root adds
    // an empty code. Positions missing from the table are skipped. Columns other than the three
    // handled append nothing, and ValorDevuelto is left as it was.
    if (p.CheckBoxes) {
        if (!p.Valores) p.Valores = QVariantList{};
        for (size_t i = 0; i < nodos.size(); ++i) {
            if (!nodos[i].marcado) continue;
            const QString codigo = Codigo(static_cast<int>(i));
            if (es("IDFAMILIA") || es("CODIGO")) {
                p.Valores->append(codigo.trimmed());
            } else if (es("IDPOSICION")) {
                if (const auto v = buscar(QStringLiteral("MA_POSICIONES"), codigo, QStringLiteral("IDPOSICION")))
                    p.Valores->append(*v);
            }
        }
        return;
    }
    // With no selection (-1) the looked-up code is empty.
    const QString codigo = Codigo(seleccionado);
    std::optional<QString> valor;
    if (es("IDFAMILIA")) {
        valor = buscar(QStringLiteral("@admin_V_TA_FAMILIAS"), codigo, QStringLiteral("IDFAMILIA"));
    } else if (es("IDPOSICION")) {
        valor = buscar(QStringLiteral("MA_POSICIONES"), codigo, QStringLiteral("IDPOSICION"));
    } else if (es("CODIGO")) {
        valor = buscar(QStringLiteral("TA_CCOSTO"), codigo, QStringLiteral("CODIGO"));
        // Cost centres are tried first, then accounts.
        if (!valor) valor = buscar(QStringLiteral("MA_CUENTAS"), codigo, QStringLiteral("CODIGO"));
    } else {
        return;  // any other column: the value stays as it was
    }
    // A code found in no table returns an empty value.
    p.ValorDevuelto = valor.value_or(QString(QLatin1String("")));
}

void ArbolConsulta::Cancelar() {
    p.ValorDevuelto = QString(QLatin1String(""));
    // Valores is reset to no value, unlike the empty list Cargar sets.
    p.Valores.reset();
}

}  // namespace rp::lookup
