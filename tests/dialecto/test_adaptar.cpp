// The T-SQL subset rewritten for SQLite and PostgreSQL, as text.
#include "TextoLegible.h"
#include "db/Dialecto.h"

#include <gtest/gtest.h>

using rp::db::Motor;
using rp::db::dialecto::adaptar;

namespace {

// One T-SQL input and the text expected per engine. The cases read as rules. Hints such as
// with(nolock) vanish but leave their blanks. TOP n and TOP (n) move to the end as LIMIT n, placed
// before a trailing line comment. TOP 100 PERCENT is dropped, while other PERCENT values stay.
struct Caso {
    const char* entrada;
    const char* sqlite;
    const char* postgres;  // nullptr: same as sqlite
};

// More rules, traced. LEN(B) becomes LENGTH(RTRIM(B)). 'a' + B becomes 'a' || B, but X + 1 stays.
// #1/2/2024 10:30# reads day first and becomes '2024-02-01 10:30:00'. Brackets become double
// quotes, lower-cased on PostgreSQL, and dbo. is dropped. DELETE T gains FROM. money and nvarchar
// become NUMERIC(19,4) and VARCHAR on PostgreSQL. On SQLite, text compared or joined after a text
// function gains COLLATE SQLSERVER. A CR-split batch becomes statements joined by a semicolon and
// newline, with GO, SET NOCOUNT ON and empty lines removed. Quoted text is never touched, even
// when unclosed.
const Caso kCasos[] = {
    {"SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = 'x'", "SELECT * FROM TA_REPORTES    WHERE NOMBRE = 'x'", nullptr},
    {"select * from T WITH ( NOLOCK ) where a=1", "select * from T  where a=1", nullptr},
    {"select * from T (nolock) where a=1", "select * from T  where a=1", nullptr},
    // on SQLite a text function keeps the column's comparison
    {"SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='7'",
     "SELECT   * FROM T   WHERE LTRIM(RTRIM(C)) COLLATE SQLSERVER ='7' LIMIT 1",
     "SELECT   * FROM T   WHERE LTRIM(RTRIM(C)) ='7' LIMIT 1"},
    {"SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION",
     "SELECT  DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS    WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION LIMIT 1000", nullptr},
    {"select  top 1 * from AUX_ERR  with(nolock) ", "select   * from AUX_ERR   LIMIT 1 ", nullptr},
    {"SELECT DISTINCT TOP (5) A FROM T", "SELECT DISTINCT  A FROM T LIMIT 5", nullptr},
    {"SELECT TOP 50 PERCENT A FROM T", "SELECT TOP 50 PERCENT A FROM T", nullptr},
    // the family tree: TOP 100 PERCENT, a TOP inside a sub-query, LEN, brackets and the owner
    {"SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM v_ta_familias a   Where "
     "a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER BY "
     "idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
     "SELECT      IdFamilia, Descripcion, (SELECT      idfamilia FROM v_ta_familias a   Where a.IdFamilia < b.IdFamilia "
     "And (LENGTH(RTRIM(LTrim(RTrim(a.IdFamilia)))) < LENGTH(RTRIM(LTrim(RTrim(b.IdFamilia)))))  ORDER BY idfamilia "
     "DESC LIMIT 1) AS \"relative\" FROM V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
     nullptr},
    {"SELECT [Nombre Largo], [dbo].[T].X FROM [dbo].[T]", "SELECT \"Nombre Largo\", \"T\".X FROM \"T\"",
     "SELECT \"nombre largo\", \"t\".X FROM \"t\""},
    {"DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'a' AND USUARIO= 'b'",
     "DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = 'a' AND USUARIO= 'b'", nullptr},
    {"Delete ta_config_form where formulario = 'x'", "Delete FROM ta_config_form where formulario = 'x'", nullptr},
    {"DELETE FROM T WHERE A = 1", "DELETE FROM T WHERE A = 1", nullptr},
    {"DELETE [T] WHERE A = 1", "DELETE FROM \"T\" WHERE A = 1", "DELETE FROM \"t\" WHERE A = 1"},
    {"SELECT TOP 3 A FROM T -- the first three\n", "SELECT  A FROM T LIMIT 3 -- the first three\n", nullptr},
    {"SELECT ISNULL(A, 'x'), GETDATE(), LEN(B) FROM T", "SELECT COALESCE(A, 'x'), datetime('now','localtime'), LENGTH(RTRIM(B)) FROM T",
     "SELECT COALESCE(A, 'x'), LOCALTIMESTAMP, LENGTH(RTRIM(B)) FROM T"},
    {"SELECT 'a' + B + C, X + 1, RTRIM(A) + B, B + N'z' FROM T",
     "SELECT 'a' || B || C, X + 1, RTRIM(A) COLLATE SQLSERVER || B, B || 'z' FROM T",
     "SELECT 'a' || B || C, X + 1, RTRIM(A) || B, B || 'z' FROM T"},
    {"SELECT CONVERT(NVARCHAR, FECHA, 103), CONVERT(varchar(8), F, 112), CONVERT(INT, '12') FROM T",
     "SELECT strftime('%d/%m/%Y', FECHA), strftime('%Y%m%d', F), CAST('12' AS INTEGER) FROM T",
     "SELECT to_char(FECHA, 'DD/MM/YYYY'), to_char(F, 'YYYYMMDD'), CAST('12' AS INTEGER) FROM T"},
    {"SELECT * FROM T WHERE F >= CONVERT(DATETIME, '25/12/2023', 103) AND CAST(N AS NVARCHAR(10)) + 'x' = 'ax'",
     "SELECT * FROM T WHERE F >= '2023-12-25' AND CAST(N AS TEXT) || 'x' = 'ax'",
     "SELECT * FROM T WHERE F >= CAST('2023-12-25' AS TIMESTAMP) AND CAST(N AS VARCHAR(10)) || 'x' = 'ax'"},
    {"SELECT TOP 1 * FROM T with(nolock)  WHERE F = #25/12/2023#  AND G = #1/2/2024 10:30#",
     "SELECT  * FROM T   WHERE F = '2023-12-25'  AND G = '2024-02-01 10:30:00' LIMIT 1", nullptr},
    {"SELECT * FROM T WHERE NOMBRE like '%juan%perez%' ORDER BY NOMBRE ",
     "SELECT * FROM T WHERE NOMBRE like '%juan%perez%' ORDER BY NOMBRE ", nullptr},
    {"ALTER TABLE dbo.CLIENTES ADD SALDO money Not Null  CONSTRAINT DF_CLIENTES_SALDO DEFAULT (0)",
     "ALTER TABLE CLIENTES ADD SALDO money Not Null  CONSTRAINT DF_CLIENTES_SALDO DEFAULT (0)",
     "ALTER TABLE CLIENTES ADD SALDO NUMERIC(19,4) Not Null  CONSTRAINT DF_CLIENTES_SALDO DEFAULT (0)"},
    {"ALTER TABLE dbo.CLIENTES ADD NOTA nvarchar(40) Null  CONSTRAINT DF_CLIENTES_NOTA DEFAULT ('')",
     "ALTER TABLE CLIENTES ADD NOTA nvarchar(40) COLLATE SQLSERVER Null  CONSTRAINT DF_CLIENTES_NOTA DEFAULT ('')",
     "ALTER TABLE CLIENTES ADD NOTA VARCHAR(40) Null  CONSTRAINT DF_CLIENTES_NOTA DEFAULT ('')"},
    // the script runner's batch: one statement per line
    {"BEGIN TRANSACTION \r\rINSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA')\rINSERT INTO T (A) VALUES ('x\ry')\r",
     "BEGIN TRANSACTION;\nINSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA');\nINSERT INTO T (A) VALUES ('x\ry')",
     nullptr},
    {"BEGIN TRAN\r\nSET NOCOUNT ON\r\nUPDATE T SET A = 1\r\nGO\r\nCOMMIT TRAN", "BEGIN TRANSACTION;\nUPDATE T SET A = 1;\nCOMMIT TRANSACTION",
     nullptr},
    {"COMMIT TRANSACTION", "COMMIT TRANSACTION", nullptr},
    {"ROLLBACK TRANSACTION", "ROLLBACK TRANSACTION", nullptr},
    // never inside literals, whatever they hold
    {"SELECT * FROM T WHERE A = 'with(nolock) TOP 5 [x] dbo.y DELETE T WHERE #1/1/2020# + ''a'''",
     "SELECT * FROM T WHERE A = 'with(nolock) TOP 5 [x] dbo.y DELETE T WHERE #1/1/2020# + ''a'''", nullptr},
    {"SELECT * FROM T WHERE A = 'sin cerrar", "SELECT * FROM T WHERE A = 'sin cerrar", nullptr},
    {"", "", nullptr},
};

}  // namespace

// Comparison is exact, so every blank the rewrite leaves behind counts. Streaming the input names
// the failing case.
TEST(Adaptar, CasosPorMotor) {
    for (const Caso& c : kCasos) {
        const QString entrada = QString::fromUtf8(c.entrada);
        EXPECT_EQ(adaptar(entrada, Motor::Sqlite), QString::fromUtf8(c.sqlite)) << c.entrada;
        // A null postgres entry means PostgreSQL must give exactly the SQLite text.
        EXPECT_EQ(adaptar(entrada, Motor::PostgreSql), QString::fromUtf8(c.postgres ? c.postgres : c.sqlite)) << c.entrada;
    }
}

// The same inputs must come back unchanged for SQL Server and Oracle, including the batches with
// GO and the empty string.
TEST(Adaptar, ServidorYOracleSinCambios) {
    for (const Caso& c : kCasos) {
        const QString entrada = QString::fromUtf8(c.entrada);
        EXPECT_EQ(adaptar(entrada, Motor::SqlServer), entrada);
        EXPECT_EQ(adaptar(entrada, Motor::Oracle), entrada);
    }
}
