// A whole run from the window's state: engine settings in order, and the stop on a failed range.
#include "BaseReporte.h"
#include "MotorGrabado.h"
#include "platform/DestinoReporte.h"
#include "report/CorridaReporte.h"

using namespace rp::report;

using CorridaTest = BaseReporte;

namespace {

// Only the account key has a value, so the name slot is empty and the address is just its joining
// space.
QString cfg(const QString& clave) { return clave == "CUENTACTRODIST" ? "1101" : ""; }

}  // namespace

// The engine receives slots 5 to 9 first, then the connection split into source, user and
// password. Then come the report file, the selection formula, slots 0 to 4, the sort fields, the
// final options and two calls of operation 112.
TEST_P(CorridaTest, EngineSettingsInTheirOrder)
{
    // The layout path returned here is the one the engine must get as ArchivoInforme.
    const QString archivo = layout("RP_Orvessa_Consolidado.rpt");
    EstadoOrvessa e;
    e.ClickTipo(1);
    e.ClickGrupo(0);
    e.PonerTexto("RUBRO_DESDE", "3");
    const ReporteArmado a = ArmarReporteDatos(e, cfg);
    rp::DestinoReporte destino;
    destino.pPathSistema = dir.path();
    MotorGrabado motor;
    EXPECT_TRUE(EjecutarReporte(a, motor, {"DSN=REPORTE; UID=ana; PWD=secreto", "PC|ANA", carpeta()}, destino));
    EXPECT_EQ(motor.ajustes,
              QStringList({"Opcion124=1",
                           "Opcion115=0",
                           "Opcion125=1",
                           "FormulaInforme(5)=",
                           "FormulaInforme(6)=",
                           "FormulaInforme(7)=" + a.Extra[2],
                           "FormulaInforme(8)=MostrarMayor=0",
                           "FormulaInforme(9)=TipoMayor=0",
                           "ConexionInforme=DSN=REPORTE; UID=ana; PWD=secreto",
                           "OrigenDatos=REPORTE",
                           "UsuarioDatos=ana",
                           "ClaveDatos=secreto",
                           "ArchivoInforme=" + archivo,
                           "FormulaSeleccion={V_MA_ARTICULOS.IdRUBRO} >= '   3' ",
                           "FormulaInforme(0)=Nombreempresa = ''",
                           "FormulaInforme(1)=",
                           "FormulaInforme(2)=Direccion = ' '",
                           "FormulaInforme(3)=Parametros = 'Rubro D: 3'",
                           "FormulaInforme(4)= Rubro:    3-    ",
                           "CampoOrden(0)=",
                           "CampoOrden(1)=",
                           "SubinformeActual=",
                           "Opcion124=1",
                           "Opcion67=2",
                           "Opcion17=1",
                           "Operacion112",
                           "Operacion112"}));
    // A full run leaves 20 as the destination's last setting, while a run stopped before the
    // engine leaves 0.
    EXPECT_EQ(destino.UltimoAjuste, 20);
    // A successful run shows the operator nothing.
    EXPECT_TRUE(op->mostrados.empty());
}

TEST_P(CorridaTest, FailedRangeStopsBeforeTheEngine)
{
    layout("RP_Orvessa_Resumido.rpt");
    EstadoOrvessa e;
    e.PonerTexto("FECHA_DESDE", "31/05/2024");
    e.PonerTexto("FECHA_HASTA", "01/05/2024");
    rp::DestinoReporte destino;
    destino.pPathSistema = dir.path();
    MotorGrabado motor;
    // A failed range returns false before any engine setting is made.
    EXPECT_FALSE(EjecutarReporte(ArmarReporteDatos(e, cfg), motor, {"", "", carpeta()}, destino));
    EXPECT_TRUE(motor.ajustes.isEmpty());
    EXPECT_EQ(destino.UltimoAjuste, 0);
    ASSERT_EQ(op->mostrados.size(), 1u);
    // The operator sees the range message once, under the warning title.
    EXPECT_EQ(op->mostrados[0].texto, "Fecha: la fecha Hasta (01/05/2024) es anterior a la fecha Desde (31/05/2024).");
    EXPECT_EQ(op->mostrados[0].titulo, "Aviso al operador");
}

TEST_P(CorridaTest, EngineFailureOutsideTheBoxIsShownNotFatal)
{
    layout("RP_Orvessa_Resumido.rpt");
    rp::DestinoReporte destino;
    destino.pPathSistema = dir.path();
    MotorGrabado motor;
    // Operation 112 fails in the recorded engine.
    motor.falloOperacion112 = true;
    op->respuestas = {rp::vbIgnore};  // the run's own box goes on; the last step has none
    EXPECT_FALSE(EjecutarReporte(ArmarReporteDatos(EstadoOrvessa(), cfg), motor, {"", "", carpeta()}, destino));
    // Two boxes appear, and neither may include the connection's password.
    ASSERT_EQ(op->mostrados.size(), 2u);
    for (const auto& m : op->mostrados)
        EXPECT_FALSE(m.texto.contains("secreto")) << m.texto.toStdString();
    EXPECT_TRUE(op->mostrados[1].titulo.contains("ArmarReporte"));
    // The second box is critical and names ArmarReporte in its title.
    EXPECT_EQ(op->mostrados[1].estilo, rp::vbCritical);
}

RP_EN_AMBOS_MOTORES(CorridaTest);
