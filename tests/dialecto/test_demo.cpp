// Every statement the program issues, run through the connection (synonyms for a user who is not an
// administrator, then the engine's adapter) over the demo database, on SQLite and on PostgreSQL.
#include "TextoLegible.h"
#include "TestEnv.h"
#include "db/Conexion.h"
#include "db/Dialecto.h"
#include "db/Errores.h"
#include "db/Recordset.h"

#include "Demo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::db;

namespace {

// A statement is read as a query unless filas is -1, and primero is compared only when given.
struct Sentencia {
    const char* sql;
    int filas = -1;              // rows of a query: exact count; -2 at least one; -1 not a query
    const char* primero = nullptr;  // first value of the first row, trailing blanks cut
};

// The article code padded to 25 as the shortage record writes it is filled in from the data.
const Sentencia kSentencias[] = {
    // session settings, configuration and access log
    {"SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'CUENTACTRODIST'", 1, "1101"},
    {"SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'cuentactrodist'", 1, "1101"},
    {"SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA HASTA]'", 0},
    {"SELECT * FROM ta_configuracion with(nolock)  WHERE CLAVE = 'TimeOut'", 0},
    {"Select * from ta_usuarios  with(nolock)  where Nombre = 'VENDEDOR'", 1, "VENDEDOR"},
    {"SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) INNER "
     "JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'VENDEDOR ') AND (TA_MENU.Proceso "
     "LIKE '%rporvessa%')",
     1, "VENDEDOR"},
    {"BEGIN TRANSACTION \r\rINSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES "
     "('PC1','VENDEDOR','RPORVESSA','REPORTE DE FALTANTES DE MERCADERIA','13/12/26 01:30','vendedor')\r"},
    {"COMMIT TRANSACTION"},
    {"BEGIN TRANSACTION \r\rINSERT INTO Control_Acceso (Maquina) VALUES ('PC2')\r"},
    {"ROLLBACK TRANSACTION"},
    {"SELECT Maquina FROM Control_Acceso", 1, "PC1"},
    // look-ups of the session
    {"SELECT TOP 1  * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='vendedor'", 1},
    {"SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='DEMO' ", 1},
    {"SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE Administrador = 1", 1},
    {"SELECT TOP 1 * FROM Vt_pedidosreposicion with(nolock)  WHERE Fecha >= #01/01/2000# ", 1},
    {"SELECT * FROM ta_usuarios with(nolock)   WHERE nombre ='DEMO'", 1},
    {"SELECT MAX(IDARTICULO) AS MAYOR FROM V_MA_ARTICULOS", 1},
    {"SELECT MAX(IDARTICULO) AS MAYOR FROM V_MA_ARTICULOS WHERE  substring(ltrim(idarticulo),1,1)<>'0'", 1},
    {"SELECT MIN(RENGLON) AS MENOR FROM Vt_pedidosreposicion  with(nolock) ", 1, "1"},
    {"SELECT MAX(IDPEDIDO) AS MAYOR FROM Vt_pedidosreposicion WHERE IDPEDIDO > 0", 1},
    {"select  top 1 * from AUX_ERR  with(nolock) ", 0},
    {"ALTER TABLE dbo.TA_CPTE ADD IMPORTE money Not Null  CONSTRAINT DF_TA_CPTE_IMPORTE DEFAULT (0)"},
    {"ALTER TABLE dbo.TA_CPTE ADD NOTA nvarchar(40) Null "},
    {"SELECT TOP 1 * FROM V_TA_CPTE with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='pr'", 1, "PR"},
    // report window and run
    {"SELECT * FROM V_TA_UNIDADNEGOCIO ORDER BY CODIGO", 20, "   1"},
    {"SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = 'RP_Orvessa_Resumido'", 0},
    {"SELECT TOP 1 * FROM Vt_orvessa", 1},
    // lookups
    {"SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
     "DESCRIPCION",
     -2},
    {"SELECT TOP 5 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock)  ORDER BY Descripcion", 5},
    {"select top 1 * from V_TA_RUBROS", 1},
    {"SELECT TOP 1000 IDRUBRO,DESCRIPCION FROM V_TA_RUBROS ORDER BY DESCRIPCION", -2},
    {"SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  where DESCRIPCION like '%A%' ORDER BY "
     "DESCRIPCION ",
     -2},
    {"select DESCRIPCION,CODIGO from V_TA_UNIDADNEGOCIO ", 20},
    {"SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA", -2},
    {"SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS  where Descripcion like '%a%' ORDER BY IDFAMILIA", -2},
    {"SELECT     TOP 100 PERCENT IdFamilia, Descripcion, (SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a   "
     "Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia))))  ORDER "
     "BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia",
     -2},
    {"SELECT * FROM SS_MA_CUENTAS WHERE CODIGO > ''", -2},
    {"INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values('13/12/2026 01:30:00','"
     "                       1','ARTICULO 1','VENDEDOR')"},
    {"SELECT IdArticulo FROM V_MV_FALTANTES", 1, "                       1"},
    // form templates
    {"INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES "
     "('frmRp_Orvessa@frmRp_Orvessa@General','VENDEDOR','TextBox','txtfields','Text','FECHA_DESDE','01/05/2024')"},
    {"SELECT * FROM TA_CONFIG_FORM  with(nolock)  WHERE FORMULARIO = 'frmRp_Orvessa@frmRp_Orvessa@General' AND USUARIO "
     "= 'VENDEDOR' AND TIPOOBJETO = 'TextBox' AND NOMBRE='txtfields' AND DATAFIELD='FECHA_DESDE' AND "
     "PROPIEDAD='Text' order by id",
     1},
    {"select formulario from ta_config_form where formulario like '%@frmRp_Orvessa@%' group by formulario", 1,
     "frmRp_Orvessa@frmRp_Orvessa@General"},
    {"DELETE TA_CONFIG_FORM WHERE FORMULARIO = 'frmRp_Orvessa@frmRp_Orvessa@General' AND USUARIO= 'VENDEDOR' and Nombre "
     "= 'txtfields'"},
    {"Delete ta_config_form where formulario = 'frmRp_Orvessa@frmRp_Orvessa@General'"},
    {"SELECT * FROM TA_CONFIG_FORM", 0},
};

// Runs every statement in order over one connection, and the order matters because later checks
// see earlier effects. The committed Control_Acceso insert is the one row read back, as PC1, while
// the rolled-back PC2 is gone. The TA_CONFIG_FORM row is inserted, found, then deleted twice over,
// leaving 0 rows for the last query.
void recorrer(Conexion& c) {
    for (const Sentencia& s : kSentencias) {
        // The session's own order: synonyms for this user, then the connection adapts to its engine.
        const QString sql = dialecto::sinonimos(QString::fromUtf8(s.sql), false, false, QStringLiteral("rporvessa"));
        try {
            // Statements with filas -1 are only executed; a failure still reaches the catch below.
            if (s.filas == -1) {
                c.Execute(sql);
                continue;
            }
            Recordset rs;
            rs.Open(sql, c);
            int n = 0;
            QString primero;
            // n counts every row read, while only the first field of the first row is kept.
            for (; !rs.EOF_(); rs.MoveNext(), ++n)
                if (n == 0) primero = rs.Fields(0).toString();
            rs.Close();
            // -2 marks look-ups whose count depends on the demo data, so any row at all passes.
            if (s.filas == -2) {
                EXPECT_GT(n, 0) << s.sql;
            } else {
                EXPECT_EQ(n, s.filas) << s.sql;
            }
            while (primero.endsWith(u' ')) primero.chop(1);
            if (s.primero) {
                EXPECT_EQ(primero, QString::fromUtf8(s.primero)) << s.sql;
            }
        } catch (const ErrorSistema& e) {
            // A failure is recorded with the statement as written, the text adapted again for this
            // engine, and the engine's message. The loop then goes on, so one run reports every
            // failing statement.
            ADD_FAILURE() << s.sql << "\nadapted: " << dialecto::adaptar(sql, c.motor()).toStdString() << "\n"
                          << e.what();
        }
    }
}

}  // namespace

TEST(Demo, TodasLasSentenciasEnSqlite) {
    // The minimal demo as a SQLite file is opened through Server=SQLITE with its full path as
    // Database, which resolution keeps as given.
    const QString archivo = prueba::demoSqlite(prueba::TamanoDemo::Minima).archivo;
    Conexion c;
    c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=u;Pwd=p;").arg(archivo));
    // ASSERT_EQ stops the test before any statement runs on an unexpected engine.
    ASSERT_EQ(c.motor(), Motor::Sqlite);
    recorrer(c);
}

TEST(Demo, TodasLasSentenciasEnPostgres) {
    RP_REQUIRE_PG();
    Conexion c;
    // The PostgreSQL demo is reached through its ODBC text, and the same list must give the same
    // counts and first values as on SQLite.
    c.Open(prueba::demoPostgres(prueba::TamanoDemo::Minima)->odbc);
    ASSERT_EQ(c.motor(), Motor::PostgreSql);
    recorrer(c);
}
