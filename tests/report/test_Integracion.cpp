// Batch runs through the program's report engine on the demo database: the file comes out and holds
// exactly the rows the window's filters let through.
#include "Demo.h"
#include "Entorno.h"
#include "OperadorDePrueba.h"
#include "Sesiones.h"
#include "TestEnv.h"
#include "db/DB_Dll.h"
#include "engine/MotorReporte.h"
#include "platform/DestinoReporte.h"
#include "report/ControlMotor.h"
#include "report/Lote.h"
#include "startup/ModGlobal.h"

#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace rp::report;

namespace {

// Members are built in declaration order, so the scripted operator is installed before the demo
// data is prepared, and it is put back after the rest are destroyed.
class IntegracionTest : public ::testing::Test {
protected:
    prueba::OperadorDePrueba op;
    prueba::SesionesLimpias sesiones;
    // Points the data environment variable at the small demo database's folder for the fixture's
    // lifetime.
    prueba::VariableEntorno datos{"RPORVESSA_DATOS", prueba::demoSqlite(prueba::TamanoDemo::Chica).carpeta};
    QTemporaryDir salidas;

    void SetUp() override
    {
        // Opens the demo connection through the main session. ASSERT stops the test when the
        // connection did not open, before any run uses it.
        auto& s = rp::db::DB_Dll::principal();
        s.gServidor = "SQLITE";
        s.gDBName = "DEMO";
        s.gUsuario = "DEMO";
        s.gUserPassWord = "demo";
        s.OpenServerADODB(false, 3, {}, false, false);
        ASSERT_TRUE(s.gOpenFlag);
        // The source tree's reports folder serves as both the application folder and the
        // destination's system path, so the engine finds the layouts there.
        const QString layouts = testenv::sourceDir() + "/reports/";
        rp::startup::ModGlobal().CarpetaAplicacion = layouts;
        rp::startup::ModGlobal().CadenaDSN = "DSN=DEMO; UID=DEMO; PWD=demo";
        rp::DestinoReporte::instancia() = {};
        rp::DestinoReporte::instancia().pPathSistema = layouts;
    }
    void TearDown() override
    {
        // Resets the global settings and destination so later tests start from defaults.
        rp::startup::ModGlobal() = {};
        rp::DestinoReporte::instancia() = {};
    }

    // Counts rows straight from SQL, independently of the report path. Takes the first column of
    // the first row as an int.
    int contar(const QString& sql)
    {
        auto rs = rp::db::DB_Dll::principal().gCnn().Execute(sql);
        return rs->Fields(0).toInt();
    }

    // Runs the batch into a CSV file; returns the data lines (the title line left out).
    QStringList lote(const QStringList& args, int* codigo)
    {
        // An old file is removed first, so a run that writes nothing cannot pass on the previous
        // case's output.
        const QString csv = salidas.filePath("faltantes.csv");
        QFile::remove(csv);
        rp::engine::MotorReporte motor;
        ControlMotor control(motor);
        QString out, err;
        QTextStream so(&out), se(&err);
        *codigo = EjecutarLote(LeerLote(args + QStringList{"--salida", csv}), control, so, se);
        EXPECT_EQ(err, "");
        QFile f(csv);
        // A missing file gives an empty list, which the callers' checks then fail on.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Empty lines are skipped, and the first remaining line is the title, which is dropped.
        QStringList lineas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        if (!lineas.isEmpty())
            lineas.removeFirst();
        return lineas;
    }
};

}  // namespace

TEST_F(IntegracionTest, SummaryReportHoldsTheFilteredOrderLines)
{
    int codigo = -1;
    // Units "1,3" must match the padded codes '   1' and '   3' used in the SQL count.
    const auto filas = lote({"--fecha-desde", "01/07/2025", "--fecha-hasta", "31/12/2025", "--unidades", "1,3"}, &codigo);
    EXPECT_EQ(codigo, 0);
    // Any box shown to the operator fails the test.
    for (const auto& m : op->mostrados)
        ADD_FAILURE() << m.texto.toStdString();
    const int esperadas = contar(
        "SELECT COUNT(*) FROM Vt_pedidosreposicion WHERE Fecha >= '2025-07-01' AND Fecha <= '2025-12-31' "
        "AND cuenta = '1101' AND UNEGOCIO IN ('   1', '   3')");
    // Requiring some rows keeps the equality below from passing as zero equals zero.
    EXPECT_GT(esperadas, 0);
    EXPECT_EQ(filas.size(), esperadas);
}

TEST_F(IntegracionTest, ConsolidatedReportRunsWithEveryOption)
{
    const struct {
        QStringList args;
    } casos[] = {
        {{"--tipo", "consolidado"}},
        {{"--tipo", "consolidado", "--grupo", "familia", "--faltante-mayor", "5", "--rubro-desde", "1",
          "--rubro-hasta", "20", "--unidades", "todas"}},
        {{"--tipo", "consolidado", "--grupo", "proveedor", "--porcentaje", "--faltante-mayor", "10,5"}},
    };
    // Each case must give exit 0, some rows and no boxes. Boxes are cleared between cases.
    for (const auto& c : casos) {
        int codigo = -1;
        const auto filas = lote(c.args, &codigo);
        EXPECT_EQ(codigo, 0) << c.args.join(' ').toStdString();
        EXPECT_FALSE(filas.isEmpty()) << c.args.join(' ').toStdString();
        for (const auto& m : op->mostrados)
            ADD_FAILURE() << m.texto.toStdString();
        op->mostrados.clear();
    }
}

// A report sent to a printer that is not there is not done: exit 1 and a message, never a silent 0.
TEST_F(IntegracionTest, APrinterThatIsNotThereFailsTheRun)
{
    const struct {
        QStringList args;
        const char* mensaje;
    } casos[] = {
        {{"--nombre-impresora", "Impresora Que No Existe"}, "La impresora \"Impresora Que No Existe\" no existe"},
        {{"--impresora"}, "No hay una impresora predeterminada"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The default-printer case applies only where no default printer is set.
        if (c.args.first() == "--impresora" && !QPrinterInfo::defaultPrinter().isNull())
            continue;  // this machine has a default printer
        rp::engine::MotorReporte motor;
        ControlMotor control(motor);
        QString out, err;
        QTextStream so(&out), se(&err);
        // Every case restricts units to "1" so the run reaches the printer step; it must exit with
        // 1.
        EXPECT_EQ(EjecutarLote(LeerLote(c.args + QStringList{"--unidades", "1"}), control, so, se), 1);
        QStringList textos;
        for (const auto& m : op->mostrados)
            textos << m.texto;
        // All boxes shown are joined, so the message may appear in any of them.
        EXPECT_TRUE(textos.join('\n').contains(QString::fromUtf8(c.mensaje))) << textos.join('\n').toStdString();
        op->mostrados.clear();
    }
}
