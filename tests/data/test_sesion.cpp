// The demo database read through the program's own connection class, on both engines.
#include "Demo.h"
#include "Motor.h"
#include "TestEnv.h"
#include "db/Conexion.h"
#include "db/Recordset.h"

#include <QDate>
#include <QFileInfo>
#include <gtest/gtest.h>

using prueba::Motor;
using prueba::TamanoDemo;

namespace {

// Test fixture run once per engine: SetUp opens cn on the full demo database, on SQLite through a
// DSN text with the DEMO user and the password demo, and on PostgreSQL through the demo server's
// ODBC text, which needs the run's server.
class DemoSesion : public ::testing::TestWithParam<Motor> {
protected:
    bool esSqlite() const { return GetParam() == Motor::Sqlite; }
    void SetUp() override {
        if (esSqlite()) {
            cn.Open("DSN=" + prueba::demoSqlite(TamanoDemo::Completa).archivo + "; UID=DEMO; PWD=demo");
        } else {
            RP_REQUIRE_PG();
            cn.Open(prueba::demoPostgres(TamanoDemo::Completa)->odbc);
        }
    }
    rp::db::Conexion cn;
};

RP_EN_AMBOS_MOTORES(DemoSesion);

// Types and values as the report engine receives them from the summary view.
TEST_P(DemoSesion, LeeLaVistaResumidaConSusTipos) {
    rp::db::Recordset rs;
    rs.Open("SELECT Fecha, IdComprobante, UNEGOCIO, IDARTICULO, CANTIDADPEDIDA, FALTANTE, PORCENTAJEFALTANTE "
            "FROM Vt_pedidosreposicion WHERE IDPEDIDO = 1 AND RENGLON = 1",
            cn);
    ASSERT_FALSE(rs.EOF_());
    // In the demo data the first line of order 1 is dated 2024-01-01.
    EXPECT_EQ(rs.Fields("Fecha").toDate(), QDate(2024, 1, 1));
    // A date kind of ADO: 7 (date), 133 (ODBC date) or 135 (timestamp).
    EXPECT_TRUE(rs.fieldType(0) == 7 || rs.fieldType(0) == 133 || rs.fieldType(0) == 135) << rs.fieldType(0);
    // The text columns come back padded to their full widths of 13, 4 and 25 characters, as the
    // report engine expects.
    EXPECT_EQ(rs.Fields("IdComprobante").toString().size(), 13);
    EXPECT_EQ(rs.Fields("UNEGOCIO").toString().size(), 4);
    EXPECT_EQ(rs.Fields("IDARTICULO").toString().size(), 25);
    EXPECT_GT(rs.Fields("CANTIDADPEDIDA").toDouble(), 0.0);
    EXPECT_TRUE(rs.Fields("PORCENTAJEFALTANTE").canConvert<double>());
}

TEST_P(DemoSesion, ComparaComoElServidorDeLaSuite) {
    rp::db::Recordset rs;
    // The lower-case name with a trailing blank still finds the stored row 'DEMO', so the
    // comparison ignores both case and trailing blanks.
    rs.Open("SELECT Nombre, Administrador, UNegocio FROM ta_usuarios WHERE Nombre = 'demo '", cn);
    ASSERT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.Fields("Nombre").toString(), "DEMO");
    EXPECT_EQ(rs.Fields("Administrador").toInt(), 1);
    // The business-unit value comes back right-aligned in four characters.
    EXPECT_EQ(rs.Fields("UNegocio").toString(), "   1");
}

}  // namespace
