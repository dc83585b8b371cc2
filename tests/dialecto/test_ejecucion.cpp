// The program's statements, adapted, really run on a SQLite file and on the PostgreSQL server.
#include "BaseExterna.h"
#include "TextoLegible.h"
#include "TestEnv.h"
#include "db/Dialecto.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rp::db::Motor;

namespace {

// T(n): a text column as each engine's suite schema compares it (trailing blanks ignored).
const char* kEsquema[] = {
    "CREATE TABLE ta_configuracion (Clave T(50), Valor T(250), ValorAux T(250), Grupo T(50), PoliticaNegocio SMALLINT)",
    "CREATE TABLE ta_usuarios (Nombre T(50), UNegocio T(4), Administrador SMALLINT)",
    "CREATE TABLE TA_TAREAS (USUARIO T(50), TAREA INTEGER)",
    "CREATE TABLE TA_MENU (Clave INTEGER, Proceso T(50), Nombre T(50))",
    "CREATE TABLE Control_Acceso (Maquina T(50), Usuario T(50), Formulario T(50), Tarea T(50), Ingreso T(30), "
    "NombreUsuario T(50))",
    "CREATE TABLE TA_CONFIG_FORM (id ID, FORMULARIO T(100), USUARIO T(50), TIPOOBJETO T(50), NOMBRE T(50), "
    "PROPIEDAD T(50), DATAFIELD T(50), VALOR T(250))",
    "CREATE TABLE V_TA_FAMILIAS (IdFamilia T(15), Descripcion T(50))",
    "CREATE TABLE CLIENTES (CODIGO INTEGER, NOMBRE T(50), ALTA DATE)",
    "CREATE TABLE AUX_ERR (Proceso T(50), fecha T(30), Error INTEGER, Descripcion T(250), SQL T(4000), Pc T(50), "
    "Usuario T(50))",
    "INSERT INTO ta_configuracion (Clave, Valor, ValorAux) VALUES ('CUENTACTRODIST', '1101', 'aux'), "
    "('[FECHA HASTA]', '31/05/2024', '')",
    "INSERT INTO ta_usuarios VALUES ('DEMO', '   3', 1)",
    "INSERT INTO TA_TAREAS VALUES ('DEMO', 7)",
    "INSERT INTO TA_MENU VALUES (7, 'rporvessa.exe', 'Faltantes')",
    "INSERT INTO V_TA_FAMILIAS VALUES ('01', 'Almacen'), ('0101', 'Bebidas'), ('010101', 'Gaseosas'), "
    "('02', 'Limpieza'), ('', 'Sin familia')",
    "INSERT INTO CLIENTES VALUES (1, 'Ana', '2023-12-25'), (2, 'Luis', '2024-02-01')",
};

// Builds one engine's DDL from a suite statement. Each T(n) becomes VARCHAR(n) with the SQLSERVER
// collation on SQLite, or CHAR(n) on PostgreSQL, whose blank-padded comparison ignores trailing
// blanks. For example, "Clave T(50)" becomes "Clave VARCHAR(50) COLLATE SQLSERVER" or "Clave
// CHAR(50)". Then the case-sensitive " ID," becomes an auto-numbered primary key. Only "id ID," in
// TA_CONFIG_FORM has that shape, and it needs the trailing comma to match.
QString esquema(const char* sql, Motor motor) {
    // The \b keeps the T from matching at the end of a longer word such as INT, so only the
    // standalone placeholder is replaced. The static means the pattern is compiled once for every
    // statement.
    static const QRegularExpression texto(QStringLiteral("\\bT\\((\\d+)\\)"));
    QString s = QString::fromUtf8(sql);
    s.replace(texto, motor == Motor::Sqlite ? QStringLiteral("VARCHAR(\\1) COLLATE SQLSERVER") : QStringLiteral("CHAR(\\1)"));
    return s.replace(QStringLiteral(" ID,"), motor == Motor::Sqlite ? QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT,")
                                                                    : QStringLiteral(" SERIAL PRIMARY KEY,"));
}

// One statement of the program and what running it must give.
struct Caso {
    const char* sql;        // as the program writes it
    const char* filas;      // expected rows; nullptr: not checked
    // Zero is a real expectation here: the DELETE that matches no row must report 0 changed rows,
    // so "unchecked" needs its own value.
    long cambios = -1;      // expected changed rows; -1: not checked
};

// In order: later statements see what earlier ones wrote.
const Caso kCasos[] = {
    {"SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'CUENTACTRODIST'", "1101|aux"},
    {"SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA HASTA]'", "31/05/2024|"},
    {"Select * from ta_usuarios  with(nolock)  where Nombre = 'DEMO'", "DEMO|   3|1"},
    {"SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) INNER "
     "JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'DEMO ') AND (TA_MENU.Proceso LIKE "
     "'%rporvessa%')",
     "DEMO|rporvessa.exe|7|Faltantes"},
    {"SELECT TOP 1  * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='DEMO'", "DEMO|   3|1"},
    {"SELECT TOP 1 * FROM CLIENTES with(nolock)  WHERE ALTA = #25/12/2023#  AND CODIGO > 0", "1|Ana|2023-12-25"},
    {"SELECT TOP 1 * FROM CLIENTES with(nolock)  WHERE CODIGO = 2", "2|Luis|2024-02-01"},
    {"SELECT TOP 1 * FROM CLIENTES with(nolock)  WHERE CODIGO > 0 ORDER BY CODIGO DESC", "2|Luis|2024-02-01"},
    {"SELECT MAX(CODIGO) AS MAYOR FROM CLIENTES WHERE  substring(ltrim(NOMBRE),1,1)<>'0'", "2"},
    {"SELECT MIN(CODIGO) AS MENOR FROM CLIENTES  with(nolock)  WHERE CODIGO > 0", "1"},
    {"SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a   "
     "Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER "
     "BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
     "01|Almacen|\n0101|Bebidas|01\n010101|Gaseosas|0101\n02|Limpieza|"},
    {"SELECT TOP 2 Descripcion,IdFamilia FROM V_TA_FAMILIAS  with(nolock)  WHERE IdFamilia <> '' ORDER BY Descripcion",
     "Almacen|01\nBebidas|0101"},
    {"SELECT Descripcion FROM V_TA_FAMILIAS  where Descripcion like '%eb%' ORDER BY Descripcion ", "Bebidas"},
    {"SELECT 'Fam ' + IdFamilia + '.' FROM V_TA_FAMILIAS WHERE IdFamilia = '02'", "Fam 02."},
    {"SELECT COUNT(*) FROM CLIENTES WHERE ALTA < GETDATE()", "2"},
    {"SELECT ISNULL(MAX(CODIGO), 0) FROM CLIENTES WHERE CODIGO > 5", "0"},
    {"SELECT CONVERT(NVARCHAR, ALTA, 103), LEN(NOMBRE) FROM CLIENTES WHERE CODIGO = 1", "25/12/2023|3"},
    {"select  top 1 * from AUX_ERR  with(nolock) ", ""},
    {"INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES "
     "('frmRp_Orvessa@W@General','DEMO','TextBox','txtfields','Text','FECHA_DESDE','01/05/2024')",
     nullptr, 1},
    {"SELECT * FROM TA_CONFIG_FORM  with(nolock)  WHERE FORMULARIO = 'frmRp_Orvessa@W@General' AND USUARIO = 'DEMO' "
     "AND TIPOOBJETO = 'TextBox' AND NOMBRE='txtfields' AND DATAFIELD='FECHA_DESDE' AND PROPIEDAD='Text' order by id",
     "1|frmRp_Orvessa@W@General|DEMO|TextBox|txtfields|Text|FECHA_DESDE|01/05/2024"},
    {"select formulario from ta_config_form where formulario like '%@W@%' group by formulario", "frmRp_Orvessa@W@General"},
    {"Delete ta_config_form where formulario = 'frmRp_Orvessa@W@Otra'", nullptr, 0},
    {"DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'frmRp_Orvessa@W@General' AND USUARIO= 'DEMO' and Nombre = 'txtfields'",
     nullptr, 1},
    // the script runner: a batch opens the transaction, a statement of its own ends it
    {"BEGIN TRANSACTION \r\rINSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) "
     "VALUES ('PC1','DEMO','RPORVESSA','FALTANTES','13/12/26 01:30','demo')\r",
     nullptr, 1},
    {"COMMIT TRANSACTION", nullptr},
    {"BEGIN TRANSACTION \r\rINSERT INTO Control_Acceso (Maquina) VALUES ('PC2')\rINSERT INTO Control_Acceso (Maquina) "
     "VALUES ('PC3')\r",
     nullptr, 2},
    {"ROLLBACK TRANSACTION", nullptr},
    {"SELECT Maquina, Ingreso FROM Control_Acceso", "PC1|13/12/26 01:30"},
    {"ALTER TABLE dbo.CLIENTES ADD SALDO money Not Null  CONSTRAINT DF_CLIENTES_SALDO DEFAULT (0)", nullptr},
    {"ALTER TABLE dbo.CLIENTES ADD NOTA nvarchar(20) Null ", nullptr},
    {"SELECT COUNT(*) FROM CLIENTES WHERE SALDO = 0 AND NOTA IS NULL", "2"},
};

// Creates and fills the schema, then runs each case in order. Each case passes through the synonym
// rule as an administrator (flags true and false, program rporvessa), which only drops the @Admin_
// marker. It then passes through the adapter for the engine. Expected texts join columns with "|"
// and rows with "\n". An empty expected text means no rows, as for the AUX_ERR case.
void recorrer(prueba::BaseExterna& base, Motor motor) {
    // An ASSERT inside this void function returns from it, so a schema statement that throws stops
    // every case. The cases could not run on a half-built schema anyway.
    for (const char* s : kEsquema) ASSERT_NO_THROW(base.ejecutar(esquema(s, motor))) << s;
    for (const Caso& c : kCasos) {
        const QString sql = rp::db::dialecto::adaptar(rp::db::dialecto::sinonimos(QString::fromUtf8(c.sql), true, false,
                                                                                  QStringLiteral("rporvessa")),
                                                      motor);
        // Statements that change no rows leave this at 0.
        long cambios = 0;
        QString filas;
        // A throwing statement records a failure and the loop continues. Later cases still run,
        // though those that read what it should have written can also fail.
        try {
            filas = base.texto(sql, &cambios);
        } catch (const std::exception& e) {
            ADD_FAILURE() << sql.toStdString() << "\n" << e.what();
            continue;
        }
        // nullptr skips the row check. An empty text does not skip it: it requires that no row
        // comes back.
        if (c.filas) {
            EXPECT_EQ(filas, QString::fromUtf8(c.filas)) << sql.toStdString();
        }
        if (c.cambios >= 0) {
            EXPECT_EQ(cambios, c.cambios) << sql.toStdString();
        }
    }
}

}  // namespace

// The backend is declared after the folder, so it is destroyed first and closes the file before
// the folder is removed.
TEST(Ejecucion, Sqlite) {
    QTemporaryDir dir;
    auto base = prueba::BaseExterna::sqlite(dir.filePath(QStringLiteral("prueba.db")));
    recorrer(*base, Motor::Sqlite);
}

TEST(Ejecucion, Postgres) {
    RP_REQUIRE_PG();
    // Each run gets a new database named from this prefix, so rows inserted by a previous run
    // cannot change the expected counts. An empty name stops the test.
    const QString db = testenv::freshPgDatabase(QStringLiteral("dialecto_ejecucion"));
    ASSERT_FALSE(db.isEmpty());
    auto base = prueba::BaseExterna::odbc(testenv::pgServer()->odbc(db));
    recorrer(*base, Motor::PostgreSql);
}
