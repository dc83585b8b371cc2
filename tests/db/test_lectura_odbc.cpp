// Rows read from PostgreSQL through ODBC in blocks of bound columns: every kind of value, nulls,
// values longer than their bound buffer, block boundaries and failures in the middle of a read.
#include "BaseNueva.h"
#include "TestEnv.h"
#include "db/Backend.h"
#include "db/Conexion.h"
#include "db/Errores.h"
#include "platform/Variante.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace rp::db;

namespace {

class LecturaOdbcPostgres : public ::testing::Test {
protected:
    std::unique_ptr<prueba::BaseNueva> base;
    Conexion cnn;

    void SetUp() override {
        RP_REQUIRE_PG();
        // One database per test: CTest runs the tests of this file in parallel.
        const QString nombre = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        base = prueba::crearBase(prueba::Motor::Postgres, QStringLiteral("lo_") + nombre.left(40).toLower());
        ASSERT_TRUE(base);
        base->sql("CREATE EXTENSION IF NOT EXISTS citext");
        cnn.Open(base->cadena());
        ASSERT_NE(cnn.backend(), nullptr);
    }
    Backend& b() { return *cnn.backend(); }
};

TEST_F(LecturaOdbcPostgres, EveryKindOfValueAndNullAcrossManyBlocks) {
    // 3,000 rows span several blocks.
    auto c = b().ejecutar(
        "SELECT g, (g * 1000000000::bigint) AS grande, (g % 300)::smallint AS chico, "
        "(g / 4.0)::numeric(18,2) AS importe, (g / 8.0)::numeric AS libre, g / 2.0::float8 AS real, "
        "(g % 2 = 0) AS par, DATE '2024-01-01' + g AS dia, TIMESTAMP '2024-01-01 10:20:30' + g * INTERVAL '1 minute' AS momento, "
        "TIME '08:00:00' + g * INTERVAL '1 second' AS hora, ('a' || g % 1000)::varchar(5) AS corto, "
        "('Código ' || g)::citext AS codigo, repeat('x', g % 50) AS texto, decode(lpad(to_hex(g), 8, '0'), 'hex') AS binario "
        "FROM generate_series(1, 3000) g ORDER BY g");
    ASSERT_TRUE(c);
    int n = 0;
    while (c->siguiente()) {
        ++n;
        const int g = n;
        ASSERT_EQ(c->valor(0).toLongLong(), g);
        EXPECT_EQ(c->valor(1).toLongLong(), g * 1000000000LL);
        EXPECT_EQ(c->valor(2).toLongLong(), g % 300);
        EXPECT_DOUBLE_EQ(c->valor(3).toDouble(), g / 4.0) << g;
        EXPECT_DOUBLE_EQ(c->valor(4).toDouble(), g / 8.0) << g;
        EXPECT_DOUBLE_EQ(c->valor(5).toDouble(), g / 2.0);
        EXPECT_EQ(c->valor(6).toBool(), g % 2 == 0);
        EXPECT_EQ(c->valor(7).toDate(), QDate(2024, 1, 1).addDays(g));
        EXPECT_EQ(c->valor(8).toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(10, 20, 30)).addSecs(60LL * g));
        EXPECT_EQ(c->valor(9).toTime(), QTime(8, 0).addSecs(g));
        EXPECT_EQ(c->valor(10).toString(), QStringLiteral("a%1").arg(g % 1000));
        EXPECT_EQ(c->valor(11).toString(), QStringLiteral("Código %1").arg(g));
        EXPECT_EQ(c->valor(12).toString(), QString(g % 50, QLatin1Char('x')));
        EXPECT_EQ(c->valor(13).toByteArray().toHex(), QByteArray::number(g, 16).rightJustified(8, '0'));
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(n, 3000);
    EXPECT_FALSE(c->siguiente());

    // Every 7th row all nulls, so nulls fall at every offset of a block, in bound and unbound columns.
    c = b().ejecutar(
        "SELECT CASE WHEN g % 7 <> 0 THEN g END, CASE WHEN g % 7 <> 0 THEN g / 4.0 END::numeric(18,2), "
        "CASE WHEN g % 7 <> 0 THEN DATE '2024-01-01' + g END, CASE WHEN g % 7 <> 0 THEN 'v' || g END::varchar(10), "
        "CASE WHEN g % 7 <> 0 THEN g % 2 = 0 END, CASE WHEN g % 7 <> 0 THEN repeat('y', 5000) END "
        "FROM generate_series(1, 1500) g ORDER BY g");
    ASSERT_TRUE(c);
    n = 0;
    while (c->siguiente()) {
        const int g = ++n;
        for (int i = 0; i < c->columnas(); ++i) {
            ASSERT_EQ(rp::esNulo(c->valor(i)), g % 7 == 0) << "row " << g << " column " << i;
        }
        if (g % 7 == 0) continue;
        EXPECT_EQ(c->valor(3).toString(), QStringLiteral("v%1").arg(g));
        EXPECT_EQ(c->valor(5).toString().size(), 5000);
    }
    EXPECT_EQ(n, 1500);
}

TEST_F(LecturaOdbcPostgres, ValuesLongerThanTheirBufferComeWhole) {
    // Declared widths the driver reports and values that overflow them, mixed with short ones in
    // the same block, so the long ones sit at every position of a block.
    base->sql("CREATE TABLE t (n integer, ci citext, v varchar(3), tx text)");
    base->sql("INSERT INTO t SELECT g, CASE WHEN g % 3 = 0 THEN repeat('Ñ', 700 + g) ELSE 'c' || g END, "
              "CASE WHEN g % 4 = 0 THEN '\U0001F600\U0001F600\U0001F600' ELSE 'ab' END, "
              "CASE WHEN g % 5 = 0 THEN repeat('larga ', 4000) ELSE 't' END FROM generate_series(1, 1200) g");
    auto c = b().ejecutar("SELECT n, ci, v, tx FROM t ORDER BY n");
    ASSERT_TRUE(c);
    int n = 0;
    while (c->siguiente()) {
        const int g = ++n;
        ASSERT_EQ(c->valor(0).toInt(), g);
        EXPECT_EQ(c->valor(1).toString(), g % 3 == 0 ? QString(700 + g, QChar(0xD1)) : QStringLiteral("c%1").arg(g)) << g;
        EXPECT_EQ(c->valor(2).toString(), g % 4 == 0 ? QStringLiteral("\U0001F600\U0001F600\U0001F600") : QStringLiteral("ab"));
        EXPECT_EQ(c->valor(3).toString(), g % 5 == 0 ? QStringLiteral("larga ").repeated(4000) : QStringLiteral("t"));
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(n, 1200);
    // The cursor's text for these long values stays the same when read again.
    c = b().ejecutar("SELECT ci FROM t WHERE n = 3");
    ASSERT_TRUE(c && c->siguiente());
    EXPECT_EQ(c->valor(0).toString(), QString(703, QChar(0xD1)));
    EXPECT_EQ(c->valor(0).toString(), QString(703, QChar(0xD1)));
}

TEST_F(LecturaOdbcPostgres, AFailureInTheMiddleOfTheRowsKeepsItsDiagnosticAndTheLink) {
    // The division fails on a row far past the first block of rows.
    std::vector<ErrorEntrada> errores;
    int leidas = 0;
    try {
        auto c = b().ejecutar("SELECT g, 1 / (25000 - g) FROM generate_series(1, 30000) g");
        while (c && c->siguiente()) ++leidas;
        FAIL() << "the read should fail";
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.numero(), num::ErrorComando);
        errores = b().errores();
    }
    ASSERT_FALSE(errores.empty());
    EXPECT_EQ(errores.front().estadoSql, "22012");
    EXPECT_LT(leidas, 25000);
    EXPECT_TRUE(b().vivo());
    auto c = b().ejecutar("SELECT 1");
    ASSERT_TRUE(c && c->siguiente());
    EXPECT_EQ(c->valor(0).toInt(), 1);
}

}  // namespace
