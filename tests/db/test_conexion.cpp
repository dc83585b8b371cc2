// Connections and recordsets on both engines: open/close states, reading, writing, failures, batches.
#include "BaseNueva.h"
#include "TestEnv.h"
#include "db/Backend.h"
#include "db/Conexion.h"
#include "db/Recordset.h"
#include "platform/Variante.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace rp::db;

namespace {

// For each test this builds a database named cx_<test name>, in lower case with '/' replaced by
// '_', because parameterised names contain '/'. It holds three parent rows, one with a NULL corto
// and one with an apostrophe in its name, plus a child table whose foreign key points at padre;
// cnn is opened on it.
class ConexionMotores : public ::testing::TestWithParam<prueba::Motor> {
protected:
    std::unique_ptr<prueba::BaseNueva> base;
    Conexion cnn;

    void SetUp() override {
        if (GetParam() == prueba::Motor::Postgres) RP_REQUIRE_PG();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QString nombre = QString("cx_%1").arg(info->name()).toLower();
        nombre.replace('/', '_');
        base = prueba::crearBase(GetParam(), nombre);
        // crear returns nullptr when there is no server, and this ASSERT stops SetUp before base
        // is used.
        ASSERT_TRUE(base);
        base->sql("CREATE TABLE padre (id INTEGER PRIMARY KEY, nombre VARCHAR(20) NOT NULL UNIQUE, corto VARCHAR(3))");
        base->sql("CREATE TABLE hijo (id INTEGER PRIMARY KEY, padre INTEGER REFERENCES padre(id))");
        base->sql("INSERT INTO padre (id, nombre, corto) VALUES (1, 'Uno', NULL), (2, 'Dos', 'ab'), (3, 'O''Brien', 'x')");
        cnn.Open(base->cadena());
    }

    long contar(const QString& tabla) {
        // The alias N is read back as "n", which relies on field lookup ignoring case.
        auto rs = cnn.Execute("SELECT COUNT(*) AS N FROM " + tabla);
        return long(rs->Fields("n").toLongLong());
    }
};

TEST_P(ConexionMotores, OpenAndCloseFollowTheirStates) {
    EXPECT_TRUE(cnn.abierta());
    EXPECT_EQ(cnn.motor(), GetParam() == prueba::Motor::Sqlite ? rp::db::Motor::Sqlite : rp::db::Motor::PostgreSql);
    struct Caso {
        const char* nombre;
        std::function<void()> accion;
        int32_t numero;
    };
    Recordset rs;
    // Order matters: after the first case the connection is still open, the second case's repeated
    // Close throws, and the last two cases then run on a closed connection.
    const std::vector<Caso> casos = {
        {"open an open connection", [&] { cnn.Open(base->cadena()); }, num::YaAbierta},
        {"close then close again", [&] { cnn.Close(); cnn.Close(); }, num::YaCerrada},
        {"execute on a closed connection", [&] { cnn.Execute("SELECT 1"); }, num::ConexionInvalida},
        {"recordset on a closed connection", [&] { rs.Open("SELECT 1", cnn); }, num::ConexionInvalida},
    };
    for (const auto& c : casos) {
        try {
            c.accion();
            ADD_FAILURE() << c.nombre << ": no error";
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.numero(), c.numero) << c.nombre;
        }
    }
    // A recordset whose Open failed stays in state 0, closed.
    EXPECT_EQ(rs.State(), 0);
}

TEST_P(ConexionMotores, RecordsetReadsRowsByNameIgnoringCase) {
    Recordset rs;
    rs.Open("SELECT id, nombre, corto FROM padre ORDER BY id", cnn);
    ASSERT_EQ(rs.State(), 1);
    EXPECT_FALSE(rs.BOF());
    ASSERT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.Fields("NOMBRE").toString(), "Uno");
    EXPECT_TRUE(rp::esNulo(rs.Fields("Corto")));
    EXPECT_EQ(rs.Fields("ID").toLongLong(), 1);
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("nombre").toString(), "O'Brien");
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
    // Reading a field at EOF throws instead of returning a value.
    EXPECT_THROW(rs.Fields("nombre"), ErrorSistema);
    rs.MoveFirst();
    // Indexes are zero-based, so 1 is the nombre column.
    EXPECT_EQ(rs.Fields(1).toString(), "Uno");
    try {
        rs.Fields("no_existe");
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.numero(), 3265);
    }
    rs.Close();
    EXPECT_EQ(rs.State(), 0);

    // A query with no rows leaves BOF and EOF both true.
    Recordset vacio;
    vacio.Open("SELECT id FROM padre WHERE id = 99", cnn);
    EXPECT_TRUE(vacio.BOF());
    EXPECT_TRUE(vacio.EOF_());
}

TEST_P(ConexionMotores, FailuresMapOntoTheNumbersTheProgramTests) {
    struct Caso {
        const char* sql;
        int32_t numero;
        int32_t nativo;
        const char* estadoPg;
    };
    // The first two cases break the UNIQUE constraint on nombre and the primary key respectively,
    // yet both map to the same numbers; the estadoPg column is checked only on PostgreSQL.
    const std::vector<Caso> casos = {
        {"INSERT INTO padre (id, nombre) VALUES (9, 'Uno')", num::Integridad, nativo::ClaveDuplicada, "23505"},
        {"INSERT INTO padre (id, nombre) VALUES (1, 'Otro')", num::Integridad, nativo::ClaveDuplicada, "23505"},
        {"INSERT INTO hijo (id, padre) VALUES (1, 77)", num::Integridad, nativo::Referencia, "23503"},
        {"SELECT * FROM no_existe", num::ObjetoFaltante, nativo::ObjetoInvalido, "42P01"},
        {"SELEC id FROM padre", num::ErrorComando, nativo::Sintaxis, "42601"},
    };
    for (const auto& c : casos) {
        try {
            cnn.Execute(c.sql);
            ADD_FAILURE() << c.sql << ": no error";
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.numero(), c.numero) << c.sql;
            ASSERT_FALSE(cnn.errores().empty()) << c.sql;
            EXPECT_EQ(cnn.errores().front().numero, c.numero) << c.sql;
            EXPECT_EQ(cnn.errores().front().nativo, c.nativo) << c.sql;
            EXPECT_FALSE(cnn.errores().front().descripcion.isEmpty());
            if (GetParam() == prueba::Motor::Postgres) {
                EXPECT_EQ(cnn.errores().front().estadoSql, c.estadoPg) << c.sql;
            }
        }
    }
    if (GetParam() == prueba::Motor::Postgres) {  // the embedded engine does not limit text lengths
        try {
            cnn.Execute("UPDATE padre SET corto = 'abcdef' WHERE id = 1");
            ADD_FAILURE();
        } catch (const ErrorSistema& e) {
            EXPECT_EQ(e.numero(), num::Integridad);
            EXPECT_EQ(cnn.errores().front().nativo, nativo::Truncamiento);
            EXPECT_EQ(cnn.errores().front().estadoSql, "22001");
        }
    }
    // Every failing statement left the table untouched, so padre still holds its 3 rows.
    EXPECT_EQ(contar("padre"), 3);
}

TEST_P(ConexionMotores, TransactionBatchesCommitOrRollBack) {
    long cuenta = -1;
    // All 3 rows count as changed even though their values stay the same.
    cnn.Execute("UPDATE padre SET corto = corto", &cuenta);
    EXPECT_EQ(cuenta, 3);
    cnn.Execute("CREATE TABLE otra (a INTEGER)", &cuenta);
    EXPECT_EQ(cuenta, 0);  // a statement that changes no rows counts none

    // Statements are separated by '\r' and the empty piece between the two '\r's is skipped; the
    // batch's count is 1 insert + 1 update = 2 rows. The transaction stays open after Execute
    // returns, until a later ROLLBACK or COMMIT ends it.
    const QString lote = "BEGIN TRANSACTION \r\rINSERT INTO padre (id, nombre) VALUES (10, 'Diez')\r"
                         "UPDATE padre SET corto = 'zz' WHERE id = 1\r";
    long filas = 0;
    cnn.Execute(lote, &filas);
    EXPECT_EQ(filas, 2);
    cnn.Execute("ROLLBACK TRANSACTION");
    EXPECT_EQ(contar("padre"), 3);

    cnn.Execute(lote);
    cnn.Execute("COMMIT TRANSACTION");
    EXPECT_EQ(contar("padre"), 4);

    // A failing statement stops the batch; the caller rolls back and nothing stays.
    EXPECT_THROW(cnn.Execute("BEGIN TRANSACTION \r\rINSERT INTO padre (id, nombre) VALUES (11, 'Once')\r"
                             "INSERT INTO padre (id, nombre) VALUES (12, 'Uno')\r"),
                 ErrorSistema);
    // The second insert of this batch repeats the name 'Uno', so the duplicate-key error stops the
    // batch there.
    EXPECT_EQ(cnn.errores().front().nativo, nativo::ClaveDuplicada);
    cnn.Execute("ROLLBACK TRANSACTION");
    EXPECT_EQ(contar("padre"), 4);

    // The short forms end the transaction too; later statements are committed on their own.
    cnn.Execute("begin tran\rINSERT INTO padre (id, nombre) VALUES (13, 'Trece')\r");
    // The short forms "begin tran" and "commit" open and close a transaction just as the long
    // forms do.
    cnn.Execute("commit");
    cnn.Execute("INSERT INTO padre (id, nombre) VALUES (14, 'Catorce')");
    // A separate connection counts 4 + 13 + 14 = 6 rows, which shows that row 13 was committed and
    // that row 14 was saved on its own outside any transaction.
    Conexion otra;
    otra.Open(base->cadena());
    auto rs = otra.Execute("SELECT COUNT(*) AS n FROM padre");
    EXPECT_EQ(rs->Fields("n").toLongLong(), 6);
}

TEST_P(ConexionMotores, RecordsetAddsAndChangesRowsOfOneTable) {
    Recordset rs;
    // Opened dynamic and optimistic, the recordset can be written; setField alone starts the edit.
    rs.Open("SELECT * FROM padre WHERE id = 2", cnn, adOpenDynamic, adLockOptimistic);
    rs.setField("corto", "cd");
    EXPECT_TRUE(rs.editando());
    rs.Update();
    rs.AddNew();
    rs.setField("ID", 20);
    rs.setField("nombre", "Veinte");
    // After the insert is saved, the recordset stays positioned on the new row 20.
    rs.Update();
    EXPECT_EQ(rs.Fields("nombre").toString(), "Veinte");
    rs.AddNew();
    rs.setField("id", 21);
    rs.CancelUpdate();
    rs.Close();

    auto r = cnn.Execute("SELECT corto FROM padre WHERE id = 2");
    EXPECT_EQ(r->Fields("corto").toString(), "cd");
    // 3 original rows + row 20 = 4; CancelUpdate dropped row 21.
    EXPECT_EQ(contar("padre"), 4);

    Recordset lectura;
    lectura.Open("SELECT * FROM padre", cnn);
    try {
        // A recordset opened with the default options cannot add rows.
        lectura.AddNew();
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.numero(), 3251);
    }
    // A failed save keeps the edit pending: closing is refused until it is cancelled.
    Recordset rs2;
    rs2.Open("SELECT * FROM padre", cnn, adOpenDynamic, adLockOptimistic);
    rs2.AddNew();
    // Id 1 already exists, so the save fails on the primary key.
    rs2.setField("id", 1);
    rs2.setField("nombre", "Repetido");
    EXPECT_THROW(rs2.Update(), ErrorSistema);
    try {
        rs2.Close();
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.numero(), num::EstadoNoPermitido);
    }
    rs2.CancelUpdate();
    rs2.Close();
}

TEST_P(ConexionMotores, ParametersBindOutsideTextAsValues) {
    auto c = cnn.abrirCursor("SELECT id FROM padre WHERE nombre = ?", {QString("O'Brien")});
    ASSERT_TRUE(c && c->siguiente());
    EXPECT_EQ(c->valor(0).toLongLong(), 3);
    // The quote inside the parameter is compared as plain text, so no row matches.
    auto d = cnn.abrirCursor("SELECT id FROM padre WHERE nombre = ?", {QString("x' OR '1'='1")});
    EXPECT_FALSE(d && d->siguiente());
    // Accented letters travel both ways, in statement texts and in parameters.
    cnn.Execute(QString::fromUtf8("INSERT INTO padre (id, nombre) VALUES (30, 'Año ñandú')"));
    auto e = cnn.abrirCursor("SELECT nombre FROM padre WHERE nombre = ?", {QString::fromUtf8("Año ñandú")});
    ASSERT_TRUE(e && e->siguiente());
    EXPECT_EQ(e->valor(0).toString(), QString::fromUtf8("Año ñandú"));
    // NUMERIC reads back as a double, and a NULL NUMERIC reads back as null rather than 0.
    auto f = cnn.abrirCursor("SELECT CAST(12.5 AS NUMERIC(10,2)) AS n, CAST(NULL AS NUMERIC(10,2)) AS m");
    ASSERT_TRUE(f && f->siguiente());
    EXPECT_DOUBLE_EQ(f->valor(0).toDouble(), 12.5);
    EXPECT_TRUE(rp::esNulo(f->valor(1)));
}

TEST_P(ConexionMotores, DatesReadAsDatesAndBindAsDates) {
    const bool pg = GetParam() == prueba::Motor::Postgres;
    // PostgreSQL has no DATETIME type, so its side uses TIMESTAMP(0), which keeps whole seconds.
    cnn.Execute(QString("CREATE TABLE fechas (id INTEGER, d DATE, t %1)").arg(pg ? "TIMESTAMP(0)" : "DATETIME"));
    cnn.Execute("INSERT INTO fechas VALUES (1, '2026-12-13', '2026-12-13 10:20:30'), (2, '2025-01-31', NULL)");
    cnn.Execute("CREATE VIEW v_fechas AS SELECT id, d, t FROM fechas");
    Recordset rs;
    rs.Open("SELECT d, t FROM v_fechas ORDER BY id", cnn);
    EXPECT_EQ(rs.Fields("d").toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(rs.Fields("t").toDateTime(), QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30)));
    // The value read through the view is typed as a date, not as text.
    EXPECT_TRUE(rs.Fields("d").typeId() == QMetaType::QDate);
    rs.MoveNext();
    EXPECT_TRUE(rp::esNulo(rs.Fields("t")));
    // QDate parameters bind as dates: only row 1, dated 2026-12-13, falls in 2026, while row 2 is
    // in 2025.
    auto c = cnn.abrirCursor("SELECT id FROM fechas WHERE d >= ? AND d <= ? ORDER BY id", {QDate(2026, 1, 1), QDate(2026, 12, 31)});
    ASSERT_TRUE(c && c->siguiente());
    EXPECT_EQ(c->valor(0).toInt(), 1);
    EXPECT_FALSE(c->siguiente());
}

RP_EN_AMBOS_MOTORES(ConexionMotores);

// A missing file fails with the general failure number, is not created, and the password does not
// appear in the error text.
TEST(ConexionEmbebida, MissingDatabaseFailsAndCreatesNothing) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("falta.db");
    Conexion cnn;
    try {
        cnn.Open("PROVIDER=SQLOLEDB;Server=SQLITE;Database =" + archivo + ";UId=u;Pwd=secreto;");
        ADD_FAILURE();
    } catch (const ErrorSistema& e) {
        EXPECT_EQ(e.numero(), num::FalloGeneral);
    }
    EXPECT_FALSE(cnn.abierta());
    EXPECT_FALSE(QFileInfo::exists(archivo));
    ASSERT_FALSE(cnn.errores().empty());
    EXPECT_FALSE(cnn.errores().front().descripcion.contains("secreto"));
}

TEST(ConexionEmbebida, CorruptFileFailsWithAMessage) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath("roto.db");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' cannot be read as a database, so Open throws, the connection stays closed,
    // and an error is recorded.
    f.write(QByteArray(4096, 'x'));
    f.close();
    Conexion cnn;
    EXPECT_THROW(cnn.Open("DSN=" + archivo), ErrorSistema);
    EXPECT_FALSE(cnn.abierta());
    EXPECT_FALSE(cnn.errores().empty());
}

}  // namespace
