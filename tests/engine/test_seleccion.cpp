// Selection formulas reach the database as bound parameters: quotes filter exactly, injection text
// never changes the statement (SQLite and PostgreSQL).
#include "DemoInforme.h"
#include "TestEnv.h"
#include "engine/MotorReporte.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::engine;
using namespace demoinforme;

namespace {

const char* kLayout =
    "RPT 1\n"
    "[datos]\n"
    "vista = PRUEBA_COMILLAS\n"
    "orden = +{PRUEBA_COMILLAS.ID}\n"
    "[seccion detalle]\n"
    "alto = 4\n"
    "campo 0 0 80 4 {PRUEBA_COMILLAS.NOMBRE}\n";

const char* kNombres[] = {"O'Brien", "OBrien", "x' OR '1'='1", "nadie'; DROP TABLE PRUEBA_COMILLAS; --", "Otro"};

class Seleccion : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (GetParam()) {
            RP_REQUIRE_PG();
            const auto odbc = postgresDemo();
            ASSERT_TRUE(odbc && !odbc->isEmpty());
            backend_ = backendPostgres(*odbc);
        } else {
            ASSERT_FALSE(sqliteDemo().isEmpty());
            backend_ = backendSqlite();
        }
        backend_->ejecutar(QStringLiteral("DROP TABLE IF EXISTS PRUEBA_COMILLAS"));
        backend_->ejecutar(QStringLiteral("CREATE TABLE PRUEBA_COMILLAS (ID INTEGER, NOMBRE VARCHAR(60))"));
        int id = 0;
        for (const char* n : kNombres)
            backend_->ejecutar(QStringLiteral("INSERT INTO PRUEBA_COMILLAS (ID, NOMBRE) VALUES (?, ?)"), {++id, QString::fromUtf8(n)});
        QFile f(dir_.filePath(QStringLiteral("comillas.rpt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLayout);
    }

    // Runs the layout with a selection formula; returns the names printed and the statement.
    QStringList correr(const QString& seleccion, QString* sql = nullptr) {
        MotorReporte m;
        m.setArchivoInforme(dir_.filePath(QStringLiteral("comillas.rpt")));
        m.setFormulaSeleccion(seleccion);
        auto e = m.preparar(*backend_, false);
        QStringList nombres;
        e->setReceptorFilas([&](const std::vector<QVariant>& v) { nombres << v.at(0).toString(); });
        e->completar();
        if (sql) *sql = e->consulta().sql;
        return nombres;
    }

    QTemporaryDir dir_;
    std::unique_ptr<rp::db::Backend> backend_;
};

}  // namespace

TEST_P(Seleccion, QuotesInsideLiteralsFilterExactly) {
    struct Caso {
        QString formula;
        QStringList esperados;
    };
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
        SCOPED_TRACE(c.formula.toStdString());
        EXPECT_EQ(correr(c.formula), c.esperados);
    }
    // Nothing was dropped on the way.
    EXPECT_EQ(correr(QString()).size(), qsizetype(std::size(kNombres)));
}

TEST_P(Seleccion, LiteralTextNeverReachesTheStatement) {
    QString normal, ataque;
    correr(QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 'Otro'"), &normal);
    correr(QStringLiteral("{PRUEBA_COMILLAS.NOMBRE} = 'x'' OR ''1''=''1'"), &ataque);
    EXPECT_EQ(normal, ataque);
    EXPECT_FALSE(ataque.contains(QLatin1String("OR '1'")));
    EXPECT_TRUE(ataque.contains(QLatin1Char('?'))) << ataque.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, Seleccion, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("PostgreSql") : std::string("Sqlite"); });
