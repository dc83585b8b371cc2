// Reports whose rows the database sums (one row per article) print the same text as when every row
// streams; reports it cannot sum stream as before.
#include "Demo.h"
#include "Entorno.h"
#include "Motor.h"
#include "Pdf.h"
#include "TestEnv.h"
#include "engine/MotorReporte.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::engine;
using prueba::textoPdf;

namespace {

// Slot entries are "slot=text". The agrupada flag is what the query plan must report when summing
// in the database is turned on.
struct Caso {
    const char* nombre;
    const char* layout;
    QString seleccion;
    QStringList ranuras;  // "slot=text"
    QString orden;
    bool agrupada;  // whether the database sums the rows
};

// Only the first "=" splits a slot entry, so "8=MostrarMayor=20" gives slot 8 and formula
// "MostrarMayor=20". Sort field 0 receives the case's order, which is empty in most cases.
void configurar(MotorReporte& m, const Caso& c, const QString& conexion, bool agrupar) {
    OpcionesEjecucion o;
    o.agruparEnBase = agrupar;
    m.setOpciones(o);
    m.setArchivoInforme(testenv::sourceDir() + QStringLiteral("/reports/") + QLatin1String(c.layout));
    m.setConexionInforme(conexion);
    m.setFormulaSeleccion(c.seleccion);
    for (const QString& r : c.ranuras) m.setFormulaInforme(r.section(QLatin1Char('='), 0, 0).toInt(), r.section(QLatin1Char('='), 1));
    m.setCampoOrden(0, c.orden);
}

// The PDF's text without the print time, which may differ between two runs.
QString textoSinHora(const QString& pdf) {
    // Removes from "Impreso:" to the end of that line, so two runs a moment apart compare equal.
    return textoPdf(pdf).remove(QRegularExpression(QStringLiteral("Impreso: [^\\n]*")));
}

// Runs each test on SQLite and on PostgreSQL. The datos_ member is built in the constructor,
// before SetUp, so the data folder is already set when a layout opens "DEMO".
class Agrupacion : public ::testing::TestWithParam<prueba::Motor> {
protected:
    void SetUp() override {
        if (GetParam() == prueba::Motor::Postgres) {
            RP_REQUIRE_PG();
            conexion_ = prueba::demoPostgres(prueba::TamanoDemo::Mediana)->odbc;
        } else {
            conexion_ = QStringLiteral("DSN=DEMO; UID=DEMO; PWD=demo");
        }
        ASSERT_TRUE(dir_.isValid());
    }
    // The layouts name the database "DEMO", found in the data folder.
    prueba::VariableEntorno datos_{"RPORVESSA_DATOS", prueba::demoSqlite(prueba::TamanoDemo::Mediana).carpeta};
    QString conexion_;
    QTemporaryDir dir_;
};

// Each case is produced twice, first streamed and then with summing allowed, and textos[0] and
// textos[1] hold the two results. The plan must report summing only when the option is on and the
// case allows it.
TEST_P(Agrupacion, SummedByTheDatabaseOrStreamedTheReportsPrintTheSame) {
    const QString empresa = QStringLiteral("0=Nombreempresa = 'Distribuidora del Sur S.A.'");
    const Caso casos[] = {
        {"consolidated by rubro, shortage above 0", "RP_Orvessa_Consolidado.rpt", {},
         {empresa, "7=GRUPO=", "8=MostrarMayor=0", "9=TipoMayor=0"}, {}, true},
        {"consolidated by brand above 20 percent, dates and rubros chosen", "RP_Orvessa_Consolidado.rpt",
         "{Vt_orvessa.Fecha} >= Date(2025,01,01) AND {Vt_orvessa.Fecha} <= Date(2025,12,31) AND "
         "{V_MA_ARTICULOS.IdRUBRO} >= '   3' AND {V_MA_ARTICULOS.IdRUBRO} <= '  12'",
         {empresa, "7=GRUPO={V_MA_ARTICULOS.IDTIPO} +\" \" + {V_TA_TIPOARTICULO.DESCRIPCION}", "8=MostrarMayor=20",
          "9=TipoMayor=1"},
         {}, true},
        {"consolidated by supplier above 2,5 units, one destination", "RP_Orvessa_Consolidado.rpt",
         "{Vt_orvessa.UNEGOCIO_DESTINO} = '   1'",
         {empresa, "7=GRUPO={V_MA_ARTICULOS.CUENTAPROVEEDOR} +\" \" + {MA_CUENTAS.DESCRIPCION}", "8=MostrarMayor=2,5",
          "9=TipoMayor=0"},
         {}, true},
        // A selection the database cannot apply is checked row by row: every row streams.
        {"consolidated with a per-row selection", "RP_Orvessa_Consolidado.rpt",
         "{Vt_orvessa.UNEGOCIO_DESTINO} = '   7' AND Length(Trim({Vt_orvessa.DESCRIPCION})) > 3",
         {empresa, "7=GRUPO=", "8=MostrarMayor=0", "9=TipoMayor=0"}, {}, false},
        // Every line printed: nothing to sum.
        {"summary with its order lines", "RP_Orvessa_Resumido.rpt",
         "{Vt_pedidosreposicion.Fecha} >= Date(2025,10,01) AND {Vt_pedidosreposicion.cuenta} = '1101'",
         {empresa, "7=ESTADOS = 'Pendiente,Preparada'"}, "+{Vt_pedidosreposicion.Fecha}", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString textos[2];
        for (const bool agrupar : {false, true}) {
            MotorReporte m;
            configurar(m, c, conexion_, agrupar);
            EXPECT_EQ(m.preparar(false)->consulta().agrupada, agrupar && c.agrupada);
            const QString pdf = dir_.filePath(QStringLiteral("informe-%1.pdf").arg(agrupar));
            ASSERT_TRUE(m.producirArchivo(pdf));
            textos[agrupar] = textoSinHora(pdf);
        }
        // pdftotext ends every page with a form feed, so more than one means the report spans
        // several pages and the comparison crosses page breaks.
        ASSERT_GT(textos[0].count(QLatin1Char('\f')), 1) << "a report of several pages";
        EXPECT_TRUE(textos[0].contains(QStringLiteral("Total general")));
        // Compared as std::string so a mismatch prints both full texts.
        EXPECT_EQ(textos[1].toStdString(), textos[0].toStdString());
    }
}

RP_EN_AMBOS_MOTORES(Agrupacion);

}  // namespace
