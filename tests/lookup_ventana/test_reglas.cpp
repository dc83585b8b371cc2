// Rules of both lookup windows computed from their state alone: re-query statements, type-ahead,
// the tree builders, check propagation, stock colours, "N&uevo" programs and stored column widths.
#include "OperadorDePrueba.h"
#include "lookup/ArbolConsulta.h"
#include "lookup/ListaAnchos.h"
#include "lookup/ListaConsulta.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::lookup;

namespace {

// One F5 case: the base statement, the column searched, the operator's text, the LIKE setting and
// the full statement expected.
struct CasoF5 {
    const char* sql;
    const char* columna;
    const char* texto;
    bool usaLike;
    const char* esperado;
};

// Sets the same statement as both p.SQL and SQLBase, which SentenciaBusqueda extends. Each column
// is given its name as both of its first two fields.
ListaConsulta listaCon(PropiedadesLista& p, const QString& sql, const QStringList& columnas) {
    ListaConsulta l(p);
    p.SQL = sql;
    l.SQLBase = sql;
    for (const QString& c : columnas) l.columnas.push_back({c, c, 10, 0});
    return l;
}

}  // namespace

// With usaLike, a leading "%" is added and spaces become "%", so "juan perez" becomes
// '%juan%perez%'. Without it the match is a prefix and "*" becomes "%". A second search joins with
// " and ". The condition goes before GROUP BY and ORDER BY. Quotes are doubled, so the last case's
// text stays inside one literal.
TEST(ReglasLista, F5BuildsTheSearchStatement) {
    const CasoF5 casos[] = {
        {"SELECT NOMBRE,CODIGO FROM T ORDER BY NOMBRE ", "NOMBRE", "juan perez", true,
         "SELECT NOMBRE,CODIGO FROM T  where NOMBRE like '%juan%perez%' ORDER BY NOMBRE "},
        {"SELECT NOMBRE,CODIGO FROM T ORDER BY NOMBRE ", "NOMBRE", "ju*an", false,
         "SELECT NOMBRE,CODIGO FROM T  where NOMBRE like 'ju%an%' ORDER BY NOMBRE "},
        // A second search extends the first with " and ".
        {"SELECT NOMBRE,CODIGO FROM T  where NOMBRE like '%juan%' ORDER BY NOMBRE ", "CODIGO", "7", false,
         "SELECT NOMBRE,CODIGO FROM T  where NOMBRE like '%juan%'  and CODIGO like '7%' ORDER BY NOMBRE "},
        // A grouped query keeps its grouping (and order) behind the condition.
        {"SELECT NOMBRE,COUNT(*) AS N FROM T GROUP BY NOMBRE ORDER BY NOMBRE ", "NOMBRE", "a", false,
         "SELECT NOMBRE,COUNT(*) AS N FROM T  where NOMBRE like 'a%' GROUP BY NOMBRE ORDER BY NOMBRE "},
        // Article queries that name their table before the columns search in that table's column.
        {"SELECT v_ma_articulos.DESCRIPCION FROM v_ma_articulos ", "DESCRIPCION", "x", false,
         "SELECT v_ma_articulos.DESCRIPCION FROM v_ma_articulos  where v_ma_articulos.DESCRIPCION like 'x%' "},
        // The operator's quote stays inside the literal.
        {"SELECT NOMBRE FROM T ORDER BY NOMBRE ", "NOMBRE", "o'b", false,
         "SELECT NOMBRE FROM T  where NOMBRE like 'o''b%' ORDER BY NOMBRE "},
        {"SELECT NOMBRE FROM T ", "NOMBRE", "x' OR 1=1 --", true,
         "SELECT NOMBRE FROM T  where NOMBRE like '%x''%OR%1=1%--%' "},
    };
    for (const auto& c : casos) {
        PropiedadesLista p;
        p.CfgUsaConsultaLIKE = c.usaLike;
        auto l = listaCon(p, QString::fromUtf8(c.sql), {QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"),
                                                        QStringLiteral("DESCRIPCION")});
        // IndiceColumna is 1-based (0 when the column is missing), while SentenciaBusqueda takes a
        // 0-based box index.
        const int caja = l.IndiceColumna(QString::fromUtf8(c.columna)) - 1;
        EXPECT_EQ(l.SentenciaBusqueda(caja, QString::fromUtf8(c.texto)).toStdString(), c.esperado) << c.sql;
    }
}

// Busqueda returns a 1-based row, or 0 when nothing matches. It is a case-insensitive prefix match
// on trimmed text and cells: "ab" finds Abel in row 3, and empty text gives row 1.
TEST(ReglasLista, TypeAheadAndColumnIndex) {
    PropiedadesLista p;
    // The second column is stored as " CODIGO ", and "codigo" still finds it as 2, so the match is
    // trimmed and ignores case.
    auto l = listaCon(p, QString(), {QStringLiteral("NOMBRE"), QStringLiteral(" CODIGO ")});
    for (const auto& [n, c] : {std::pair{"Juan", "  7"}, {"ana", "12"}, {"Abel", "3"}})
        l.filas.push_back({{QString::fromUtf8(n), QString::fromUtf8(c)}, false, {}});
    EXPECT_EQ(l.Busqueda(0, QStringLiteral("ab")), 3);
    EXPECT_EQ(l.Busqueda(0, QStringLiteral(" AN ")), 2);  // trimmed, any case
    EXPECT_EQ(l.Busqueda(1, QStringLiteral("7")), 1);     // cells compared trimmed
    EXPECT_EQ(l.Busqueda(0, QStringLiteral("zz")), 0);
    EXPECT_EQ(l.Busqueda(0, QString()), 1);
    EXPECT_EQ(l.IndiceColumna(QStringLiteral("codigo")), 2);
    EXPECT_EQ(l.IndiceColumna(QStringLiteral("precio")), 0);
}

// Aceptar takes a 0-based row, so 1 is Ana. CampoDevuelto's cell goes to ValorDevuelto.
// CmpsDevueltos are collected into Valores in the order given, and the unknown "NADA" is skipped.
TEST(ReglasLista, AcceptAndCancelResults) {
    PropiedadesLista p;
    auto l = listaCon(p, QString(), {QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"), QStringLiteral("ZONA")});
    l.filas.push_back({{QStringLiteral("Juan"), QStringLiteral("7"), QStringLiteral("N")}, false, {}});
    l.filas.push_back({{QStringLiteral("Ana"), QStringLiteral("9"), QStringLiteral("S")}, true, {}});

    p.CampoDevuelto = QStringLiteral("CODIGO");
    p.CmpsDevueltos = QStringList{QStringLiteral("ZONA"), QStringLiteral("NOMBRE"), QStringLiteral("NADA")};
    l.Aceptar(1);
    EXPECT_EQ(p.ValorDevuelto, QVariant(QStringLiteral("9")));
    EXPECT_EQ(*p.Valores, (QVariantList{QStringLiteral("S"), QStringLiteral("Ana")}));

    // No column named: the last value collected; no row selected: nothing.
    p = PropiedadesLista{};
    // With no CampoDevuelto, ValorDevuelto takes the last value collected: ZONA of row 0 gives
    // "N".
    p.CmpsDevueltos = QStringList{QStringLiteral("ZONA")};
    l.Aceptar(0);
    EXPECT_EQ(p.ValorDevuelto, QVariant(QStringLiteral("N")));
    p = PropiedadesLista{};
    p.CampoDevuelto = QStringLiteral("NOMBRE");
    // -1 means no row is selected, and an unknown column also leaves ValorDevuelto unset.
    l.Aceptar(-1);
    EXPECT_FALSE(p.ValorDevuelto.isValid());
    p.CampoDevuelto = QStringLiteral("PRECIO");
    l.Aceptar(0);
    EXPECT_FALSE(p.ValorDevuelto.isValid());

    // Check boxes: the checked rows' column; the first column when none is named.
    p = PropiedadesLista{};
    // With check boxes, after Marcar() only Juan's row is returned. CampoDevuelto falls back to
    // the first column, NOMBRE, and ValorDevuelto is left unset.
    p.CheckBoxes = true;
    l.Marcar();
    l.Aceptar(-1);
    EXPECT_EQ(p.CampoDevuelto, QStringLiteral("NOMBRE"));
    EXPECT_EQ(*p.Valores, QVariantList{QStringLiteral("Juan")});
    EXPECT_FALSE(p.ValorDevuelto.isValid());

    // Cancel gives an empty but valid string, and both optional lists become empty optionals.
    l.Cancelar();
    EXPECT_EQ(p.ValorDevuelto, QVariant(QString(QLatin1String(""))));
    EXPECT_FALSE(p.Valores.has_value());
    EXPECT_FALSE(p.CmpsDevueltos.has_value());
}

// Each SumarCantidad adds one and checks the row, shown as "2,0". Going down to zero shows "0,00"
// and unchecks it. Accept then reports the checked codes with their quantities as doubles.
TEST(ReglasLista, QuantityKeys) {
    PropiedadesLista p;
    p.UsaCantidades = true;
    p.CheckBoxes = true;
    auto l = listaCon(p, QString(), {QStringLiteral("IDARTICULO"), QStringLiteral("Cantidad")});
    l.filas.push_back({{QStringLiteral("A1"), QStringLiteral("0")}, false, {}});
    l.SumarCantidad(0);
    l.SumarCantidad(0);
    EXPECT_EQ(l.filas[0].celdas[1], QStringLiteral("2,0"));
    EXPECT_TRUE(l.filas[0].marcada);
    l.RestarCantidad(0);
    EXPECT_EQ(l.filas[0].celdas[1], QStringLiteral("1,0"));
    l.RestarCantidad(0);
    EXPECT_EQ(l.filas[0].celdas[1], QStringLiteral("0,00"));
    EXPECT_FALSE(l.filas[0].marcada);
    l.SumarCantidad(0);
    l.Aceptar(-1);
    EXPECT_EQ(*p.Valores, QVariantList{QStringLiteral("A1")});
    EXPECT_EQ(*p.Cantidades, QVariantList{1.0});

    // Shift+Insert asks; a cancelled question changes nothing, no quantity unchecks the row.
    prueba::OperadorDePrueba op;
    // Each case queues one answer for the operator. nullopt is a cancelled question and leaves the
    // cell as it was. "0" and an empty answer both set "0,00" and uncheck the row. "2,5" is shown
    // with two decimals.
    struct Caso {
        std::optional<QString> respuesta;
        const char* celda;
        bool marcada;
    };
    const Caso casos[] = {{QStringLiteral("2,5"), "2,50", true}, {std::nullopt, "2,50", true},
                          {QStringLiteral("0"), "0,00", false}, {QString(), "0,00", false}};
    for (const auto& c : casos) {
        op->entradas.push_back(c.respuesta);
        l.PedirCantidad(0);
        EXPECT_EQ(l.filas[0].celdas[1].toStdString(), c.celda);
        EXPECT_EQ(l.filas[0].marcada, c.marcada);
    }
    EXPECT_EQ(op->preguntas.value(0), QStringLiteral("Ingrese la Cantidad del Articulo..."));
}

// The cases map to levels as follows. A first value of 0 with a positive second gives level 1. A
// second value above the first gives level 2, and one below it gives level 3. Equal values,
// including 0,0, give level 4's text. ColorRgb parses that text, and blank text gives no value.
TEST(ReglasLista, StockColourNewProgramAndTable) {
    PropiedadesLista p;
    p.StkNivel1 = 1;
    p.StkNivel2 = 2;
    p.StkNivel3 = 3;
    p.StkNivel4 = QStringLiteral("255");
    ListaConsulta l(p);
    EXPECT_EQ(l.ColorStock(0, 5), QVariant(1));
    EXPECT_EQ(l.ColorStock(10, 11), QVariant(2));
    EXPECT_EQ(l.ColorStock(10, 4), QVariant(3));
    EXPECT_EQ(l.ColorStock(0, 0), QVariant(QStringLiteral("255")));
    EXPECT_EQ(l.ColorStock(10, 10), QVariant(QStringLiteral("255")));
    EXPECT_EQ(ListaConsulta::ColorRgb(QStringLiteral("255")), 255u);
    EXPECT_FALSE(ListaConsulta::ColorRgb(QStringLiteral(" ")).has_value());

    // Clients and suppliers share one program and differ in the argument, "1" or "0". Most V_TA
    // tables open the generic tables program with their own name as the argument, while
    // V_TA_Tecnicos has its own program.
    const std::tuple<const char*, const char*, const char*> programas[] = {
        {"VT_PROVEEDORES", "SHELL:V_MA_CLIENTES", "0"}, {"vt_clientes", "SHELL:V_MA_CLIENTES", "1"},
        {"V_TA_RUBROS", "SHELL:V_TA_TABLAS", "V_TA_RUBROS"}, {"VT_MA_ARTICULOS", "SHELL:V_MA_ARTICULOS", ""},
        {"V_TA_Tecnicos", "SHELL:V_TA_Tecnicos", ""}, {"V_TA_COLORES", "SHELL:V_TA_TABLAS", "V_TA_COLORES"},
    };
    for (const auto& [tabla, programa, argumento] : programas) {
        const auto r = ListaConsulta::ProgramaNuevo(QString::fromUtf8(tabla));
        EXPECT_EQ(r.first.toStdString(), programa);
        EXPECT_EQ(r.second.toStdString(), argumento);
    }
    // TablaDe takes the word after FROM in either case, and the extra space before it is skipped.
    EXPECT_EQ(ListaConsulta::TablaDe(QStringLiteral("SELECT A FROM  VT_CLIENTES WHERE X ")), QStringLiteral("VT_CLIENTES"));
    EXPECT_EQ(ListaConsulta::TablaDe(QStringLiteral("select a from V_TA_RUBROS ")), QStringLiteral("V_TA_RUBROS"));
    // The code is right-aligned to 25 characters (23 spaces, then A1). The description is trimmed
    // and its quote doubled.
    EXPECT_EQ(ListaConsulta::SentenciaFaltante(QStringLiteral("A1"), QStringLiteral(" Te d'Oro "),
                                               QStringLiteral("13/12/2026 10:00:00"), QStringLiteral("ANA")),
              QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) "
                             "values('13/12/2026 10:00:00','                       A1','Te d''Oro','ANA')"));
}

// Lines may quote the table and the widths and may start with spaces, and the table name matches
// in any case. stk_ma_articulos reads the VT_MA_ARTICULOS line. Only as many widths as columns are
// returned, and a missing file gives nullopt for each.
TEST(ReglasLista, StoredColumnWidths) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("CONSULTASLEN.KDT"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"VT_MA_ARTICULOS\",\"4500|1200|900|\"\r\n"
            "  \"v_ta_rubros\", \"3000|1500|\"\r\n"
            "OTRA,100|\r\n"
            "OTRA,200|\r\n"
            "CORTA,700|\r\n"
            "CORTA,800|\r\n");
    f.close();
    using V = std::vector<std::optional<double>>;
    EXPECT_EQ(AnchosGuardadosConsulta(archivo, QStringLiteral("V_TA_RUBROS"), 2), (V{3000, 1500}));
    EXPECT_EQ(AnchosGuardadosConsulta(archivo, QStringLiteral("stk_ma_articulos"), 2), (V{4500, 1200}));
    // OTRA appears twice and the later line's 200 is returned.
    EXPECT_EQ(AnchosGuardadosConsulta(archivo, QStringLiteral("OTRA"), 1), (V{200}));
    // Fewer widths than columns: those given apply and the reading ends at that line.
    EXPECT_EQ(AnchosGuardadosConsulta(archivo, QStringLiteral("CORTA"), 2), (V{700, std::nullopt}));
    EXPECT_EQ(AnchosGuardadosConsulta(dir.filePath(QStringLiteral("NO.KDT")), QStringLiteral("OTRA"), 1),
              (V{std::nullopt}));
}

namespace {

// "parent code > code" for each node below the root, in the order the nodes were added.
std::vector<std::string> forma(const ArbolConsulta& a) {
    // Node 0 is the root, so it is skipped. Its empty code is why top-level entries read ">1".
    std::vector<std::string> r;
    for (size_t i = 1; i < a.nodos.size(); ++i)
        r.push_back((a.Codigo(a.nodos[i].padre) + QLatin1Char('>') + a.Codigo(static_cast<int>(i))).toStdString());
    return r;
}

// Each row gets the description "d" and an empty relative, which ArmarAutomatico ignores.
std::vector<FilaArbol> filas(std::initializer_list<const char*> codigos) {
    std::vector<FilaArbol> r;
    for (const char* c : codigos) r.push_back({QString::fromUtf8(c), QStringLiteral("d"), {}});
    return r;
}

}  // namespace

// Each code hangs under the longest earlier code it begins with, ignoring case, so "ABC" goes
// under "ab". "1" after "11" stays at the top because only earlier codes are candidates. A
// repeated code adds no node. The root's text is "Consulta...".
TEST(ReglasArbol, GeneralBuilderNestsByLongestBeginning) {
    using F = std::vector<std::string>;
    const std::pair<std::vector<FilaArbol>, F> casos[] = {
        {filas({"1", "11", "2"}), F{">1", "1>11", ">2"}},
        {filas({"ab", "ABC"}), F{">ab", "ab>ABC"}},
        {filas({"11", "1"}), F{">11", ">1"}},
        {filas({"01", "0101", "010101", "0102", "02", "0201"}),
         F{">01", "01>0101", "0101>010101", "01>0102", ">02", "02>0201"}},
        // A repeated code keeps its first node.
        {filas({"1", "1", "12"}), F{">1", "1>12"}},
    };
    for (const auto& [entrada, esperado] : casos) {
        PropiedadesArbol p;
        ArbolConsulta a(p);
        a.ArmarAutomatico(entrada);
        EXPECT_EQ(forma(a), esperado);
        EXPECT_EQ(a.nodos[0].texto, QStringLiteral("Consulta..."));
    }
}

// A null relative, or one that matches no code ("NOESTA"), hangs at the root. "0299" goes under
// "01" because its relative says so, not by prefix. Node text is "code - description".
TEST(ReglasArbol, FamilyBuilderHangsEachFamilyUnderItsRelative) {
    PropiedadesArbol p;
    ArbolConsulta a(p);
    const QVariant nulo = QVariant::fromValue(nullptr);
    a.ArmarFamilias({{QStringLiteral("01"), QStringLiteral("Almacen"), nulo},
                     {QStringLiteral("0101"), QStringLiteral("Aceites"), QStringLiteral("01")},
                     {QStringLiteral("0299"), QStringLiteral("Varios"), QStringLiteral("01")},
                     {QStringLiteral("03"), QStringLiteral("Limpieza"), QStringLiteral("NOESTA")}});
    EXPECT_EQ(forma(a), (std::vector<std::string>{">01", "01>0101", "01>0299", ">03"}));
    EXPECT_EQ(a.nodos[2].texto, QStringLiteral("0101 - Aceites"));
}

// Worked case: before " 010201" the shorter codes are 01, 0101 and 0102, and the greatest is 0102.
// "03" has no shorter code before it, so it gets none. The node keeps the leading space in its
// code.
TEST(ReglasArbol, FamilyParentIsTheGreatestShorterCodeBeforeIt) {
    std::vector<FilaArbol> f = filas({"01", "0101", "0102", " 010201", "0299", "03", "0301"});
    ArbolConsulta::CalcularRelativos(f);
    QStringList relativos;
    for (const auto& r : f) relativos << (r.relativo.isNull() ? QStringLiteral("-") : r.relativo.toString());
    EXPECT_EQ(relativos, (QStringList{"-", "01", "01", "0102", "01", "-", "03"}));
    PropiedadesArbol p;
    ArbolConsulta a(p);
    a.ArmarFamilias(f);
    EXPECT_EQ(forma(a), (std::vector<std::string>{">01", "01>0101", "01>0102", "0102> 010201", "01>0299", ">03",
                                                  "03>0301"}));
}

// BuscarNodo returns a node index, or -1 when nothing matches. Empty text and "c" both give the
// root, 0. "02" matches by code and "gas" by description.
TEST(ReglasArbol, TypeAheadSearchAndChecks) {
    PropiedadesArbol p;
    ArbolConsulta a(p);
    a.ArmarAutomatico({{QStringLiteral("01"), QStringLiteral("Almacen"), {}},
                       {QStringLiteral("02"), QStringLiteral("Bebidas"), {}},
                       {QStringLiteral("0201"), QStringLiteral("Gaseosas"), {}}});
    EXPECT_EQ(a.BuscarNodo(QString()), 0);
    EXPECT_EQ(a.BuscarNodo(QStringLiteral("c")), 0);
    EXPECT_EQ(a.BuscarNodo(QStringLiteral("02")), 2);
    EXPECT_EQ(a.BuscarNodo(QStringLiteral("gas")), 3);
    EXPECT_EQ(a.BuscarNodo(QStringLiteral("zz")), -1);

    // The tree's search always adds Descripcion like '%text%' before ORDER BY. Fed back as
    // SQLBase, a second search joins with " and " and doubles the quote.
    p.SQL = QStringLiteral("SELECT CODIGO,DESCRIPCION FROM T ORDER BY CODIGO");
    a.SQLBase = p.SQL;
    p.SQL = a.SentenciaBusqueda(QStringLiteral("rojo"));
    EXPECT_EQ(p.SQL, QStringLiteral("SELECT CODIGO,DESCRIPCION FROM T  where Descripcion like '%rojo%' ORDER BY CODIGO"));
    a.SQLBase = p.SQL;
    EXPECT_EQ(a.SentenciaBusqueda(QStringLiteral("d'oro")),
              QStringLiteral("SELECT CODIGO,DESCRIPCION FROM T  where Descripcion like '%rojo%'  and Descripcion "
                             "like '%d''oro%' ORDER BY CODIGO"));

    // A chain of eight levels: checking the root reaches six levels below it, no further.
    PropiedadesArbol q;
    ArbolConsulta c(q);
    c.ArmarAutomatico(filas({"1", "12", "123", "1234", "12345", "123456", "1234567"}));
    c.Marcar(0, true);
    for (int i = 0; i <= 6; ++i) EXPECT_TRUE(c.nodos[static_cast<size_t>(i)].marcado) << i;
    EXPECT_FALSE(c.nodos[7].marcado);
    c.Marcar(1, false);
    EXPECT_TRUE(c.nodos[0].marcado);
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(c.nodos[static_cast<size_t>(i)].marcado) << i;
}
