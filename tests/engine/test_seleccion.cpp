// Selection formulas on SQLite and PostgreSQL: bound parameters (quotes filter exactly, injection text
// never changes the statement), the columns' kinds, the order of texts; the SQLite text collation.
#include "Demo.h"
#include "Entorno.h"
#include "Motor.h"
#include "db/BackendOdbc.h"
#include "db/BackendSqlite.h"
#include "TestEnv.h"
#include "engine/MotorReporte.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::engine;

namespace {

// Layout written to comillas.rpt: one detail line printing NOMBRE, with rows sorted by ascending
// ID. Because of that sort, each expected list below is in insertion (ID) order, e.g. O'Brien (1),
// OBrien (2), Otro (5).
const char* kLayout =
    "RPT 1\n"
    "[datos]\n"
    "vista = PRUEBA_COMILLAS\n"
    "orden = +{PRUEBA_COMILLAS.ID}\n"
    "[seccion detalle]\n"
    "alto = 4\n"
    "campo 0 0 80 4 {PRUEBA_COMILLAS.NOMBRE}\n";

// Inserted with IDs 1 to 5 in this order. The third and fourth names hold SQL-looking text, so a
// literal that leaked into the statement would change which rows come back or damage the table.
const char* kNombres[] = {"O'Brien", "OBrien", "x' OR '1'='1", "nadie'; DROP TABLE PRUEBA_COMILLAS; --", "Otro"};

// Opens the medium demo SQLite file; both the fixture and the collation test use it.
std::unique_ptr<rp::db::Backend> demoSqlite() {
    return std::make_unique<rp::db::BackendSqlite>(prueba::demoSqlite(prueba::TamanoDemo::Mediana).archivo);
}

// Each test runs once per prueba::Motor value; RP_EN_AMBOS_MOTORES below instantiates the suite.
class Seleccion : public ::testing::TestWithParam<prueba::Motor> {
protected:
    // The table is rebuilt before every test, so a test that deletes or replaces rows leaves
    // nothing behind for the next one. ACTIVO stays null in the default rows.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (GetParam() == prueba::Motor::Postgres) {
            RP_REQUIRE_PG();
            backend_ = std::make_unique<rp::db::BackendOdbc>(prueba::demoPostgres(prueba::TamanoDemo::Mediana)->odbc,
                                                             rp::db::Motor::PostgreSql);
        } else {
            backend_ = demoSqlite();
        }
        // The demo database outlives a test run, and CREATE TABLE without IF NOT EXISTS would fail
        // if a previous run left the table there.
        backend_->ejecutar(QStringLiteral("DROP TABLE IF EXISTS PRUEBA_COMILLAS"));
        backend_->ejecutar(QStringLiteral("CREATE TABLE PRUEBA_COMILLAS (ID INTEGER, NOMBRE VARCHAR(60), ACTIVO SMALLINT)"));
        // Pre-incremented in the insert, so the first name gets ID 1.
        int id = 0;
        for (const char* n : kNombres)
            backend_->ejecutar(QStringLiteral("INSERT INTO PRUEBA_COMILLAS (ID, NOMBRE) VALUES (?, ?)"), {++id, QString::fromUtf8(n)});
        // The layout is stored in the temporary directory, and correr reloads it from this path on
        // every run.
        QFile f(dir_.filePath(QStringLiteral("comillas.rpt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLayout);
    }

    // Runs the layout with a selection formula (and a sort field); returns the names printed and the statement.
    QStringList correr(const QString& seleccion, QString* sql = nullptr, const QString& orden = {}) {
        // A fresh engine per call, so the selection and sort of one run never carry into the next.
        MotorReporte m;
        m.setArchivoInforme(dir_.filePath(QStringLiteral("comillas.rpt")));
        m.setFormulaSeleccion(seleccion);
        m.setCampoOrden(0, orden);
        auto e = m.preparar(*backend_, false);
        QStringList nombres;
        // The receiver must be set before completar(); it keeps column 0 of each row as text,
        // which the layout makes NOMBRE.
        e->setReceptorFilas([&](const std::vector<QVariant>& v) { nombres << v.at(0).toString(); });
        e->completar();
        // Read after completar(), so it holds the statement that actually ran.
        if (sql) *sql = e->consulta().sql;
        return nombres;
    }

    // Deleted with its contents when the fixture is destroyed, since QTemporaryDir removes itself
    // by default.
    QTemporaryDir dir_;
    std::unique_ptr<rp::db::Backend> backend_;
};

}  // namespace

TEST_P(Seleccion, QuotesInsideLiteralsFilterExactly) {
    struct Caso {
        QString formula;
        QStringList esperados;
    };
    // Quotes are doubled inside single-quoted literals, or left alone inside a double-quoted one.
    // 'O''*' means O followed by a quote and then anything, so OBrien is left out. The range
    // 'O'..'OZ' keeps O'Brien, OBrien and Otro; "nadie..." sorts below 'O' and "x'..." above 'OZ'.
    const Caso casos[] = {
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 'O''Brien'"), {QStringLiteral("O'Brien")}},
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = \"O'Brien\""), {QStringLiteral("O'Brien")}},
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 'x'' OR ''1''=''1'"), {QStringLiteral("x' OR '1'='1")}},
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 'nadie''; DROP TABLE PRUEBA_COMILLAS; --'"),
         {QStringLiteral("nadie'; DROP TABLE PRUEBA_COMILLAS; --")}},
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} like 'O''*'"), {QStringLiteral("O'Brien")}},
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} >= 'O'  AND {PRUEBA_COMILLAS.NOMBRE} <= 'OZ' "),
         {QStringLiteral("O'Brien"), QStringLiteral("OBrien"), QStringLiteral("Otro")}},
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 'sin coincidencia'"), {}},
    };
    for (const auto& c : casos) {
        // Labels any failure with the formula that produced it.
        SCOPED_TRACE(c.formula.toStdString());
        EXPECT_EQ(correr(c.formula), c.esperados);
    }
    // Nothing was dropped on the way.
    EXPECT_EQ(correr(QString()).size(), qsizetype(std::size(kNombres)));
}

// If the literal went to the database as a bound parameter, a harmless literal and an injection
// literal yield the same statement text, with a ? where the value goes.
TEST_P(Seleccion, LiteralTextNeverReachesTheStatement) {
    QString normal, ataque;
    correr(QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 'Otro'"), &normal);
    correr(QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 'x'' OR ''1''=''1'"), &ataque);
    EXPECT_EQ(normal, ataque);
    EXPECT_FALSE(ataque.contains(QLatin1String("OR '1'")));
    EXPECT_TRUE(ataque.contains(QLatin1Char('?'))) << ataque.toStdString();
}

// A selection that gives no true/false, or compares values that cannot be compared, fails the run
// with a message naming the selection: never an empty report, never a server error about operators.
TEST_P(Seleccion, SelectionOfTheWrongKindIsAClearError) {
    // Each formula either gives no true/false (a number, a concatenation) or compares NOMBRE, none
    // of whose stored names reads as a number, with a number.
    const QString formulas[] = {
        QStringLiteral("{PRUEBA_COMILLAS.ID}"),
        QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} + 'x'"),
        QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 5"),
        QStringLiteral("{PRUEBA_COMILLAS.ID} > 0 and {PRUEBA_COMILLAS.NOMBRE} >= 1"),
    };
    for (const auto& f : formulas) {
        SCOPED_TRACE(f.toStdString());
        try {
            correr(f);
            // Reached only if correr returned normally, which would mean the bad selection went
            // unnoticed.
            ADD_FAILURE() << "the run did not fail";
        } catch (const rp::db::ErrorSistema& e) {
            EXPECT_TRUE(e.descripcion().contains(QStringLiteral("fórmula de selección"))) << e.descripcion().toStdString();
        }
    }
    // The same columns against values of their own kind still filter in the database.
    QString sql;
    // ID 5 is "Otro", and 'otro' still matches because text comparison ignores letter case. The
    // WHERE in the statement shows the filter was applied in the database rather than row by row.
    EXPECT_EQ(correr(QStringLiteral("{PRUEBA_COMILLAS.ID} = 5 and {PRUEBA_COMILLAS.NOMBRE} = 'otro'"), &sql),
              QStringList{QStringLiteral("Otro")});
    EXPECT_TRUE(sql.contains(QLatin1String(" WHERE "))) << sql.toStdString();
}

// A number against a text column (codes held as text) compares as numbers, row by row, on every engine.
TEST_P(Seleccion, NumberAgainstTextColumnComparesAsNumbers) {
    // Replaces the names with numeric-looking texts that have leading blanks, trailing blanks or
    // leading zeros.
    backend_->ejecutar(QStringLiteral("DELETE FROM PRUEBA_COMILLAS"));
    int id = 0;
    for (const char* n : {" 5", "05", "10", "9 ", "50"}) {
        ++id;
        // ACTIVO = id % 2 gives 1, 0, 1, 0, 1 for IDs 1 to 5.
        backend_->ejecutar(QStringLiteral("INSERT INTO PRUEBA_COMILLAS (ID, NOMBRE, ACTIVO) VALUES (?, ?, ?)"),
                           {id, QString::fromUtf8(n), id % 2});
    }
    struct Caso {
        QString formula;
        QStringList esperados;
    };
    // Traced: = 5 matches " 5" and "05". > 8 matches 10, "9 " and 50. ID = '3' matches "10". ID >=
    // '4' and <> 9 keeps only "50". ACTIVO = 1 picks IDs 1, 3 and 5, and > 5 drops " 5".
    const Caso casos[] = {
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 5"), {" 5", "05"}},
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} > 8"), {"10", "9 ", "50"}},
        {QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} in [9, 50] or {PRUEBA_COMILLAS.ID} = 1"), {" 5", "9 ", "50"}},
        {QStringLiteral("{PRUEBA_COMILLAS.ID} = '3'"), {"10"}},
        {QStringLiteral("{PRUEBA_COMILLAS.ID} >= '4' and {PRUEBA_COMILLAS.NOMBRE} <> 9"), {"50"}},
        // A flag held as a small integer compares with 0/1 as before.
        {QStringLiteral("{PRUEBA_COMILLAS.ACTIVO} = 1 and {PRUEBA_COMILLAS.NOMBRE} > 5"), {"10", "50"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formula.toStdString());
        EXPECT_EQ(correr(c.formula), c.esperados);
    }
}

// Texts sort as the formulas compare them: letter case and trailing blanks ignored.
TEST_P(Seleccion, TextSortIgnoresLetterCase) {
    backend_->ejecutar(QStringLiteral("DELETE FROM PRUEBA_COMILLAS"));
    int id = 0;
    for (const char* n : {"beta", "Alfa ", "GAMMA", "alfa", "Delta", "BETA"})
        backend_->ejecutar(QStringLiteral("INSERT INTO PRUEBA_COMILLAS (ID, NOMBRE) VALUES (?, ?)"), {++id, QString::fromUtf8(n)});
    // No selection; the sort field is NOMBRE ascending.
    const QStringList nombres = correr(QString(), nullptr, QStringLiteral("+{PRUEBA_COMILLAS.NOMBRE}"));
    QStringList claves;
    // Keys are trimmed and lower-cased because the order among equal keys, such as "Alfa " and
    // "alfa", is not fixed; only the order of the keys is checked.
    for (const QString& n : nombres) claves << n.trimmed().toLower();
    EXPECT_EQ(claves, (QStringList{"alfa", "alfa", "beta", "beta", "delta", "gamma"})) << nombres.join(u'|').toStdString();
}

// Instantiates the parameterized suite with the engine values this macro supplies.
RP_EN_AMBOS_MOTORES(Seleccion);

// The SQLite collation that texts sort and compare with: letter case (also of non-ASCII letters)
// and trailing blanks ignored, accents kept.
TEST(ColacionSqlite, ComparesAsTheFormulas) {
    // Runs only against SQLite, where SQLSERVER is a registered collation.
    auto b = demoSqlite();
    const struct {
        const char* a;
        const char* b;
        int signo;
    } casos[] = {
        {"abc", "ABC", 0},      {"abc  ", "ABC", 0},   {"", "   ", 0},       {"abd", "ABC", 1},
        {"a", "B", -1},         {"B", "a", 1},         {"ab", "ab c", -1},   {"Año", "AÑO ", 0},
        {"año", "anz", 1},      {"Ábaco", "abaco", 1}, {"zeta", "Ábaco", -1}, {"ab", "abé", -1},
        {"ÉTER", "éter", 0},    {"x1É", "X2é", -1},   {"Ñandú", "ñANDÚ  ", 0},
        {"                    10023", "                    10024", -1},
        {"ABCDEFGHIJ KLM", "abcdefghij klm  ", 0},    {"12345678Ñ9", "12345678ñ8", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const QVariantList p{QString::fromUtf8(c.a), QString::fromUtf8(c.b)};
        // The COLLATE clause on the left operand decides how the comparison is made.
        auto cur = b->ejecutar(QStringLiteral("SELECT CASE WHEN ? COLLATE SQLSERVER < ? THEN -1 ELSE 0 END"), p);
        ASSERT_TRUE(cur && cur->siguiente());
        int signo = cur->valor(0).toInt();
        cur = b->ejecutar(QStringLiteral("SELECT CASE WHEN ? COLLATE SQLSERVER > ? THEN 1 ELSE 0 END"), p);
        ASSERT_TRUE(cur && cur->siguiente());
        // The first query gives -1 or 0 and the second 1 or 0, so their sum is the sign. For "a"
        // against "B": -1 + 0 = -1. "Ábaco" against "abaco" gives 1 because accents count.
        signo += cur->valor(0).toInt();
        EXPECT_EQ(signo, c.signo);
    }
}
