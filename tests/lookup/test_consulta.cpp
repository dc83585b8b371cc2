// The lookup request on the demo database, on SQLite and PostgreSQL: the statements run on each engine,
// and what the request hands its windows and takes back from them.
#include "BaseConsultas.h"
#include "VentanasGuionadas.h"
#include "lookup/ConsultaCampo.h"
#include "lookup/DescriptorTabla.h"
#include "lookup/InicioConsultas.h"
#include "lookup/Lib_ClsCons3.h"

#include <QFile>

using namespace rp::lookup;

namespace {
// Exact text expected for V_MA_ARTICULOS from the default masks, including the double spaces
// around the table hint. The tests compare it with ASSERT_EQ, so any change in spacing or letter
// case fails. It is also run unchanged through filas on each engine.
const QString kArticulos = QStringLiteral(
    "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
    "DESCRIPCION");
}

// Fixture parameterized by engine. BaseConsultas supplies filas, ejecutar, carpeta and the list of
// shown messages. The two scripts below collect what each scripted window saw during one test.
class ConsultaEnMotores : public BaseConsultas {
protected:
    GuionLista lista;
    GuionArbol arbol;

    // Order matters here. The base connects first, and the early return keeps a skipped or failed
    // connection from reaching PrepararConsultas. The scripted windows are registered last, so
    // every request in the test opens them instead of real ones.
    void SetUp() override {
        BaseConsultas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // What the start-up does once connected.
        PrepararConsultas(rp::db::DB_Dll::principal().gConnString, carpeta() + QStringLiteral("consultas.kdt"));
        registrarGuiones(lista, arbol);
    }

    // Builds the statement the list window would get for a table name, passing empty extra
    // arguments and the request object's sources, and keeps only its text.
    QString sentencia(const QString& tabla) {
        return ArmarSentenciaConsulta(tabla, {}, {}, {}, Lib_ClsCons3::instancia().Fuentes()).sentencia;
    }

    // Appends one 1202-byte record: 100 title, 100 table, 500 fields, 500 blank condition, then
    // CRLF. leftJustified does not truncate here, so a table over 100 bytes or fields over 500
    // would make a longer record and break the file's fixed layout.
    void agregarMascara(const QByteArray& tabla, const QByteArray& campos) {
        QFile f(carpeta() + QStringLiteral("consultas.kdt"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray("X").leftJustified(100) + tabla.leftJustified(100) + campos.leftJustified(500) +
                QByteArray(500, ' ') + "\r\n");
    }
};

TEST_P(ConsultaEnMotores, EveryDefaultLookupRunsOnTheEngine) {
    // Every default mask must give a TOP 1000 statement that the engine runs without the error
    // marker row and with at least one row.
    for (const auto& m : MascarasPredeterminadas()) {
        const QString sql = sentencia(m.MascaraTabla);
        ASSERT_TRUE(sql.startsWith(QStringLiteral("SELECT TOP 1000 "))) << sql.toStdString();
        const QStringList f = filas(sql);
        EXPECT_FALSE(f.contains(QStringLiteral("<error>"))) << sql.toStdString();
        EXPECT_FALSE(f.isEmpty()) << sql.toStdString();
    }
    // The streamed front() is only evaluated when the expectation fails, which is exactly when the
    // list is not empty.
    EXPECT_TRUE(op->mostrados.empty()) << op->mostrados.front().texto.toStdString();

    // Articles: the not suspended ones, by description.
    ASSERT_EQ(sentencia(QStringLiteral("V_MA_ARTICULOS")), kArticulos);
    // Equality with the count of not suspended articles also shows that count is at most 1000,
    // since TOP would otherwise cap the rows. The strict less-than shows the demo holds at least
    // one suspended article.
    const QStringList art = filas(kArticulos);
    EXPECT_EQ(QString::number(art.size()),
              filas(QStringLiteral("SELECT COUNT(*) FROM VT_MA_ARTICULOS WHERE SUSPENDIDO = 0")).value(0));
    EXPECT_LT(art.size(), filas(QStringLiteral("SELECT COUNT(*) FROM VT_MA_ARTICULOS")).value(0).toInt());
    QStringList descripciones;
    // Rows come back as columns joined by '|'. The first column is lowercased before the order
    // check, so the check does not depend on how each engine sorts letter case.
    for (const QString& r : art) descripciones << r.section(QLatin1Char('|'), 0, 0).toLower();
    EXPECT_TRUE(std::is_sorted(descripciones.begin(), descripciones.end()));
}

TEST_P(ConsultaEnMotores, TableWithoutMaskIsProbedOnTheEngine) {
    // V_TA_RUBROS has no mask record, so its columns come from probing the table. The comparison
    // is uppercased because the column names' case comes from the engine.
    const QString sql = sentencia(QStringLiteral("V_TA_RUBROS"));
    EXPECT_EQ(sql.toUpper(),
              QStringLiteral("SELECT TOP 1000 DESCRIPCION,IDRUBRO FROM V_TA_RUBROS  ORDER BY DESCRIPCION"));
    const QStringList f = filas(sql);
    ASSERT_EQ(f.size(), 25);
    EXPECT_EQ(f.value(0).split(QLatin1Char('|')).size(), 2);

    // The row limit comes from the configuration.
    ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET Valor = '5' WHERE Clave = 'TopConsArt'"));
    // The limit was changed after SetUp and the next statement already shows TOP 5, so the limit
    // is read each time a statement is built.
    const QString cinco = sentencia(QStringLiteral("V_TA_RUBROS"));
    EXPECT_TRUE(cinco.startsWith(QStringLiteral("SELECT TOP 5 "))) << cinco.toStdString();
    EXPECT_EQ(filas(cinco).size(), 5);
}

TEST_P(ConsultaEnMotores, ListLookupHandsOverAndTakesBack) {
    auto& r = Lib_ClsCons3::instancia();
    // The answer keeps two leading spaces to show that ConsultaSearch hands the value back
    // untrimmed.
    lista.responder = [](PropiedadesLista& w) {
        w.ValorDevuelto = QStringLiteral("  A1");
        w.Valores = QVariantList{QStringLiteral("x")};
    };
    r.CampoDevuelto = QStringLiteral("IDARTICULO");
    ColeccionNombres cmps = QStringList{QStringLiteral("DESCRIPCION")};
    QString campo, where;
    r.ConsultaSearch(QStringLiteral("V_MA_ARTICULOS"), &cmps, QStringLiteral("tor"), campo, where);

    // There is one modal display per request, and the window's properties at that moment are what
    // the request handed over.
    ASSERT_EQ(lista.vistas.size(), 1u);
    const auto& v = lista.vistas[0];
    EXPECT_EQ(v.SQL, kArticulos);
    EXPECT_EQ(v.CampoDevuelto, QStringLiteral("IDARTICULO"));
    EXPECT_EQ(v.CampoBusqueda, QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(v.FiltroInicial, QStringLiteral("tor"));
    EXPECT_FALSE(v.OrdenarPorLwv);
    EXPECT_FALSE(v.CheckBoxes);
    EXPECT_EQ(v.CmpsDevueltos, (QStringList{QStringLiteral("DESCRIPCION")}));
    EXPECT_EQ(v.gConnString, rp::db::DB_Dll::principal().gConnString);
    EXPECT_TRUE(v.CfgUsaConsultaLIKE);  // "UsaConsultaLike" is "SI" in the demo
    EXPECT_EQ(v.MuestraStock.trimmed().toUpper(), QStringLiteral("SI"));
    // A single-selection list is never loaded through Cargar by the request.
    EXPECT_EQ(lista.cargas, 0);

    EXPECT_EQ(r.ValorDevuelto.toString(), QStringLiteral("  A1"));
    EXPECT_EQ(r.Valores, (QVariantList{QStringLiteral("x")}));
    // After the request the search field comes back in campo. The returned field and the field
    // list are cleared, so a following request starts without them.
    EXPECT_EQ(campo, QStringLiteral("DESCRIPCION"));
    EXPECT_TRUE(r.CampoDevuelto.isEmpty());
    EXPECT_FALSE(cmps.has_value());

    // Multiple selection: rows unchecked once loaded, the flag reset afterwards.
    r.Checks = true;
    // This responder leaves ValorDevuelto unset, so the invalid value checked below shows the
    // earlier "  A1" was not carried over.
    lista.responder = [](PropiedadesLista& w) {
        w.Valores = QVariantList{QStringLiteral("   1"), QStringLiteral("   2")};
    };
    QString campo2, where2;
    // A full SELECT is passed instead of a table name, with no field list.
    r.ConsultaSearch(QStringLiteral("SELECT CODIGO FROM V_TA_UNIDADNEGOCIO"), nullptr, {}, campo2, where2);
    ASSERT_EQ(lista.vistas.size(), 2u);
    EXPECT_TRUE(lista.vistas[1].CheckBoxes);
    EXPECT_TRUE(lista.vistas[1].OrdenarPorLwv);
    EXPECT_FALSE(lista.vistas[1].CmpsDevueltos.has_value());
    // With checks on, the window is loaded once and all rows are unchecked once before it is
    // shown. Checks is back to false afterwards.
    EXPECT_EQ(lista.cargas, 1);
    EXPECT_EQ(lista.desmarcadas, 1);
    EXPECT_FALSE(r.Checks);
    EXPECT_FALSE(r.ValorDevuelto.isValid());
    EXPECT_EQ(r.Valores->size(), 2);
}

TEST_P(ConsultaEnMotores, TreeLookup) {
    auto& r = Lib_ClsCons3::instancia();
    arbol.responder = [](PropiedadesArbol& w) { w.ValorDevuelto = QStringLiteral("0101"); };
    r.CampoDevuelto = QStringLiteral("IDFAMILIA");
    r.Checks = true;
    QString campo, where;
    const QString sql = QStringLiteral("SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA");
    // The last argument sends the request to the tree window, so the list window must stay unused.
    r.ConsultaSearch(sql, nullptr, {}, campo, where, {}, true);
    ASSERT_EQ(arbol.vistas.size(), 1u);
    EXPECT_TRUE(lista.vistas.empty());
    EXPECT_EQ(arbol.vistas[0].SQL, sql);
    EXPECT_EQ(arbol.vistas[0].CampoDevuelto, QStringLiteral("IDFAMILIA"));
    EXPECT_TRUE(arbol.vistas[0].CheckBoxes);
    EXPECT_EQ(r.ValorDevuelto.toString(), QStringLiteral("0101"));
    EXPECT_FALSE(r.Checks);
    EXPECT_TRUE(r.CampoDevuelto.isEmpty());
    // The handed statement is the one passed in, and run on the engine it returns every row of the
    // table.
    EXPECT_EQ(filas(sql).size(), filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_FAMILIAS")).value(0).toInt());
}

TEST_P(ConsultaEnMotores, LookupsThatEndBeforeAnyWindowLeaveNoOldValue) {
    auto& r = Lib_ClsCons3::instancia();
    // A mask with a single column makes the request stop with a notice and open no window.
    agregarMascara("V_TA_UNACOLUMNA", "|DESCRIPCION|");
    r.ValorDevuelto = QStringLiteral("de la consulta anterior");
    r.CampoDevuelto = QStringLiteral("CODIGO");
    QString campo, where;
    r.ConsultaSearch(QStringLiteral("V_TA_UNACOLUMNA"), nullptr, {}, campo, where);
    EXPECT_TRUE(lista.vistas.empty());
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_EQ(op->mostrados[0].texto, QStringLiteral("Debe configurar la consulta para esta tabla"));
    EXPECT_EQ(op->mostrados[0].titulo, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(rp::iconoDe(op->mostrados[0].estilo), rp::vbInformation);
    // The value from a previous request is cleared even though no window ran.
    EXPECT_FALSE(r.ValorDevuelto.isValid());

    // A damaged query-mask file: told, no window, nothing taken.
    QFile f(carpeta() + QStringLiteral("consultas.kdt"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Four bytes leave a partial record at the end of the file, which the reader reports as
    // damaged.
    f.write("cola");
    f.close();
    r.ValorDevuelto = QStringLiteral("de la consulta anterior");
    r.ConsultaSearch(QStringLiteral("V_MA_ARTICULOS"), nullptr, {}, campo, where);
    EXPECT_TRUE(lista.vistas.empty());
    ASSERT_EQ(op->mostrados.size(), 2u);
    EXPECT_TRUE(op->mostrados[1].texto.contains(QStringLiteral("dañado")));
    EXPECT_FALSE(r.ValorDevuelto.isValid());
}

TEST_P(ConsultaEnMotores, BusinessUnitThroughTheTableDescriptor) {
    // Answers only when the key field handed over is CODIGO, so the key checked below proves which
    // field the window got.
    lista.responder = [](PropiedadesLista& w) {
        w.ValorDevuelto = w.CampoDevuelto == QLatin1String("CODIGO") ? QStringLiteral("   3") : QString();
    };
    QString tabla = QStringLiteral("V_TA_UNIDADNEGOCIO"), desc, clave, adic = QStringLiteral("previo");
    // The SQL uses the mask record's spelling (V_TA_UnidadNegocio, Descripcion, Codigo). desc gets
    // the descriptor's DESCRIPCION, and adic is overwritten with an empty string.
    EXPECT_TRUE(ConsultaTabla(tabla, desc, clave, adic));
    ASSERT_EQ(lista.vistas.size(), 1u);
    EXPECT_EQ(lista.vistas[0].SQL,
              QStringLiteral(
                  "SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock)  ORDER BY Descripcion"));
    EXPECT_EQ(clave, QStringLiteral("   3"));
    EXPECT_EQ(desc, QStringLiteral("DESCRIPCION"));
    EXPECT_TRUE(adic.isEmpty());
    EXPECT_EQ(filas(lista.vistas[0].SQL).size(), 20);

    // Cancelled: no key.
    lista.responder = [](PropiedadesLista& w) { w.ValorDevuelto = QString(); };
    clave.clear();
    // A cancelled window still returns true; only the key stays empty.
    EXPECT_TRUE(ConsultaTabla(tabla, desc, clave, adic));
    EXPECT_TRUE(clave.isEmpty());

    // Without the query-mask file no lookup is offered and the names stay names.
    QFile::remove(carpeta() + QStringLiteral("consultas.kdt"));
    // With no file the call returns false and shows no window, and clave gets the descriptor's key
    // name.
    EXPECT_FALSE(ConsultaTabla(tabla, desc, clave, adic));
    EXPECT_EQ(clave, QStringLiteral("CODIGO"));
    EXPECT_EQ(lista.vistas.size(), 2u);
}

// Instantiates the fixture on both engines. gtest pairs instantiations with TEST_P definitions
// when tests run, so the test defined below is included too.
RP_CONSULTAS_EN_AMBOS_MOTORES(ConsultaEnMotores);

TEST_P(ConsultaEnMotores, EachFieldLookupOfTheReportWindow) {
    // The window answers with a padded code, so trimming shows.
    const auto responder = [](auto& w) { w.ValorDevuelto = QStringLiteral("  7 "); };
    // A generic lambda lets the same answer serve both window types. It carries a trailing space
    // as well as leading ones, so any trimming shows.
    lista.responder = responder;
    arbol.responder = responder;
    struct Caso {
        const char* tag;
        bool arbol;
        const char* campoDevuelto;
        const char* texto;
    } casos[] = {
        {"VT_PROVEEDORES", false, "CODIGO", "  7 "},  // suppliers keep the stored code
        {"V_MA_ARTICULOS", false, "IDARTICULO", "7"}, {"V_TA_RUBROS", false, "IDRUBRO", "7"},
        {"V_TA_FAMILIAS", true, "IDFAMILIA", "7"},    {"V_TA_tipoarticulo", false, "IDtipo", "7"},
        {"V_TA_UNIDADNEGOCIO", false, "CODIGO", "7"},
    };
    // Each table is checked in turn: the trimmed or untrimmed text returned, the field handed to
    // the window, and the statement run on the engine.
    for (const auto& c : casos) {
        const auto texto = ConsultarCampoTabla(QString::fromLatin1(c.tag));
        EXPECT_EQ(texto.value_or(QStringLiteral("<nada>")), QString::fromLatin1(c.texto)) << c.tag;
        // Reads the last view of whichever window kind the case uses. Five list cases and one tree
        // case give the counts checked after the loop.
        const QString sql = c.arbol ? arbol.vistas.back().SQL : lista.vistas.back().SQL;
        const QString campo = c.arbol ? arbol.vistas.back().CampoDevuelto : lista.vistas.back().CampoDevuelto;
        EXPECT_EQ(campo, QString::fromLatin1(c.campoDevuelto)) << c.tag;
        // Every statement runs on the engine and gives rows with the returned column.
        const QStringList f = filas(sql);
        EXPECT_FALSE(f.isEmpty() || f.contains(QStringLiteral("<error>"))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QString::fromLatin1(c.campoDevuelto), Qt::CaseInsensitive)) << sql.toStdString();
    }
    EXPECT_EQ(arbol.vistas.size(), 1u);
    EXPECT_EQ(lista.vistas.size(), 5u);
    EXPECT_TRUE(op->mostrados.empty());

    // Cancelled: nothing to write.
    lista.responder = [](PropiedadesLista& w) { w.ValorDevuelto = QString(); };
    // An empty answer gives no value at all rather than an empty text.
    EXPECT_FALSE(ConsultarCampoTabla(QStringLiteral("V_MA_ARTICULOS")).has_value());
    EXPECT_FALSE(ConsultarCampoTabla(QStringLiteral("V_TA_UNIDADNEGOCIO")).has_value());
}
