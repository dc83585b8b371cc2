// Where a connection string leads: settings-file servers, unmapped names, ODBC texts, data sources.
#include "BaseNueva.h"
#include "Entorno.h"
#include "Sesiones.h"
#include "TestEnv.h"
#include "db/DB_Dll.h"
#include "db/Recordset.h"
#include "db/ResolucionConexion.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::db;

namespace {

// Each test gets three fresh temporary folders: app holds the settings file RO000vo.INI, datos is
// the default data folder, and otra is where the LOCAL and ORACLE_LOCAL entries point.
class Resolucion : public ::testing::Test {
protected:
    QTemporaryDir app, datos, otra;
    // The folders are declared before these members, so by the language's member order they
    // already exist when the variables take their paths.
    prueba::VariableEntorno home{"RPORVESSA_HOME", app.path()};
    prueba::VariableEntorno carpetaDatos{"RPORVESSA_DATOS", datos.path()};
    prueba::VariableEntorno odbcIni{"ODBCINI"};

    void SetUp() override {
        QFile ini(app.filePath("RO000vo.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The file uses CRLF endings. EMB names sqlite with no folder, which the cases expect to
        // mean the datos folder. MAL holds a value that is neither sqlite nor odbc, so resolving
        // it must fail. A failing ASSERT_TRUE here ends SetUp, and gtest then skips the test body.
        ini.write(QString("[Servidores]\r\nLOCAL=sqlite:%1\r\nEMB=sqlite\r\nORACLE_LOCAL=sqlite:%1\r\n"
                          "PG=odbc:DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5\r\nMAL=otra cosa\r\n"
                          "[Drivers]\r\nOracle=Oracle 21 ODBC driver\r\n")
                      .arg(otra.path())
                      .toUtf8());
    }
};

TEST_F(Resolucion, SessionStringsMapOntoEnginesByServerName) {
    const QString sesion = "PROVIDER=SQLOLEDB;Server=%1;Database =demo;UId=u;Pwd=p;";
    // A case expects the engine and either a SQLite file or an ODBC text; the one that does not
    // apply must come back empty.
    struct Caso {
        QString cadena;
        Motor motor;
        QString archivo;
        QString odbc;
    };
    // Traces: Server=LOCAL with Database demo gives otra/demo.db, while emb and SQLite both give
    // datos/demo.db, so server names match without case and a bare name gains .db. A path keeps
    // its form, with backslashes turned to slashes. An unmapped name such as SRV1 goes to SQL
    // Server through FreeTDS. PostgreSQL texts gain UseDeclareFetch=1;Fetch=10000;. The Oracle
    // provider's Data Source becomes DBQ, with the driver taken from [Drivers]. h:5433 splits into
    // SERVER and PORT.
    const Caso casos[] = {
        {sesion.arg("LOCAL"), Motor::Sqlite, otra.filePath("demo.db"), {}},
        {sesion.arg("emb"), Motor::Sqlite, datos.filePath("demo.db"), {}},
        {sesion.arg("SQLite"), Motor::Sqlite, datos.filePath("demo.db"), {}},
        {"PROVIDER=SQLOLEDB;Server=SQLITE;Database =/x/y/base;UId=u;Pwd=p;", Motor::Sqlite, "/x/y/base", {}},
        {"PROVIDER=SQLOLEDB;Server=SQLITE;Database =c:\\x\\demo.db;UId=u;Pwd=p;", Motor::Sqlite, "c:/x/demo.db", {}},
        {sesion.arg("PG"), Motor::PostgreSql, {},
         "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5;DATABASE=demo;UID=u;PWD=p;UseDeclareFetch=1;Fetch=10000;"},
        {sesion.arg("SRV1"), Motor::SqlServer, {}, "DRIVER={FreeTDS};SERVER=SRV1;DATABASE=demo;UID=u;PWD=p;"},
        {"Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=U;Password=P;", Motor::Oracle, {},
         "DRIVER={Oracle 21 ODBC driver};DBQ=ORCL;UID=U;PWD=P;"},
        {"DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=d;UID=a;PWD=b;", Motor::PostgreSql, {},
         "DRIVER={PostgreSQL Unicode};SERVER=h;DATABASE=d;UID=a;PWD=b;UseDeclareFetch=1;Fetch=10000;"},
        {"DSN=EXISTE; UID=U; PWD=P", Motor::Sqlite, datos.filePath("EXISTE.db"), {}},
        // The dialog's PostgreSQL platform and a port: no server entry needed.
        {"PROVIDER=SQLOLEDB;Server=h:5433;Database =demo;UId=u;Pwd=p;Plataforma=PostgreSQL;", Motor::PostgreSql, {},
         "DRIVER={PostgreSQL Unicode};SERVER=h;PORT=5433;DATABASE=demo;UID=u;PWD=p;UseDeclareFetch=1;Fetch=10000;"},
        {sesion.arg("SRV1:1500"), Motor::SqlServer, {}, "DRIVER={FreeTDS};SERVER=SRV1;PORT=1500;DATABASE=demo;UID=u;PWD=p;"},
    };
    // DSN=EXISTE resolves only to a file that exists, so an empty EXISTE.db is made in datos
    // before the loop.
    QFile(datos.filePath("EXISTE.db")).open(QIODevice::WriteOnly);
    for (const auto& c : casos) {
        const Destino d = resolverConexion(c.cadena);
        // Streaming the input after each check names the failing case in the output.
        EXPECT_EQ(d.motor, c.motor) << c.cadena.toStdString();
        EXPECT_EQ(d.archivo, c.archivo) << c.cadena.toStdString();
        EXPECT_EQ(d.textoOdbc, c.odbc) << c.cadena.toStdString();
    }
    // Given user and password replace those of the text; odd values are braced.
    EXPECT_EQ(resolverConexion(sesion.arg("SRV1"), "otro", "a;b").textoOdbc,
              "DRIVER={FreeTDS};SERVER=SRV1;DATABASE=demo;UID=otro;PWD={a;b};");
    // Three rejections: a text with no key=value pairs, a server whose entry is MAL, and an empty
    // Database. Each must throw ErrorSistema.
    for (const QString& mala : {QString("hola"), sesion.arg("MAL"), QString("PROVIDER=SQLOLEDB;Server=SQLITE;Database =;")})
        EXPECT_THROW(resolverConexion(mala), ErrorSistema) << mala.toStdString();
}

TEST_F(Resolucion, TheReportsDataSourceNameReachesTheDatabaseTheSessionOpened) {
    // Nothing of that name: the message says what to add and where.
    try {
        // Neither datos nor any server entry holds Remota yet, so this call must throw.
        resolverConexion("DSN=Remota; UID=U; PWD=P");
        ADD_FAILURE() << "resolved";
    } catch (const ErrorSistema& e) {
        for (const QString& parte : {QString("No se encuentra la base de datos Remota"), QString("[Servidores]"),
                                     app.filePath("RO000vo.INI"), datos.path()})
            EXPECT_TRUE(e.descripcion().contains(parte)) << e.descripcion().toStdString();
    }
    // Once a session opened it through a server entry, the same name leads there.
    QFile(otra.filePath("Remota.db")).open(QIODevice::WriteOnly);
    Conexion cnn;
    // Remota.db lies only in otra, so opening it through Server=LOCAL is what lets the resolver
    // find it later. The DSN below is written REMOTA, so the remembered name must match without
    // regard to case.
    cnn.Open("PROVIDER=SQLOLEDB;Server=LOCAL;Database =Remota;UId=u;Pwd=secreta;");
    const Destino d = resolverConexion("DSN=REMOTA; UID=U; PWD=P");
    EXPECT_EQ(d.archivo, otra.filePath("Remota.db"));
}

TEST_F(Resolucion, ADefinedPostgresDataSourceWinsOverTheEmbeddedName) {
    RP_REQUIRE_PG();
    const auto pg = testenv::pgServer();
    // The data source PRUEBA_RP is written to an odbc.ini in the app folder and points at the test
    // server.
    QFile ini(app.filePath("odbc.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QString("[PRUEBA_RP]\nDriver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\n")
                  .arg(pg->host)
                  .arg(pg->port)
                  .arg(pg->database)
                  .toUtf8());
    ini.close();
    // ODBCINI makes the unixODBC driver manager read this file as the user's data sources.
    qputenv("ODBCINI", app.filePath("odbc.ini").toUtf8());
    // Without that file the name would go the way of DSN=EXISTE, to a SQLite file in datos.
    const Destino d = resolverConexion("DSN=PRUEBA_RP; UID=" + pg->user + "; PWD=" + pg->password);
    EXPECT_EQ(d.motor, Motor::PostgreSql);
    // The DSN is kept rather than expanded, and the spaces after semicolons go: "DSN=PRUEBA_RP;
    // UID=x" must start as "DSN=PRUEBA_RP;UID=x;".
    EXPECT_TRUE(d.textoOdbc.startsWith("DSN=PRUEBA_RP;UID=" + pg->user + ";")) << d.textoOdbc.toStdString();
    Conexion cnn;
    cnn.Open("DSN=PRUEBA_RP; UID=" + pg->user + "; PWD=" + pg->password);
    auto rs = cnn.Execute("SELECT 1 AS uno");
    // The alias is written uno and read back as UNO, so the field lookup must ignore case.
    EXPECT_EQ(rs->Fields("UNO").toInt(), 1);
}

TEST_F(Resolucion, OracleSessionsRunScriptsStatementByStatement) {
    prueba::EntornoSesion entorno;
    auto base = prueba::crearBase(prueba::Motor::Sqlite, "guion");
    base->sql("CREATE TABLE t (id INTEGER)");
    // ORACLE_LOCAL is a sqlite entry on otra, so the copy named guion.db there is what gDBName
    // guion reaches.
    QFile::copy(base->archivo, otra.filePath("guion.db"));
    DB_Dll& s = DB_Dll::principal();
    s.gServidor = "ORACLE_LOCAL";  // a string naming Oracle takes the script path
    s.gDBName = "guion";
    s.OpenServerADODB(false, 3, {}, false, true);
    ASSERT_TRUE(s.gOpenFlag);
    struct Caso {
        const char* guion;
        long filas;
        long total;
    };
    // The cases share table t and run in order, so total is cumulative. Two inserts split by GO
    // give 2 rows and a total of 2. The rolled-back insert still reports 1 row, yet the total
    // stays 2. The third script adds one row, for a total of 3.
    const Caso casos[] = {
        {"BEGIN TRANSACTION\r\nINSERT INTO t VALUES (1)\r\nGO\r\nINSERT INTO t VALUES (2)\r\nCOMMIT TRANSACTION", 2, 2},
        {"BEGIN TRANSACTION\r\nINSERT INTO t VALUES (9)\r\nROLLBACK TRANSACTION", 1, 2},
        {"SET NOCOUNT ON\r\nIF NOT EXISTS (SELECT 1) INSERT INTO t VALUES (3)", 1, 3},
    };
    for (const auto& c : casos) {
        QString guion = c.guion;
        long filas = 0;
        s.EjecutaConsultaSQL(guion, &filas);
        // Besides the counts, each script must leave the connection's error list empty.
        EXPECT_TRUE(s.gCnn().errores().empty()) << c.guion;
        EXPECT_EQ(filas, c.filas) << c.guion;
        Recordset rs;
        rs.Open("SELECT COUNT(*) AS n FROM t", s.gCnn());
        EXPECT_EQ(rs.Fields("n").toLongLong(), c.total) << c.guion;
    }
}

}  // namespace
