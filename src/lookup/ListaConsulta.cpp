// The list lookup window's state and rules, without widgets.
#include "lookup/ListaConsulta.h"

#include "db/AvisoOperador.h"
#include "db/DB_Dll.h"
#include "db/Reintento.h"
#include "lookup/ListaAnchos.h"
#include "platform/Operador.h"
#include "platform/Utiles.h"
#include "startup/Configuracion.h"
#include "startup/MenuExes.h"

#include <QDateTime>
#include <algorithm>

namespace rp::lookup {

namespace {

// Short access to the shared utility object used for the text and number conversions below.
const Utiles& u() { return Utiles::instancia(); }

bool contiene(const QString& texto, const QString& buscado) {
    return texto.contains(buscado, Qt::CaseInsensitive);
}

// Text placed inside a quoted SQL literal: its quotes doubled, so it stays one value.
QString literal(const QString& texto) {
    // Example: O'Brien becomes O''Brien.
    QString t = texto;
    return t.replace(QLatin1Char('\''), QLatin1String("''"));
}

// Quantities show with the regional decimal comma.
QString formatoCantidad(double v, int decimales) {
    // Example: 2.5 with one decimal gives "2,5"; 0 with two decimals gives "0,00".
    return QString::number(v, 'f', decimales).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Field types the list treats as amounts; their columns get a fixed width of 12 letters.
bool esTipoMoneda(int tipo) { return tipo == 6 || tipo == 131; }

}  // namespace

LanzadorPrograma& LanzadorNuevo() {
    // The default launcher runs the program through the menu runner and returns the id it reports.
    // Because a reference is returned, the stored launcher can be replaced, or emptied so that
    // Nuevo does nothing.
    static LanzadorPrograma lanzador = [](const QString& programa, const QString& adicional) {
        int32_t id = 0;
        startup::MenuExes(programa, adicional, id);
        return id;
    };
    return lanzador;
}

// Takes the word after the first "from", in any case: "select a from  Clientes where x" gives
// "Clientes". A statement without "from" gives an empty name.
QString ListaConsulta::TablaDe(const QString& sql) {
    const int desde = sql.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (desde < 0) return {};
    int inicio = desde + 4;
    // Blanks before the name are passed over, so "FROM  T" reads T as "FROM T" does.
    while (inicio < sql.size() && sql.at(inicio) == QLatin1Char(' ')) ++inicio;
    // The name ends at the next blank; Cargar adds a blank to the statement so a name at its very
    // end is still bounded.
    int fin = sql.indexOf(QLatin1Char(' '), inicio);
    if (fin < 0) fin = sql.size();
    return sql.mid(inicio, fin - inicio).trimmed();
}

// Returns true in selector mode and for a fully read list; returns false when the recordset did
// not open or a step failed.
bool ListaConsulta::Cargar() {
    // The stock coloring in leer and InformarFaltante depend on this test, which looks for
    // "articulos" anywhere in the statement.
    EsArticulos = contiene(p.SQL, QStringLiteral("articulos"));
    p.Valores = QVariantList{};
    p.Cantidades = QVariantList{};
    filas.clear();
    columnaOrden = -1;
    // An empty statement means a picker without a query: there is no database read, and the rows
    // come from PrepararSelector.
    if (p.SQL.trimmed().isEmpty()) {
        modoSelector = true;
        return true;
    }
    modoSelector = false;
    p.SQL += QLatin1Char(' ');
    TablaConsulta = TablaDe(p.SQL);
    // The first statement is kept, so NuevaBusqueda can return to it after any number of searches.
    if (SQLOriginal.isEmpty()) SQLOriginal = p.SQL;
    SQLBase = p.SQL;

    auto& s = db::DB_Dll::principal();
    db::Recordset rs;
    QString sentencia = p.SQL;
    s.AbrirRecordset(sentencia, rs, &s.gCnn(), db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdUnspecified,
                     true);
    if (rs.State() == 0) {
        columnas.clear();
        return false;
    }
    // The order matters: leer sizes the columns encolumnar made, sorting works on the rows read,
    // and stored widths apply last. A failing step is shown to the operator and the load reports
    // false.
    const bool completo = db::ejecutarPasos(
        {
            [&] { encolumnar(rs); },
            [&] { leer(rs); },
            [&] {
                if (p.OrdenarPorLwv) OrdenarPorPrimera();
            },
            [&] { rs.Close(); },
            [&] { aplicarAnchos(); },
        },
        [](const db::ErrorSistema& e) -> int { return db::AvisoOperador(e, {}, QStringLiteral("FORM_LOAD")); });
    return completo;
}

void ListaConsulta::encolumnar(db::Recordset& rs) {
    columnas.clear();
    // Article lists show the configured price-class names as the titles of PRECIO1 to PRECIO8.
    const bool articulos =
        contiene(p.SQL, QStringLiteral("V_MA_ARTICULOS")) || contiene(p.SQL, QStringLiteral("STK_MA_ARTICULOS"));
    for (int g = 0; g < rs.fieldCount(); ++g) {
        ColumnaLista c;
        c.nombre = rs.fieldName(g);
        // The data layer gives no declared sizes; the width follows the values read (see leer).
        c.caracteres = esTipoMoneda(rs.fieldType(g)) ? 12 : -1;
        c.titulo = c.nombre;
        if (articulos) {
            for (int n = 1; n <= 8; ++n)
                if (c.nombre.compare(QStringLiteral("PRECIO%1").arg(n), Qt::CaseInsensitive) == 0)
                    c.titulo = startup::Cfg(QStringLiteral("NOM_PCLASE%1").arg(n)).trimmed();
        }
        columnas.push_back(c);
    }
}

void ListaConsulta::leer(db::Recordset& rs) {
    const int n = rs.fieldCount();
    // Stock colors need both PUNTOPEDIDO and Stock columns in an article list.
    const bool conStock = EsArticulos && rs.hasField(QStringLiteral("PUNTOPEDIDO")) && rs.hasField(QStringLiteral("Stock"));
    int campoDevuelto = -1;
    // The column checked against ValoresDefault is looked up only when check boxes are on; with
    // duplicate names, the last one wins.
    if (p.CheckBoxes && !p.CampoDevuelto.trimmed().isEmpty())
        for (int i = 0; i < n; ++i)
            if (rs.fieldName(i).compare(p.CampoDevuelto.trimmed(), Qt::CaseInsensitive) == 0) campoDevuelto = i;
    const bool colorear = p.MuestraStock.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
    std::vector<int> largos(static_cast<size_t>(n), 0);
    while (!rs.EOF_()) {
        FilaLista f;
        f.celdas.reserve(n);
        for (int i = 0; i < n; ++i) {
            QString t = u().ATexto(rs.Fields(i));
            // Only the first column is trimmed in the cell, but widths count every value trimmed.
            if (i == 0) t = t.trimmed();
            largos[static_cast<size_t>(i)] = std::max(largos[static_cast<size_t>(i)], static_cast<int>(t.trimmed().size()));
            f.celdas << t;
        }
        if (campoDevuelto >= 0) {
            const QString v = u().ATexto(rs.Fields(campoDevuelto)).trimmed();
            // A case-insensitive substring test: ValoresDefault "A1,B2" checks the row whose value
            // is "B2".
            f.marcada = contiene(p.ValoresDefault, v);
        }
        if (conStock && colorear) {
            const double pp = u().TextoAMoneda(u().ATexto(rs.Fields(QStringLiteral("PUNTOPEDIDO"))));
            const double st = u().TextoAMoneda(u().ATexto(rs.Fields(QStringLiteral("Stock"))));
            const QVariant color = ColorStock(pp, st);
            // A level whose text is empty leaves the row without color.
            if (!u().ATexto(color).trimmed().isEmpty()) f.color = color;
        }
        filas.push_back(std::move(f));
        rs.MoveNext();
    }
    // Widths: amounts 12 letters, the rest as long as their longest value; at most 60, plus 10 for "@10".
    const bool ancho10 = !contiene(p.SQL, QStringLiteral("V_MA_ARTICULOS")) &&
                         !contiene(p.SQL, QStringLiteral("STK_MA_ARTICULOS")) &&
                         p.ValoresDefault.trimmed().compare(QLatin1String("@10"), Qt::CaseInsensitive) == 0;
    for (size_t g = 0; g < columnas.size() && g < largos.size(); ++g) {
        auto& c = columnas[g];
        // Example: a text column titled "CODIGO" whose longest value has 7 letters gets 7, and one
        // with an 80-letter value gets 60. With "@10" these become 17 and 70. Amount columns keep
        // 12.
        if (c.caracteres < 0) c.caracteres = std::max({largos[g], static_cast<int>(c.titulo.size()), 4});
        c.caracteres = std::min(c.caracteres, 60);
        if (ancho10) c.caracteres += 10;
    }
}

void ListaConsulta::aplicarAnchos() {
    // Stored widths go in twips beside the letter counts; columns without a stored width keep
    // theirs unset.
    const auto anchos = AnchosGuardadosConsulta(ArchivoAnchosConsulta(), TablaConsulta, static_cast<int>(columnas.size()));
    for (size_t i = 0; i < anchos.size() && i < columnas.size(); ++i)
        if (anchos[i]) columnas[i].twips = *anchos[i];
}

// Example: reorder point 0 and stock 5 gives level 1; 10 and 15 gives level 2; 10 and 5 gives
// level 3. Stock equal to the point, or 0 and 0, gives level 4.
QVariant ListaConsulta::ColorStock(double pp, double st) const {
    if (pp == 0 && st > 0) return p.StkNivel1;
    if (pp > 0 && st > pp) return p.StkNivel2;
    if (pp > 0 && st < pp) return p.StkNivel3;
    return p.StkNivel4;
}

// The color is read as a number and only its low 24 bits are kept, so 16777471 gives 255. Empty,
// non-numeric or negative text gives no color.
std::optional<uint32_t> ListaConsulta::ColorRgb(const QVariant& color) {
    const QString t = u().ATexto(color).trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = u().TextoANumero(t, &ok);
    if (!ok || v < 0) return std::nullopt;
    return static_cast<uint32_t>(static_cast<qint64>(v) & 0xFFFFFF);
}

void ListaConsulta::PrepararSelector(const QString& titulo, const std::vector<OpcionSelector>& opciones,
                                     bool conChecks) {
    // Clearing the statement makes Cargar take selector mode and drop any earlier rows and sort
    // order.
    p.SQL.clear();
    p.gConnString.clear();
    // The returned column is the single column's title, so Aceptar finds it as column 1.
    p.CampoDevuelto = titulo;
    p.OrdenarPorLwv = true;
    p.CheckBoxes = conChecks;
    Cargar();
    int largo = static_cast<int>(titulo.size());
    columnas.assign(1, ColumnaLista{titulo, titulo, 0, 0});
    for (const auto& o : opciones) {
        FilaLista f;
        f.celdas << o.texto;
        f.marcada = conChecks && o.marcada;
        filas.push_back(std::move(f));
        largo = std::max(largo, static_cast<int>(o.texto.size()));
    }
    // The width is the longest of the title and the options.
    columnas[0].caracteres = largo;
    OrdenarPorPrimera();
}

// Returns a 1-based row index, or 0 when no row's cell in that column starts with the trimmed
// text. A negative column reads as column 0, and an empty text matches the first row that has the
// cell.
int ListaConsulta::Busqueda(int columna, const QString& texto) const {
    const QString buscado = texto.trimmed();
    const int c = std::max(columna, 0);
    for (size_t i = 0; i < filas.size(); ++i) {
        const auto& celdas = filas[i].celdas;
        if (c >= celdas.size()) continue;
        if (celdas[c].trimmed().startsWith(buscado, Qt::CaseInsensitive)) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Matches titles, not field names, so a price column retitled from configuration is found by its
// configured name. The result is 1-based, and 0 when the column is missing.
int ListaConsulta::IndiceColumna(const QString& columna) const {
    const QString buscada = columna.trimmed();
    for (size_t i = 0; i < columnas.size(); ++i)
        if (columnas[i].titulo.trimmed().compare(buscada, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
    return 0;
}

// The row is 0-based and column k is 1-based, as IndiceColumna returns; out-of-range input gives
// an empty text.
QString ListaConsulta::Celda(int fila, int k) const {
    if (fila < 0 || fila >= static_cast<int>(filas.size()) || k < 1) return {};
    const auto& celdas = filas[static_cast<size_t>(fila)].celdas;
    return k - 1 < celdas.size() ? celdas[k - 1] : QString();
}

// Splits the trailing ORDER BY or GROUP BY off SQLBase and adds a filter on the column of box caja
// before it. Example without LIKE: "select * from T where a=1 order by b " with column CODIGO and
// text "ab" gives "select * from T where a=1  and CODIGO like 'ab%' order by b ".
QString ListaConsulta::SentenciaBusqueda(int caja, QString texto) {
    const QString& sql = p.SQL;
    ParteOrden.clear();
    QString prefijo;
    if (contiene(sql, QStringLiteral("order"))) {
        const int o = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
        if (o >= 0) {
            ParteOrden = sql.mid(o);
            SQLBase = sql.left(o);
        }
    }
    const int g = sql.indexOf(QLatin1String("group by"), 0, Qt::CaseInsensitive);
    // A GROUP BY tail replaces the ORDER BY one and keeps any ORDER BY after it, since it runs to
    // the end of the statement.
    if (g >= 0) {
        const QString grupo = sql.mid(g);
        if (!grupo.trimmed().isEmpty()) ParteOrden = grupo;
        SQLBase = sql.left(g);
    }
    // In article statements the column is qualified with the table; the V_MA_ARTICULOS prefix
    // takes precedence when both appear.
    if (contiene(SQLBase, QStringLiteral("stk_ma_articulos."))) prefijo = QStringLiteral("stk_ma_articulos.");
    if (contiene(SQLBase, QStringLiteral("v_ma_articulos."))) prefijo = QStringLiteral("v_ma_articulos.");
    // Whether to add " and " or " where " is judged on the whole statement.
    const QString conector = contiene(sql, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    const QString columna =
        caja >= 0 && caja < static_cast<int>(columnas.size()) ? columnas[static_cast<size_t>(caja)].nombre : QString();
    // The operator's text goes inside the literal with its quotes doubled: it is searched, never run.
    if (p.CfgUsaConsultaLIKE) {
        // With LIKE search the text may appear anywhere, and blanks match any run of characters:
        // "ab cd" gives like '%ab%cd%'.
        texto.replace(QLatin1Char(' '), QLatin1Char('%'));
        return SQLBase + conector + prefijo + columna + QStringLiteral(" like '%") + literal(texto) +
               QStringLiteral("%' ") + ParteOrden;
    }
    // Otherwise the text must start the value, with "*" standing for any run of characters.
    texto = u().ReemplazarTexto(texto, QStringLiteral("*"), QStringLiteral("%"));
    return SQLBase + conector + prefijo + columna + QStringLiteral(" like '") + literal(texto) + QStringLiteral("%' ") +
           ParteOrden;
}

bool ListaConsulta::BuscarF5(int caja, const QString& texto) {
    // Each search starts from the statement now loaded, so a second search adds its filter to the
    // first; NuevaBusqueda returns to SQLOriginal.
    p.SQL = SentenciaBusqueda(caja, texto);
    SQLBase = p.SQL;
    return Cargar();
}

bool ListaConsulta::NuevaBusqueda() {
    p.SQL = SQLOriginal;
    return Cargar();
}

// Stable, case-insensitive ascending sort on the first column; rows without a first cell compare
// as empty.
void ListaConsulta::OrdenarPorPrimera() {
    ordenAscendente = true;
    columnaOrden = 0;
    std::stable_sort(filas.begin(), filas.end(), [](const FilaLista& a, const FilaLista& b) {
        return QString::compare(a.celdas.value(0), b.celdas.value(0), Qt::CaseInsensitive) < 0;
    });
}

void ListaConsulta::OrdenarPorEncabezado(int columna) {
    // Each call flips the direction, even for a new column, so after OrdenarPorPrimera the first
    // header click sorts descending.
    ordenAscendente = !ordenAscendente;
    columnaOrden = columna;
    const bool asc = ordenAscendente;
    std::stable_sort(filas.begin(), filas.end(), [columna, asc](const FilaLista& a, const FilaLista& b) {
        const int c = QString::compare(a.celdas.value(columna), b.celdas.value(columna), Qt::CaseInsensitive);
        return asc ? c < 0 : c > 0;
    });
}

void ListaConsulta::Marcar() {
    // Flips every row, so checked rows become unchecked.
    for (auto& f : filas) f.marcada = !f.marcada;
}

void ListaConsulta::DesmarcarTodas() {
    for (auto& f : filas) f.marcada = false;
}

// The quantity column is found by the title "Cantidad". The result is -1 when there is none, which
// makes the three quantity actions do nothing.
int ListaConsulta::ColumnaCantidad() const { return IndiceColumna(QStringLiteral("Cantidad")) - 1; }

void ListaConsulta::SumarCantidad(int fila) {
    const int c = ColumnaCantidad();
    if (c < 0 || fila < 0 || fila >= static_cast<int>(filas.size())) return;
    auto& f = filas[static_cast<size_t>(fila)];
    // Example: "2,0" becomes "3,0" and the row is checked.
    f.celdas[c] = formatoCantidad(u().TextoANumero(f.celdas[c]) + 1, 1);
    f.marcada = true;
}

void ListaConsulta::RestarCantidad(int fila) {
    const int c = ColumnaCantidad();
    if (c < 0 || fila < 0 || fila >= static_cast<int>(filas.size())) return;
    auto& f = filas[static_cast<size_t>(fila)];
    const double v = u().TextoANumero(f.celdas[c]) - 1;
    // Going to zero or below unchecks the row and shows "0,00".
    if (v <= 0) {
        f.marcada = false;
        f.celdas[c] = formatoCantidad(0, 2);
    } else {
        f.celdas[c] = formatoCantidad(v, 1);
    }
}

void ListaConsulta::PedirCantidad(int fila) {
    const int c = ColumnaCantidad();
    if (c < 0 || fila < 0 || fila >= static_cast<int>(filas.size())) return;
    auto& f = filas[static_cast<size_t>(fila)];
    const auto respuesta = operador().entrada(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                              QStringLiteral("Carga de Datos"), f.celdas[c]);
    if (!respuesta) return;  // cancelled: the row keeps its quantity
    const double v = u().TextoANumero(*respuesta);
    // No quantity means the article is not chosen.
    f.celdas[c] = formatoCantidad(std::max(v, 0.0), 2);
    f.marcada = v > 0;
}

// With check boxes, collects values from every checked row; otherwise returns the cells of one
// row. A row outside the list changes nothing.
void ListaConsulta::Aceptar(int filaSeleccionada) {
    if (p.CheckBoxes) {
        // When no returned column is named, the first column's title is used.
        if (p.CampoDevuelto.isEmpty() && !columnas.empty()) p.CampoDevuelto = columnas.front().titulo;
        if (!p.Valores) p.Valores = QVariantList{};
        if (!p.Cantidades) p.Cantidades = QVariantList{};
        const int k = IndiceColumna(p.CampoDevuelto);
        const int cantidad = p.UsaCantidades ? ColumnaCantidad() : -1;
        for (size_t i = 0; i < filas.size(); ++i) {
            // Rows are taken in their displayed order, after any sorting; a returned column that
            // is not found gives no values.
            if (!filas[i].marcada || k < 1) continue;
            p.Valores->append(Celda(static_cast<int>(i), k));
            // Quantities travel with the checked rows, in the same order.
            if (cantidad >= 0) p.Cantidades->append(u().TextoANumero(filas[i].celdas.value(cantidad)));
        }
        return;
    }
    if (filaSeleccionada < 0 || filaSeleccionada >= static_cast<int>(filas.size())) return;
    if (!p.Valores) p.Valores = QVariantList{};
    QVariant ultimo;
    if (p.CmpsDevueltos) {
        for (const QString& nombre : *p.CmpsDevueltos) {
            const int k = IndiceColumna(nombre);
            if (k < 1) continue;
            ultimo = Celda(filaSeleccionada, k);
            p.Valores->append(ultimo);
        }
    }
    // ValorDevuelto is the CampoDevuelto cell when that column exists, else the last CmpsDevueltos
    // cell found, else an empty QVariant.
    if (!p.CampoDevuelto.trimmed().isEmpty()) {
        const int k = IndiceColumna(p.CampoDevuelto);
        if (k >= 1) ultimo = Celda(filaSeleccionada, k);
    }
    p.ValorDevuelto = ultimo;
}

void ListaConsulta::Cancelar() {
    // An empty string rather than a null value: ConsultaSearch copies it out, and the callers
    // shown read it as no choice.
    p.ValorDevuelto = QString(QLatin1String(""));
    p.CmpsDevueltos.reset();
    p.Valores.reset();
}

QString ListaConsulta::SentenciaFaltante(const QString& id, const QString& descripcion, const QString& fechaHora,
                                         const QString& usuario) {
    // Every value goes through literal so a quote stays inside its value; the article id is first
    // aligned to 25 characters.
    return QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('") +
           literal(fechaHora) + QStringLiteral("','") + literal(u().AlinearCodigo(id, 25)) + QStringLiteral("','") +
           literal(descripcion.trimmed()) + QStringLiteral("','") + literal(usuario) + QStringLiteral("')");
}

bool ListaConsulta::InformarFaltante(int fila) {
    // Only article lists report shortages; the id and description come from the columns titled
    // idarticulo and Descripcion.
    if (!EsArticulos || fila < 0 || fila >= static_cast<int>(filas.size())) return false;
    const QString id = Celda(fila, IndiceColumna(QStringLiteral("idarticulo")));
    const QString descripcion = Celda(fila, IndiceColumna(QStringLiteral("Descripcion")));
    const QString pregunta = QStringLiteral("Desea informar el articulo ") + id.trimmed() + QLatin1Char(' ') +
                             descripcion.trimmed() + QStringLiteral("\r\ncomo un faltante de stock?");
    // Any answer but Yes leaves the database untouched.
    if (operador().mensaje(pregunta, vbYesNo + vbQuestion, QStringLiteral("Atención!")) != vbYes) return false;
    auto& s = db::DB_Dll::principal();
    QString sql = SentenciaFaltante(id, descripcion,
                                    QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                    s.gUsuario);
    long filasAfectadas = 0;
    s.gCnn().errores().clear();  // the list then holds this statement's failure only
    s.EjecutaConsultaSQL(sql, &filasAfectadas);
    if (!s.gCnn().errores().empty()) {
        // The statement does not raise: without this the operator would take the shortage as recorded.
        operador().mensaje(QStringLiteral("No se pudo informar el faltante de stock.\r\n") +
                               s.gCnn().errores().front().descripcion,
                           vbExclamation, QStringLiteral("Aviso al operador"));
        return false;
    }
    return true;
}

std::pair<QString, QString> ListaConsulta::ProgramaNuevo(const QString& tablaConsulta) {
    const QString t = tablaConsulta.trimmed();
    auto es = [&](const char* n) { return t.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // Rubros and units open the general tables program with the table name; clients and suppliers
    // share one program, told apart by "1" and "0".
    if (es("V_TA_RUBROS") || es("V_TA_UNIDAD")) return {QStringLiteral("SHELL:V_TA_TABLAS"), t};
    if (es("VT_CLIENTES")) return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("1")};
    if (es("VT_PROVEEDORES")) return {QStringLiteral("SHELL:V_MA_CLIENTES"), QStringLiteral("0")};
    if (es("V_TA_Tecnicos")) return {QStringLiteral("SHELL:V_TA_Tecnicos"), QString()};
    if (es("V_TA_VENDEDORES")) return {QStringLiteral("SHELL:V_TA_VENDEDORES"), QString()};
    if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS")) return {QStringLiteral("SHELL:V_MA_ARTICULOS"), QString()};
    // Any other table opens the general tables program with its name.
    return {QStringLiteral("SHELL:V_TA_TABLAS"), t};
}

// Opens the program that adds a record to the listed table, chosen by ProgramaNuevo.
void ListaConsulta::Nuevo() {
    const auto [programa, argumento] = ProgramaNuevo(TablaConsulta);
    // The window stays open and is not refreshed; the launcher reports a program that did not start.
    if (const auto& lanzar = LanzadorNuevo()) lanzar(programa, argumento);
}

}  // namespace rp::lookup
