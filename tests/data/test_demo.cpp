// The demo database on SQLite and PostgreSQL: objects, text comparison, shortage figures, writes.
#include "BaseExterna.h"
#include "Demo.h"
#include "Esquema.h"
#include "Motor.h"
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using prueba::BaseExterna;
using prueba::FilasTexto;
using prueba::Motor;
using prueba::TamanoDemo;
using Filas = FilasTexto;

namespace {

// The demo database of one engine, read directly; values compared as normalizar() writes them.
BaseExterna& demo(Motor m) {
    // Each engine's database is opened on first use and kept for the whole process. Every test
    // then reads the same connection and sees the writes of the tests before it.
    static std::map<Motor, std::unique_ptr<BaseExterna>> abiertas;
    auto& b = abiertas[m];
    if (!b)
        b = m == Motor::Sqlite ? BaseExterna::sqlite(prueba::demoSqlite(TamanoDemo::Completa).archivo, false)
                               : BaseExterna::postgres(prueba::demoPostgres(TamanoDemo::Completa)->base);
    return *b;
}
// Rows go through prueba::normalizar, so the two engines can be compared as text.
Filas consultar(Motor m, const QString& sql) { return prueba::normalizar(demo(m).filas(sql)); }

class Demo : public ::testing::TestWithParam<Motor> {
protected:
    bool esSqlite() const { return GetParam() == Motor::Sqlite; }
    BaseExterna& base() { return demo(GetParam()); }
    void SetUp() override {
        // PostgreSQL instances pass through RP_REQUIRE_PG before the test body reaches base().
        if (!esSqlite()) RP_REQUIRE_PG();
    }
    Filas consultar(const QString& sql) { return ::consultar(GetParam(), sql); }
    QString uno(const QString& sql) {
        const Filas f = consultar(sql);
        // Gives "" when there is no row or column, so a failed match shows up as a mismatch
        // instead of a crash.
        return f.empty() || f[0].empty() ? QString() : f[0][0];
    }
};

RP_EN_AMBOS_MOTORES(Demo);

TEST_P(Demo, CreaCadaTablaYVista) {
    // The generator's view list depends on the engine, so the test's engine is mapped onto the
    // generator's own enum.
    const auto motor = esSqlite() ? rp::demo::Motor::Sqlite : rp::demo::Motor::Postgres;
    QStringList sqls;
    // WHERE 1 = 0 returns no rows, yet each statement still fails to prepare if its table or view
    // is missing.
    for (const auto& t : rp::demo::tablasPrincipales())
        sqls << QString::fromStdString("SELECT * FROM " + t.nombre + " WHERE 1 = 0");
    for (const auto& v : rp::demo::vistasPrincipales(motor))
        sqls << QString::fromStdString("SELECT * FROM " + v.nombre + " WHERE 1 = 0");
    EXPECT_NO_THROW(base().ejecutar(sqls));
}

// The columns the program and the report layouts read, spelled as they spell them.
TEST_P(Demo, TieneLasColumnasQueElProgramaLee) {
    const char* const lecturas[] = {
        "SELECT VALOR, valoraux, Grupo, PoliticaNegocio FROM ta_configuracion",
        "SELECT Nombre, Administrador, UNegocio, verproforma FROM ta_usuarios",
        "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave, TA_MENU.Nombre FROM TA_TAREAS "
        "INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave",
        "SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario FROM Control_Acceso",
        "SELECT id, FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, Valor FROM TA_CONFIG_FORM",
        "SELECT Proceso, fecha, Error, Descripcion, SQL, Pc, Usuario FROM AUX_ERR",
        "SELECT NOMBRE, Archivo, Archivo2, Archivo3, Archivo4 FROM TA_REPORTES",
        "SELECT Codigo, SISTEMA, Descripcion FROM V_TA_CPTE",
        "SELECT Codigo, Descripcion FROM VT_TA_Cpte",
        "SELECT CODIGO, Descripcion FROM V_TA_UNIDADNEGOCIO",
        "SELECT Descripcion, Codigo FROM V_TA_UnidadNegocio",
        "SELECT DESCRIPCION, IDARTICULO, IDRUBRO, CUENTAPROVEEDOR, IDFAMILIA, IDtipo FROM v_ma_articulos",
        "SELECT DESCRIPCION, IDARTICULO, SUSPENDIDO, PUNTOPEDIDO, Stock, PRECIO1, PRECIO8 FROM VT_MA_ARTICULOS",
        "SELECT DESCRIPCION, IDRUBRO FROM V_TA_RUBROS",
        "SELECT RAZON_SOCIAL, CODIGO, Dada_De_Baja FROM VT_PROVEEDORES",
        "SELECT RAZON_SOCIAL, CODIGO, CONTACTO, Dada_De_Baja FROM VT_CLIENTES",
        "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS",
        "SELECT IdFamilia, Descripcion FROM SS_V_TA_FAMILIAS",
        "SELECT DESCRIPCION, IDtipo FROM V_TA_TipoArticulo",
        "SELECT Codigo, Descripcion FROM MA_CUENTAS",
        "SELECT Codigo, Descripcion FROM SS_MA_CUENTAS",
        "SELECT FechaHora, IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES",
        "SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES",
        "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO",
        "SELECT Nombre_y_Apellido, Domicilio, Localidad, Telefono FROM MA_CONTACTOS",
        "SELECT NOMBRE, IDVENDEDOR FROM V_TA_VENDEDORES",
        "SELECT NOMBRE, IDTECNICO FROM V_TA_TECNICOS",
        "SELECT DESCRIPCION, CODIGO FROM V_MA_MANTENIMIENTOS",
        "SELECT Descripcion, IdTarea FROM V_TA_Tareas",
        "SELECT Descripcion, IdDeposito, UnidadNegocio FROM V_TA_DEPOSITO",
        "SELECT Descripcion, IdDeposito FROM SS_V_TA_DEPOSITO",
        "SELECT DESCRIPCION, IDCajas FROM V_TA_CAJAS",
        "SELECT DESCRIPCION, IDCajas FROM SS_V_TA_CAJAS",
        "SELECT Fecha, IdComprobante, unegocio, UNEGOCIO_DESTINO, cuenta, ESTADO, IDARTICULO, DESCRIPCION, "
        "CANTIDADPEDIDA, CANTIDADPREPARADA, FALTANTE, PORCENTAJEFALTANTE FROM Vt_pedidosreposicion",
        "SELECT Fecha, IDARTICULO, UNEGOCIO, UNEGOCIO_DESTINO, IDRUBRO, IDFAMILIA, IDTIPO, CUENTAPROVEEDOR, "
        "CANTIDADPEDIDA, CANTIDADPREPARADA, FALTANTE, PORCENTAJEFALTANTE FROM Vt_orvessa",
    };
    QStringList sqls;
    // None of these statements has a WHERE of its own, so appending one keeps them valid. A
    // misspelled column or a missing view makes the whole batch throw.
    for (const char* sql : lecturas) sqls << QString(sql) + " WHERE 1 = 0";
    EXPECT_NO_THROW(base().ejecutar(sqls));
}

// Letter case and trailing blanks ignored, leading blanks and accents kept, as SQL Server compares.
TEST_P(Demo, ComparaTextosComoElServidorDeLaSuite) {
    struct Caso {
        const char* sql;
        const char* cuenta;
    };
    // 'demo ' matches DEMO because letter case and trailing blanks are ignored. '   2'..'   9'
    // selects by padded text, not by number. 'ALMACÉN' matches but 'almacen' does not, because
    // accents count. An article code only matches with its twenty leading blanks.
    const Caso casos[] = {
        {"SELECT COUNT(*) FROM ta_usuarios WHERE Nombre = 'demo '", "1"},
        {"SELECT COUNT(*) FROM ta_usuarios WHERE Nombre <> 'DEMO  '", "2"},
        {"SELECT COUNT(*) FROM ta_usuarios WHERE Nombre > 'demo' AND Nombre < 'VENDEDOR '", "1"},
        {"SELECT COUNT(*) FROM ta_configuracion WHERE CLAVE = 'cuentactrodist'", "1"},
        {"SELECT COUNT(*) FROM TA_TAREAS INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
         "WHERE (TA_TAREAS.USUARIO = 'Demo ') AND (TA_MENU.Proceso LIKE '%RPORVESSA%')",
         "1"},
        {"SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO WHERE CODIGO >= '   2' AND CODIGO <= '   9'", "8"},
        {"SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO WHERE CODIGO LIKE '%1'", "2"},
        {"SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO WHERE DESCRIPCION LIKE 'SUCURSAL%'", "18"},
        {"SELECT COUNT(*) FROM V_TA_RUBROS WHERE DESCRIPCION = 'ALMACÉN'", "1"},
        {"SELECT COUNT(*) FROM V_TA_RUBROS WHERE DESCRIPCION = 'almacen'", "0"},
        {"SELECT COUNT(*) FROM VT_PROVEEDORES WHERE CODIGO >= '100' AND CODIGO <= '109'", "10"},
        {"SELECT COUNT(*) FROM V_TA_TipoArticulo WHERE IDTIPO BETWEEN '001' AND '010'", "10"},
        {"SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = '                    10001 '", "1"},
        {"SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE IDARTICULO = '10001'", "0"},
    };
    for (const auto& c : casos) EXPECT_EQ(uno(c.sql), c.cuenta) << c.sql;
}

// The shortage of every line and every article, computed here from the order tables alone.
TEST_P(Demo, ElFaltanteDeLasVistasCoincideConElCalculado) {
    std::map<QString, QString> estado;
    // Maps each order to its state. The lookup at() below throws if an item names an order that
    // does not exist.
    for (const auto& f : consultar("SELECT IDPEDIDO, ESTADO FROM MV_PEDIDOSREPOSICION")) estado[f[0]] = f[1];
    struct Linea {
        double faltante, porcentaje;
    };
    std::map<std::pair<QString, QString>, Linea> lineas;
    struct Articulo {
        double pedida = 0, faltante = 0;
        int lineas = 0;
    };
    std::map<QString, Articulo> articulos;
    for (const auto& f :
         consultar("SELECT IDPEDIDO, RENGLON, IDARTICULO, CANTIDADPEDIDA, CANTIDADPREPARADA FROM "
                          "MV_PEDIDOSREPOSICION_ITEMS")) {
        const double pedida = f[3].toDouble(), preparada = f[4].toDouble();
        // Over-prepared lines count as no shortage. For example, 10 ordered and 7 prepared gives a
        // shortage of 3 and round(10000*3/10)/100 = 30.00 percent, while 3 of 7 short gives
        // round(4285.7)/100 = 42.86.
        const double faltante = std::max(0.0, pedida - preparada);
        // An ordered quantity of zero gives 0 percent instead of a division by zero.
        const double porcentaje = pedida > 0 ? std::round(10000.0 * faltante / pedida) / 100.0 : 0.0;
        lineas[{f[0], f[1]}] = {faltante, porcentaje};
        const QString& e = estado.at(f[0]);
        // Only Preparada and Finalizada orders feed the per-article totals, the same states that
        // Vt_orvessa keeps (see the check on ESTADO below).
        if (e == "Preparada" || e == "Finalizada") {
            auto& a = articulos[f[2]];
            a.pedida += pedida;
            a.faltante += faltante;
            ++a.lineas;
        }
    }

    const Filas resumido =
        consultar("SELECT IDPEDIDO, RENGLON, FALTANTE, PORCENTAJEFALTANTE FROM Vt_pedidosreposicion");
    // Equal sizes, plus the at() lookup of every view row, tie each summarized row to one computed
    // line.
    ASSERT_EQ(resumido.size(), lineas.size());
    int conFaltante = 0;
    for (const auto& f : resumido) {
        const auto& l = lineas.at({f[0], f[1]});
        ASSERT_DOUBLE_EQ(f[2].toDouble(), l.faltante) << f.join('|').toStdString();
        // The view's percentage comes back with two decimals, the same rounding as the computed
        // one, so a tiny tolerance is enough.
        ASSERT_NEAR(f[3].toDouble(), l.porcentaje, 1e-9) << f.join('|').toStdString();
        // The bool adds 1 for each line that has a shortage.
        conFaltante += l.faltante > 0;
    }
    // Some lines short, most not: otherwise the comparison above proves little.
    EXPECT_GT(conFaltante, 50);
    EXPECT_LT(conFaltante, static_cast<int>(resumido.size()) / 2);

    const Filas consolidado = consultar(
        "SELECT IDARTICULO, SUM(CANTIDADPEDIDA), SUM(FALTANTE), COUNT(*) FROM Vt_orvessa GROUP BY IDARTICULO");
    ASSERT_EQ(consolidado.size(), articulos.size());
    for (const auto& f : consolidado) {
        const auto& a = articulos.at(f[0]);
        EXPECT_DOUBLE_EQ(f[1].toDouble(), a.pedida) << f[0].toStdString();
        EXPECT_DOUBLE_EQ(f[2].toDouble(), a.faltante) << f[0].toStdString();
        // Counts how many lines made up each article's totals, so a line dropped or repeated by
        // the view shows here even when the sums happen to agree.
        EXPECT_EQ(f[3].toInt(), a.lineas) << f[0].toStdString();
    }
}

// Every state, both distribution centres and both accounts occur, so every report filter finds rows.
TEST_P(Demo, LosPedidosCubrenEstadosUnidadesYCuentas) {
    // Four states, two destination centres and eighteen ordering units must all appear.
    EXPECT_EQ(uno("SELECT COUNT(DISTINCT ESTADO) FROM Vt_pedidosreposicion"), "4");
    EXPECT_EQ(uno("SELECT COUNT(DISTINCT UNEGOCIO_DESTINO) FROM Vt_pedidosreposicion"), "2");
    EXPECT_EQ(uno("SELECT COUNT(DISTINCT UNEGOCIO) FROM Vt_pedidosreposicion"), "18");
    // The configured distribution account is looked up instead of written out, so both counts must
    // agree.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM Vt_pedidosreposicion WHERE cuenta = '1101'"),
              uno("SELECT COUNT(*) FROM Vt_pedidosreposicion WHERE cuenta = (SELECT Valor FROM TA_CONFIGURACION "
                  "WHERE Clave = 'CUENTACTRODIST')"));
    // A date is not a number, so normalizar leaves it as the engine's text.
    EXPECT_EQ(uno("SELECT MIN(Fecha) FROM Vt_pedidosreposicion"), "2024-01-01");
    EXPECT_EQ(uno("SELECT COUNT(*) FROM Vt_orvessa WHERE ESTADO NOT IN ('Preparada', 'Finalizada')"), "0");
}

// The consolidated layout links the view to the article, rubro, brand, family and account tables:
// each link finds exactly one row, so no line is dropped or repeated.
TEST_P(Demo, LosEnlacesDelConsolidadoNoPierdenNiRepitenFilas) {
    const QString total = uno("SELECT COUNT(*) FROM Vt_orvessa");
    // Compared with the plain count: a missing link lowers the joined count and a repeated one
    // raises it.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM Vt_orvessa o "
                  "INNER JOIN V_MA_ARTICULOS a ON a.IDARTICULO = o.IDARTICULO "
                  "INNER JOIN V_TA_RUBROS r ON r.IDRUBRO = a.IDRUBRO "
                  "INNER JOIN V_TA_TIPOARTICULO t ON t.IDTIPO = a.IDTIPO "
                  "INNER JOIN V_TA_FAMILIAS f ON f.IDFAMILIA = a.IDFAMILIA "
                  "INNER JOIN MA_CUENTAS c ON c.CODIGO = a.CUENTAPROVEEDOR"),
              total);
    // The view's own descriptive columns are never NULL, so its internal joins found each
    // description.
    EXPECT_EQ(uno("SELECT COUNT(*) FROM Vt_orvessa WHERE DESC_RUBRO IS NULL OR DESC_FAMILIA IS NULL "
                  "OR DESC_TIPO IS NULL OR DESC_PROVEEDOR IS NULL"),
              "0");
}

// Three levels of family codes; every third-level family hangs from an existing second level.
TEST_P(Demo, FamiliasEnTresNiveles) {
    // Lengths 2, 4 and 6 hold 6, 24 and 120 codes, 150 in all: four children per top family and
    // five per second-level one.
    EXPECT_EQ(consultar("SELECT LENGTH(IDFAMILIA), COUNT(*) FROM V_TA_FAMILIAS GROUP BY LENGTH(IDFAMILIA) "
                               "ORDER BY LENGTH(IDFAMILIA)"),
              (Filas{{"2", "6"}, {"4", "24"}, {"6", "120"}}));
    // The family tree hangs each code under the greatest shorter code that sorts before it: with these
    // codes that is always the code without its last two digits.
    const Filas arbol = consultar(
        "SELECT b.IDFAMILIA, (SELECT a.IDFAMILIA FROM V_TA_FAMILIAS a WHERE a.IDFAMILIA < b.IDFAMILIA "
        "AND LENGTH(TRIM(a.IDFAMILIA)) < LENGTH(TRIM(b.IDFAMILIA)) ORDER BY a.IDFAMILIA DESC LIMIT 1) "
        "FROM V_TA_FAMILIAS b ORDER BY b.IDFAMILIA");
    ASSERT_EQ(arbol.size(), 150u);
    for (const auto& f : arbol) {
        // Codes read back through normalizar() lose their leading zeros; compare as numbers.
        const qlonglong codigo = f[0].toLongLong(), padre = f[1].isEmpty() ? 0 : f[1].toLongLong();
        EXPECT_EQ(padre, codigo / 100) << f.join('|').toStdString();
    }
}

// What the program writes: access log, templates, error rows, shortage records, configuration.
TEST_P(Demo, AceptaLasEscriturasDelPrograma) {
    struct Caso {
        const char* escritura;
        const char* verificacion;
    };
    // The check values are lower case, so each one also shows that comparisons ignore letter case.
    // Control_Acceso's ID must be filled in by the database, and the TA_CONFIG_FORM check counts
    // distinct form names.
    const Caso casos[] = {
        {"INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES "
         "('PC1','DEMO','RPORVESSA','REPORTE DE FALTANTES DE MERCADERIA','13/12/26 01:20','DEMO')",
         "SELECT COUNT(*) FROM Control_Acceso WHERE Maquina = 'pc1' AND ID IS NOT NULL"},
        {"INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES "
         "('frmRp_Orvessa@frmRp_Orvessa@Mensual','','TextBox','txtfields','Text','FECHA_DESDE','01/05/2024')",
         "SELECT COUNT(*) FROM (select formulario from ta_config_form where formulario like "
         "'%@FRMRP_ORVESSA@%' group by formulario) x"},
        {"INSERT INTO AUX_ERR (Proceso,fecha,Error,Descripcion,SQL,Pc,Usuario) VALUES "
         "('rporvessa','13/12/26 01:20',-2147217900,'Sintaxis','SELECT 1','PC1','DEMO')",
         "SELECT COUNT(*) FROM AUX_ERR WHERE Error = -2147217900"},
        {"INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('13/12/2026 01:20:00',"
         "'                    10001','Agua','DEMO')",
         "SELECT COUNT(*) FROM V_MV_FALTANTES WHERE Usuario = 'demo'"},
        {"INSERT INTO TA_CONFIGURACION (Grupo,Clave,Valor,PoliticaNegocio) VALUES ('BaseDeDatos','PRUEBA','0',0)",
         "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE Clave = 'prueba'"},
    };
    for (const auto& c : casos) {
        // Counting before and after keeps each check valid whatever rows earlier tests left in the
        // shared database.
        const int antes = uno(c.verificacion).toInt();
        ASSERT_NO_THROW(base().ejecutar(c.escritura)) << c.escritura;
        EXPECT_EQ(uno(c.verificacion).toInt(), antes + 1) << c.escritura;
    }
    // The configuration key is unique whatever its letter case.
    EXPECT_ANY_THROW(base().ejecutar("INSERT INTO TA_CONFIGURACION (Clave,Valor) VALUES ('prueba ','1')"));
}

TEST_P(Demo, LaBaseDeEstadisticasTieneSuConfiguracion) {
    // The statistics database sits beside the main one and is opened on its own, not through the
    // cached map.
    const auto estad = esSqlite() ? BaseExterna::sqlite(prueba::demoSqlite(TamanoDemo::Completa).estadisticas, false)
                                  : BaseExterna::postgres(prueba::demoPostgres(TamanoDemo::Completa)->estadisticas);
    EXPECT_EQ(prueba::normalizar(estad->filas("SELECT VALOR, valoraux FROM ta_configuracion WHERE CLAVE = 'TimeOut'")),
              (Filas{{"360", ""}}));
}

// Same options, same data: the two engines hold the same rows, in the same text order.
TEST(DemoAmbosMotores, GuardanLosMismosDatosEnSqliteYPostgres) {
    RP_REQUIRE_PG();
    // PRUEBA is left out because AceptaLasEscriturasDelPrograma may already have added it to
    // either shared database.
    const char* const consultas[] = {
        "SELECT * FROM MA_ARTICULOS ORDER BY IDARTICULO",
        "SELECT * FROM MV_PEDIDOSREPOSICION ORDER BY IDPEDIDO",
        "SELECT * FROM MV_PEDIDOSREPOSICION_ITEMS ORDER BY IDPEDIDO, RENGLON",
        "SELECT * FROM MA_CUENTAS ORDER BY CODIGO",
        "SELECT Clave, Valor FROM TA_CONFIGURACION WHERE Clave <> 'PRUEBA' ORDER BY Clave",
        "SELECT DESCRIPCION FROM V_TA_RUBROS ORDER BY DESCRIPCION",
        "SELECT DESCRIPCION FROM V_TA_UNIDADNEGOCIO ORDER BY DESCRIPCION DESC",
    };
    for (const char* sql : consultas) {
        const Filas lite = consultar(Motor::Sqlite, sql);
        // A non-empty result keeps two empty answers from passing as equal.
        ASSERT_FALSE(lite.empty()) << sql;
        // The whole ordered result is compared, so both the data and each engine's text sort order
        // must match.
        EXPECT_TRUE(lite == consultar(Motor::Postgres, sql)) << sql;
    }
}

// A LIKE with a plain prefix also reads a range of the ordered index: it must keep exactly the rows
// of the match alone, for prefixes that end at a wildcard, an escape, a blank, 'z', '9' or an accent.
TEST(DemoPostgres, ElPrefijoDelLikeNoCambiaLasFilas) {
    RP_REQUIRE_PG();
    auto& pg = demo(Motor::Postgres);
    // DROP IF EXISTS clears a table left by an earlier failed run. The citext column with a plain
    // index is what makes a LIKE prefix read as an index range.
    pg.ejecutar(QStringList{"DROP TABLE IF EXISTS prueba_prefijos",
                       "CREATE TABLE prueba_prefijos (ID integer, D ext.citext)",
                       "CREATE INDEX ON prueba_prefijos (D)",
                       "INSERT INTO prueba_prefijos VALUES (1, 'Yerba Mate'), (2, 'yerba '), (3, 'YERBA'), "
                       "(4, 'Yerba_Pura'), (5, 'Yerba%Fina'), (6, 'Yerbz'), (7, 'Yerb{'), (8, 'Zapallo'), "
                       "(9, 'zz'), (10, 'z{'), (11, 'O''Higgins'), (12, '10 kg'), (13, '1'), (14, '2x'), "
                       "(15, 'Té verde'), (16, 'TÉ'), (17, 'Yerba!'), (18, 'a\\b'), (19, ''), (20, NULL), "
                       "(21, 'yerba mate')"});
    // The patterns end at an escape, a blank, 'z', '9' or an accent. They also include a quote
    // doubled for SQL, an empty pattern, a lone '%' and patterns with no wildcard.
    const char* const patrones[] = {"yerba%", "YERBA%", "Yerba %", "Yerba_%", "Yerba\\_%", "Yerba\\%%",
                                    "yerbz%", "yerb%",  "z%",      "Z%",      "zz%",       "z",
                                    "1%",     "10 %",   "O''h%",   "té%",     "TÉ%",       "%erba%",
                                    "a\\\\b", "",       "%",       "yerba",   "yerba mate%"};
    for (const char* p : patrones) {
        // With sequential and bitmap scans off, the planner has to use the index, which tests the
        // prefix range.
        const QString conRango = QStringLiteral("SET enable_seqscan = off; SET enable_bitmapscan = off; "
                                                "SELECT string_agg(ID::text, ',' ORDER BY ID) FROM prueba_prefijos "
                                                "WHERE D LIKE '%1'")
                                     .arg(p);
        // Lowering both sides without citext or the index gives the expected answer to compare
        // against.
        const QString sola = QStringLiteral("SELECT string_agg(ID::text, ',' ORDER BY ID) FROM prueba_prefijos "
                                            "WHERE lower(D::text) LIKE lower('%1')")
                                 .arg(p);
        EXPECT_EQ(consultar(Motor::Postgres, conRango), consultar(Motor::Postgres, sola)) << p;
    }
    // A few whose rows are known, so the comparison above is not between two empty answers.
    EXPECT_EQ(consultar(Motor::Postgres, "SELECT string_agg(ID::text, ',' ORDER BY ID) FROM prueba_prefijos WHERE D LIKE 'yerba%'"),
              (Filas{{"1,2,3,4,5,17,21"}}));
    EXPECT_EQ(consultar(Motor::Postgres, "SELECT string_agg(ID::text, ',' ORDER BY ID) FROM prueba_prefijos WHERE D LIKE 'Yerba %'"),
              (Filas{{"1,2,21"}}));
    // EXPECT failures do not stop the test, so the table is dropped even when a pattern differs.
    pg.ejecutar("DROP TABLE prueba_prefijos");
}

// The article lookup's statement: a prefix walks the ordered index from the prefix on, a text
// anywhere can use the trigram index.
TEST(DemoPostgres, LaBusquedaDeArticulosUsaLosIndices) {
    RP_REQUIRE_PG();
    // The prefix-range plan is checked only under the C collations listed below.
    const QString colacion = consultar(Motor::Postgres, "SELECT datcollate FROM pg_database WHERE datname = current_database()")[0][0];
    const QString sql = QStringLiteral("EXPLAIN SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS "
                                       "WHERE SUSPENDIDO = 0 AND DESCRIPCION LIKE '%1' ORDER BY DESCRIPCION LIMIT 1000");
    // One connection serves every query of the test: each plan starts from the server's settings.
    const auto plan = [&](const QString& antes, const char* patron) {
        QString texto;
        // Each line of EXPLAIN output becomes one line of text, with its fields joined by blanks.
        for (const auto& f : consultar(Motor::Postgres, QStringLiteral("RESET ALL; ") + antes + sql.arg(patron))) texto += f.join(' ') + '\n';
        return texto;
    };
    if (colacion == "C" || colacion == "C.UTF-8" || colacion == "C.utf8") {
        const QString p = plan("SET enable_seqscan = off; SET enable_bitmapscan = off; ", "Yerba%");
        // The pattern's prefix must show up as a lower bound, already lowered to 'yerba' as
        // citext, on the ordered description index.
        EXPECT_TRUE(p.contains("ix_articulos_descripcion ") && p.contains("OPERATOR(ext.>=) 'yerba'::ext.citext"))
            << qPrintable(p);
    }
    // A leading wildcard gives no range, so with index scans off the plan must use the trigram
    // index instead.
    const QString p = plan("SET enable_seqscan = off; SET enable_indexscan = off; ", "%Yerba%");
    EXPECT_TRUE(p.contains("ix_articulos_descripcion_trgm")) << qPrintable(p);
}

}  // namespace
