// The session's statements, recordsets and look-ups, the same bodies on both engines.
#include "BaseNueva.h"
#include "Sesiones.h"
#include "TestEnv.h"
#include "db/DB_Dll.h"
#include "db/Recordset.h"
#include "platform/Variante.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::db;

namespace {

// Fixture run once per engine: each test gets a fresh database seeded with three articles and a
// one-row ss_ma_cuentas table, then opens it through the process-wide session. Tests read and
// change the same `s`, so the settings made in SetUp are what each test starts from.
class SesionMotores : public ::testing::TestWithParam<prueba::Motor> {
protected:
    prueba::EntornoSesion entorno;
    std::unique_ptr<prueba::BaseNueva> base;
    // `s` is the shared session, not a copy: its connection, flags and error-file path carry over
    // from whatever ran before, which is why SetUp sets each one it depends on.
    DB_Dll& s = DB_Dll::principal();
    QTemporaryDir dir;

    void SetUp() override {
        if (GetParam() == prueba::Motor::Postgres) RP_REQUIRE_PG();
        // The test name of a parameterized test contains a '/', which is replaced below.
        // Lowercasing keeps the same name on both engines.
        QString nombre = QString("se_%1").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()).toLower();
        nombre.replace('/', '_');
        base = prueba::crearBase(GetParam(), nombre);
        ASSERT_TRUE(base);
        base->sql("CREATE TABLE articulos (codigo VARCHAR(25) PRIMARY KEY, nombre VARCHAR(40), precio INTEGER, "
                  "nota VARCHAR(3))");
        // Each seed row serves later checks. '  8 ' has surrounding spaces for the trimming cases.
        // O'Brien holds a quote for the quoting cases. '012' starts with a zero for the
        // article-view filter. The NULL notes are read back as empty text.
        base->sql("INSERT INTO articulos VALUES ('7', 'Siete', 70, NULL), ('  8 ', 'O''Brien', 80, 'x'), "
                  "('012', 'Cero', 12, NULL)");
        // Only the synonym table exists. Unmarked MA_CUENTAS is rewritten to SS_MA_CUENTAS, so a
        // query that keeps the plain name finds nothing.
        base->sql("CREATE TABLE ss_ma_cuentas (codigo INTEGER)");
        base->sql("INSERT INTO ss_ma_cuentas VALUES (1)");
        // Any error box raised during the test logs into the temporary folder.
        s.setArchivoErrores(dir.filePath("KTERR.LOG"));
        // SQLite opens from gServidor and gDBName with an empty connection string. PostgreSQL gets
        // the base's own string instead.
        if (GetParam() == prueba::Motor::Sqlite) {
            s.gServidor = "SQLITE";
            s.gDBName = base->archivo;
            s.OpenServerADODB(false, 3, {}, false, true);
        } else {
            s.OpenServerADODB(false, 3, base->cadena(), false, true);
        }
        ASSERT_TRUE(s.gOpenFlag);
        // Every rewrite checked below (owner marker removed, synonym added) happens with the
        // session as non-admin.
        s.gEsAdmin = false;
    }
};

TEST_P(SesionMotores, StatementFailuresStayInTheErrorList) {
    // '7' is already the primary key, so this insert fails. On PostgreSQL the driver reports
    // SQLSTATE 23505, unique violation.
    QString sql = "INSERT INTO articulos (codigo) VALUES ('7')";
    s.EjecutaConsultaSQL(sql);  // never raises
    ASSERT_EQ(s.gCnn().errores().size(), 1u);
    EXPECT_EQ(s.gCnn().errores().front().nativo, nativo::ClaveDuplicada);
    if (GetParam() == prueba::Motor::Postgres) {
        EXPECT_EQ(s.gCnn().errores().front().estadoSql, "23505");
    }
    // A missing table maps to ObjetoFaltante/ObjetoInvalido. On PostgreSQL the state is 42P01,
    // undefined table.
    sql = "SELECT * FROM no_existe";
    s.EjecutaConsultaSQL(sql);
    ASSERT_FALSE(s.gCnn().errores().empty());
    EXPECT_EQ(s.gCnn().errores().front().numero, num::ObjetoFaltante);
    EXPECT_EQ(s.gCnn().errores().front().nativo, nativo::ObjetoInvalido);
    if (GetParam() == prueba::Motor::Postgres) {
        EXPECT_EQ(s.gCnn().errores().front().estadoSql, "42P01");
    }
    // The owner marker goes, in any letter case, and the count comes back.
    sql = "UPDATE @admin_articulos SET precio = 1 WHERE precio > 50";
    // Receives the affected-row count. Rows with precio > 50 are '7' (70) and '  8 ' (80), so the
    // count is 2.
    long filas = 0;
    s.EjecutaConsultaSQL(sql, &filas);
    EXPECT_EQ(sql, "UPDATE articulos SET precio = 1 WHERE precio > 50");
    EXPECT_EQ(filas, 2);
    // A successful statement leaves the list empty, so the list holds only the last statement's
    // errors.
    EXPECT_TRUE(s.gCnn().errores().empty());
    // Inside a literal the marker is data: stored as given.
    sql = "UPDATE @Admin_articulos SET nombre = 'x @Admin_y' WHERE precio = 12";
    s.EjecutaConsultaSQL(sql);
    EXPECT_EQ(sql, "UPDATE articulos SET nombre = 'x @Admin_y' WHERE precio = 12");
    // Type 3 searches precio numerically: 12 finds row '012', whose name now holds the marker text
    // unchanged.
    EXPECT_EQ(s.DatosTabla("articulos", "12", "nombre", "precio", 3), QVariant(QString("x @Admin_y")));
    // Scripts that drop and create get the synonyms; a marked name never does.
    sql = "DROP TABLE IF EXISTS copia; CREATE TABLE copia AS SELECT * FROM MA_CUENTAS WHERE 1=1";
    s.EjecutaConsultaSQL(sql);
    EXPECT_EQ(sql, "DROP TABLE IF EXISTS copia; CREATE TABLE copia AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1");
    EXPECT_TRUE(s.gCnn().errores().empty());
    // copia was filled from SS_MA_CUENTAS, so its single codigo 1 is there.
    EXPECT_TRUE(s.ExisteEnTabla("copia", "1", "codigo", nullptr, 3));
    // The marker is stripped but the synonym is not added. MA_CUENTAS does not exist, so the
    // CREATE fails, yet no box is shown.
    sql = "DROP TABLE copia; CREATE TABLE copia AS SELECT * FROM @Admin_MA_CUENTAS WHERE 1=0";
    s.EjecutaConsultaSQL(sql);
    EXPECT_EQ(sql, "DROP TABLE copia; CREATE TABLE copia AS SELECT * FROM MA_CUENTAS WHERE 1=0");
    ASSERT_FALSE(s.gCnn().errores().empty());  // this base has only the synonym
    EXPECT_EQ(s.gCnn().errores().front().numero, num::ObjetoFaltante);
    EXPECT_TRUE(entorno.op().mostrados.empty());

    // A closed connection is a failure the caller can see too; the showing twin says so.
    s.gCnn().Close();
    s.EjecutaConsultaSQL("DELETE FROM articulos");
    ASSERT_FALSE(s.gCnn().errores().empty());
    EXPECT_EQ(s.gCnn().errores().front().numero, num::ConexionInvalida);
    EXPECT_TRUE(entorno.op().mostrados.empty());
    sql = "DELETE FROM articulos";
    s.EjecutaConsultaRSQL(sql);
    ASSERT_EQ(entorno.op().mostrados.size(), 1u);
    EXPECT_EQ(entorno.op().mostrados[0].titulo, "Aviso al operador!!!");
    EXPECT_EQ(entorno.op().mostrados[0].estilo, rp::vbCritical);
}

TEST_P(SesionMotores, TruncationIsClearedOnlyOutsideTransactionTexts) {
    if (GetParam() == prueba::Motor::Sqlite) GTEST_SKIP() << "the embedded engine does not limit text lengths";
    // On PostgreSQL, 'abcdef' does not fit VARCHAR(3). Outside a transaction text that failure is
    // cleared and the list stays empty.
    s.EjecutaConsultaSQL("UPDATE articulos SET nota = 'abcdef'");
    EXPECT_TRUE(s.gCnn().errores().empty());
    // Text starting with BEGIN TRANSACTION (lines joined by \r) keeps the truncation error. The
    // rollback then ends the open transaction.
    s.EjecutaConsultaSQL("BEGIN TRANSACTION \r\rUPDATE articulos SET nota = 'abcdef'\r");
    ASSERT_EQ(s.gCnn().errores().size(), 1u);
    EXPECT_EQ(s.gCnn().errores().front().nativo, nativo::Truncamiento);
    s.EjecutaConsultaSQL("ROLLBACK TRANSACTION");
}

TEST_P(SesionMotores, RecordsetsOpenAdaptedAndCloseWhateverTheirState) {
    Recordset rs;
    QString sql = "SELECT * FROM MA_CUENTAS WHERE codigo = 1";
    // AbrirRecordset writes the adapted SQL back into `sql`. State 1 means open, 0 closed.
    s.AbrirRecordset(sql, rs, nullptr, adOpenForwardOnly, adLockReadOnly, adCmdUnspecified, true);
    EXPECT_EQ(sql, "SELECT * FROM SS_MA_CUENTAS WHERE codigo = 1");
    ASSERT_EQ(rs.State(), 1);
    EXPECT_FALSE(rs.EOF_());
    // Opening again closes it first.
    sql = "SELECT codigo FROM articulos ORDER BY codigo";
    // '  8 ' sorts first, because a space sorts before any digit ('  8 ' < '012' < '7').
    s.AbrirRecordset(sql, rs);
    EXPECT_EQ(rs.Fields("codigo").toString(), "  8 ");
    // A pending edit does not stop the close.
    s.AbrirRecordset(sql = "SELECT * FROM articulos", rs, nullptr, adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    rs.setField("codigo", "99");
    s.CierraRecordset(rs);
    EXPECT_EQ(rs.State(), 0);
    // Closing an already closed recordset shows nothing.
    s.CierraRecordset(rs);
    EXPECT_TRUE(entorno.op().mostrados.empty());
    EXPECT_FALSE(s.ExisteEnTabla("articulos", "99", "codigo", nullptr, 8));

    // A failing query goes to the error box: retry runs it again, abort leaves it closed.
    entorno.op().respuestas = {rp::vbRetry, rp::vbAbort};
    s.AbrirRecordset(sql = "SELECT * FROM no_existe", rs);
    EXPECT_EQ(rs.State(), 0);
    ASSERT_EQ(entorno.op().mostrados.size(), 2u);
    // The message carries the error number in parentheses.
    EXPECT_TRUE(entorno.op().mostrados[0].titulo.endsWith(" - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_TRUE(entorno.op().mostrados[0].texto.startsWith("Ha ocurrido el Siguiente Error (-2147217865) "));
}

// The tipo code decides how the value is written into the lookup. 8 has the session quote it
// (O'Brien matches, and the injection text is just an unmatched name). 3 and 5 use the leading
// number ("70abc" finds 70). An empty tipo or 0 takes the value exactly as the caller quoted it.
TEST_P(SesionMotores, LookupsFindRowsByKindOfValue) {
    struct Caso {
        const char* valor;
        const char* campo;
        QVariant tipo;
        const char* condicion;
        bool existe;
    };
    // With empty value and field, only the condition filters. It may come with or without a
    // leading WHERE, and no row has precio 13.
    const Caso casos[] = {
        {" 8  ", "codigo", 8, "", true},          // both sides trimmed
        {"8", "codigo", 8, "", true},
        {"O'Brien", "nombre", 8, "", true},       // a quote in the value is a quote, not SQL
        {"x' OR '1'='1", "nombre", 8, "", false},
        {"70abc", "precio", 3, "", true},         // the leading number
        {"71", "precio", 5, "", false},
        {"80", "precio", {}, "", true},
        {"'O''Brien'", "nombre", {}, "", true},   // other types: the caller writes the quoting
        {"'O''Brien'", "nombre", 0, "", true},
        {"", "", {}, "precio = 12", true},
        {"", "", {}, " WHERE precio = 13", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(s.ExisteEnTabla("articulos", c.valor, c.campo, nullptr, c.tipo, c.condicion), c.existe) << c.valor << c.condicion;
        // Neither "8" nor " 8  " equals the stored '  8 ' untrimmed, so these cases would differ
        // for the ST variant.
        if (QString(c.valor) != " 8  " && QString(c.valor) != "8") {  // this variant trims nothing
            EXPECT_EQ(s.ExisteEnTablaST("articulos", c.valor, c.campo, nullptr, c.tipo, c.condicion), c.existe) << c.valor;
        }
    }
    Recordset rs;
    // A recordset pointer plus the last flag leaves the recordset open on the matching row. The
    // caller must close it.
    EXPECT_TRUE(s.ExisteEnTabla("articulos", "7", "codigo", &rs, 8, {}, true));
    EXPECT_EQ(rs.Fields("nombre").toString(), "Siete");  // kept open on the row found
    s.CierraRecordset(rs);
    EXPECT_TRUE(entorno.op().mostrados.empty());

    // Arguments are table, value, field returned, field searched and tipo. A NULL field, and a row
    // excluded by the condition, both come back as empty text. A number comes back as text ("70").
    EXPECT_EQ(s.DatosTabla("articulos", "8", "nombre", "codigo", 8, {}, true), QVariant(QString("O'Brien")));
    EXPECT_EQ(s.DatosTabla("articulos", "7", "nota", "codigo", 8, {}, true), QVariant(QString("")));
    EXPECT_EQ(s.DatosTabla("articulos", "70", "nombre", "precio", 3, "nombre = 'Otro'"), QVariant(QString("")));
    EXPECT_EQ(s.DatosTabla("articulos", "70", "precio", "precio", 3), QVariant(QString("70")));
    EXPECT_EQ(s.DatosTabla("articulos", "'O''Brien'", "precio", "nombre", {}), QVariant(QString("80")));
    EXPECT_EQ(s.DatosTabla("articulos", "O'Brien", "precio", "nombre", 8), QVariant(QString("80")));
    // With the last flag set, a missing column returns empty text with no box. Without it (next
    // call) the box is shown and the scripted Abort answers it.
    EXPECT_EQ(s.DatosTabla("articulos", "70", "no_existe", "precio", 3, {}, false, true), QVariant(QString("")));
    EXPECT_TRUE(entorno.op().mostrados.empty());
    entorno.op().respuestas = {rp::vbAbort};
    s.DatosTabla("articulos", "70", "no_existe", "precio", 3);
    ASSERT_EQ(entorno.op().mostrados.size(), 1u);
    EXPECT_EQ(entorno.op().mostrados[0].titulo, "Aviso al Operador");
    EXPECT_EQ(entorno.op().mostrados[0].estilo, 18);

    s.gOpenFlag = false;
    // With the session marked closed, the result is an invalid QVariant rather than "".
    EXPECT_FALSE(s.DatosTabla("articulos", "7", "nombre", "codigo", 8).isValid());  // empty, not an empty text
}

TEST_P(SesionMotores, ExtremesAndSchemaChecks) {
    // Numeric maxima come back as doubles. Tipo 7 compares as text, where '7' > '012' > '  8 '.
    EXPECT_EQ(s.BuscaMaximo("articulos", "precio"), QVariant(80.0));
    EXPECT_EQ(s.BuscaMaximo("articulos", "codigo", 7), QVariant(QString("7")));
    QVariant cond = "precio < 75";
    // The condition can be passed through a QVariant pointer or as text; either way it narrows the
    // rows. precio < 75 gives 70, and precio > 20 gives a minimum of 70.
    EXPECT_EQ(s.BuscaMaximo("articulos", "precio", {}, &cond), QVariant(70.0));
    EXPECT_EQ(s.BuscaMinimo("articulos", "precio", {}, " precio > 20 "), QVariant(70.0));
    EXPECT_EQ(s.BuscaUltimoCodigo("articulos", "precio", {}, "nombre = 'Cero'"), QVariant(12.0));

    // Article codes beginning with "0" do not count for the article view.
    base->sql("CREATE VIEW v_ma_articulos AS SELECT codigo AS idarticulo FROM articulos");
    s.EjecutaConsultaSQL("DELETE FROM articulos WHERE codigo = '7'");
    QVariant sin;
    EXPECT_EQ(s.BuscaMaximo("V_MA_ARTICULOS", "idarticulo", 7, &sin), QVariant(QString("  8 ")));  // as stored
    EXPECT_EQ(sin.toString(), " substring(ltrim(idarticulo),1,1)<>'0'");

    // Table and column names match regardless of case and surrounding spaces.
    EXPECT_TRUE(s.ExisteTablaDB(" ARTICULOS "));
    EXPECT_TRUE(s.ExisteTablaDB("V_MA_ARTICULOS"));
    EXPECT_FALSE(s.ExisteTablaDB("nada"));
    EXPECT_TRUE(s.ExisteCampoDB("articulos", " PRECIO"));
    EXPECT_FALSE(s.ExisteCampoDB("articulos", "saldo"));
    // The missing column is created: afterwards it exists, no error is listed, the session stays
    // open and an existing row reads "0".
    EXPECT_TRUE(s.VerCampoDB("articulos", "saldo", true, "integer", false, 0));
    EXPECT_TRUE(s.gCnn().errores().empty()) << s.gCnn().errores().front().descripcion.toStdString();
    EXPECT_TRUE(s.ExisteCampoDB("articulos", "saldo"));
    EXPECT_TRUE(s.gOpenFlag);
    EXPECT_EQ(s.DatosTabla("articulos", "8", "saldo", "codigo", 8, {}, true), QVariant(QString("0")));
    EXPECT_TRUE(entorno.op().mostrados.empty());
}

RP_EN_AMBOS_MOTORES(SesionMotores);

// SQLValue quotes text under "'" and doubles inner quotes, and turns null into NULL. Under "@",
// "1.234,50" (dot thousands, comma decimals) becomes 1234.5. An empty type returns the value
// untouched.
TEST(Formato, SqlValuesAndNameHelpers) {
    DB_Dll s;
    struct Caso {
        QVariant valor;
        const char* tipo;
        QVariant esperado;
    };
    const Caso casos[] = {
        {QString("O'Brien"), "'", QString("'O''Brien'")},
        {QString("abc"), "'", QString("'abc'")},
        {rp::nulo(), "'", QString("NULL")},
        {rp::nulo(), "@", QString("NULL")},
        {QString("1.234,50"), "@", QString("1234.5")},
        {QString("12"), "@", QString("12")},
        {42, "", 42},
    };
    for (const auto& c : casos) EXPECT_EQ(s.SQLValue(c.valor, c.tipo), c.esperado) << c.valor.toString().toStdString();

    // StripOwner also changes its argument in place.
    QString nombre = "dbo.TABLA";
    EXPECT_EQ(DB_Dll::StripOwner(nombre), "TABLA");
    EXPECT_EQ(nombre, "TABLA");
    // StripConnect drops everything from " ->". AddBrackets leaves an already bracketed name as it
    // is.
    EXPECT_EQ(DB_Dll::StripConnect("TABLA ->SERVIDOR"), "TABLA");
    EXPECT_EQ(DB_Dll::StripConnect("TABLA"), "TABLA");
    EXPECT_EQ(DB_Dll::StripBrackets("[MI TABLA]"), "MI TABLA");
    EXPECT_EQ(DB_Dll::AddBrackets("MI TABLA"), "[MI TABLA]");
    EXPECT_EQ(DB_Dll::AddBrackets("[MI TABLA]"), "[MI TABLA]");
    // StripFileName returns the folder without its trailing backslash, or "" when there is no
    // folder.
    EXPECT_EQ(DB_Dll::StripFileName("C:\\datos\\base.mdb"), "C:\\datos");
    EXPECT_EQ(DB_Dll::StripFileName("base.mdb"), "");
    // Part 1 is the name after the owner. Part 0 is the segment just before the name ("dbo" even
    // with a server prefix), and a bare name returns itself.
    EXPECT_EQ(DB_Dll::stSTF("dbo.TABLA", 1), "TABLA");
    EXPECT_EQ(DB_Dll::stSTF("dbo.TABLA", 0), "dbo");
    EXPECT_EQ(DB_Dll::stSTF("srv.dbo.TABLA", 0), "dbo");
    EXPECT_EQ(DB_Dll::stSTF("TABLA", 0), "TABLA");
    EXPECT_TRUE(DB_Dll::adodate(135));
    EXPECT_TRUE(DB_Dll::ADOText(202));
    EXPECT_TRUE(DB_Dll::ADONumeric(131));
    EXPECT_EQ(DB_Dll::ADOComilla(7), "'");
    EXPECT_EQ(DB_Dll::ADOComilla(3), "");
    // Leading spaces are skipped and the leading number read; with no number the result is 0.
    EXPECT_EQ(DB_Dll::valorNumerico(QString(" 7abc")), 7);
    EXPECT_EQ(DB_Dll::valorNumerico(QString("abc")), 0);
}

}  // namespace
