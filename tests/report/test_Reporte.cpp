// Engine settings of the run in their order, with its error box and the missing-folder stop.
#include "MotorGrabado.h"
#include "OperadorDePrueba.h"
#include "platform/DestinoReporte.h"
#include "report/CorridaReporte.h"

#include <gtest/gtest.h>

using namespace rp::report;

namespace {

// Five title formulas; the engine must receive them as FormulaInforme(0) to FormulaInforme(4) in
// this order.
const std::array<QString, 5> kTitulos{"T0", "T1", "T2", "T3", "T4"};
// The second sort field is empty on purpose: an empty field is still sent, as "CampoOrden(1)=" in
// the expected settings.
const std::array<QString, 2> kOrden{"+{V.Fecha}", ""};

// Runs Reporte with the fixed selection "{V.a} = 1" against the recording engine and returns every
// setting it recorded, in order; when resultado is given it also receives Reporte's return value.
QStringList correr(MotorGrabado& motor, const QString& carpeta, const QString& conexion,
                   const QString& archivo = "/srv/rp/RP_X.rpt", bool* resultado = nullptr)
{
    rp::DestinoReporte destino;
    // Only the layout folder is set; a blank folder here is what stops the run before any setting
    // reaches the engine.
    destino.pPathSistema = carpeta;
    const bool r = Reporte(motor, destino, archivo, kOrden, "{V.a} = 1", conexion, kTitulos);
    if (resultado)
        *resultado = r;
    return motor.ajustes;
}

}  // namespace

TEST(Reporte, SettingsInOrder)
{
    prueba::OperadorDePrueba op;
    MotorGrabado motor;
    bool r = false;
    // A bare file name gets the folder in front and ".rpt" after it: "RP_Orvessa_Resumido" becomes
    // "/srv/rp/RP_Orvessa_Resumido.rpt". The password keeps its semicolons because it is taken up
    // to the end of the connection text.
    EXPECT_EQ(correr(motor, "/srv/rp", "DSN=demo; UID=ana; PWD=se;cr=to", "RP_Orvessa_Resumido", &r),
              QStringList({"ConexionInforme=DSN=demo; UID=ana; PWD=se;cr=to", "OrigenDatos=demo", "UsuarioDatos=ana",
                           "ClaveDatos=se;cr=to", "ArchivoInforme=/srv/rp/RP_Orvessa_Resumido.rpt",
                           "FormulaSeleccion={V.a} = 1", "FormulaInforme(0)=T0", "FormulaInforme(1)=T1",
                           "FormulaInforme(2)=T2", "FormulaInforme(3)=T3", "FormulaInforme(4)=T4",
                           "CampoOrden(0)=+{V.Fecha}", "CampoOrden(1)=", "SubinformeActual=", "Opcion124=1",
                           "Opcion67=2", "Opcion17=1", "Operacion112"}));
    EXPECT_TRUE(r);
    // A clean run shows no message to the operator.
    EXPECT_TRUE(op->mostrados.empty());
}

TEST(Reporte, ConnectionTextIsCutAtItsFirstMarks)
{
    // The marks are found in any letter case, and an empty "PWD=" gives an empty password.
    const struct {
        const char *conexion, *origen, *usuario, *clave;
    } casos[] = {
        {"DSN=demo; UID=ana; PWD=x", "demo", "ana", "x"},
        {"dsn=demo; uid=ana; pwd=", "demo", "ana", ""},
        // A database name holding "uid" shifts the user's cut: the first occurrence counts.
        {"DSN=fluidos; UID=ana; PWD=x", "fluidos", "ana; PWD=x", "x"},
    };
    for (const auto& c : casos) {
        prueba::OperadorDePrueba op;
        MotorGrabado motor;
        const auto a = correr(motor, "/srv/rp", c.conexion);
        // The source, user and password settings follow ConexionInforme at index 0, so at least
        // four settings must exist before mid(1, 3).
        ASSERT_GE(a.size(), 4);
        EXPECT_EQ(a.mid(1, 3), QStringList({QString("OrigenDatos=") + c.origen, QString("UsuarioDatos=") + c.usuario,
                                             QString("ClaveDatos=") + c.clave}))
            << c.conexion;
    }
    prueba::OperadorDePrueba op;
    MotorGrabado motor;
    // A connection text made only of spaces counts as none: no connection setting is sent at all.
    EXPECT_FALSE(correr(motor, "/srv/rp", "   ").join("|").contains("ConexionInforme"));
}

TEST(Reporte, EngineFailureIsOfferedWithRetry)
{
    {
        prueba::OperadorDePrueba op;
        op->respuestas = {rp::vbRetry};
        MotorGrabado motor;
        // The engine fails the first time it is given Opcion17 and accepts it after that.
        motor.fallosOpcion17 = 1;
        bool r = true;
        const auto a = correr(motor, "/srv/rp", "", "/srv/rp/RP_X.rpt", &r);
        // Retry sends the failing setting again and the run then goes on to its end.
        EXPECT_EQ(a.mid(a.size() - 3), QStringList({"Opcion17=1", "Opcion17=1", "Operacion112"}));
        ASSERT_EQ(op->mostrados.size(), 1u);
        EXPECT_EQ(op->mostrados[0].texto,
                  "Ha ocurrido el siguiente error: 20504 Cannot open the layout file ContErr% = 0");
        EXPECT_EQ(op->mostrados[0].estilo, rp::vbAbortRetryIgnore + rp::vbCritical);
        EXPECT_EQ(op->mostrados[0].titulo, "Aviso al operador");
        EXPECT_FALSE(r);  // it worked in the end, but a failure was shown
    }
    {
        prueba::OperadorDePrueba op;
        op->respuestas = {rp::vbIgnore};
        MotorGrabado motor;
        motor.fallosOpcion17 = 1;
        const auto a = correr(motor, "/srv/rp", "");
        // Ignore does not repeat the setting; the run goes straight on.
        EXPECT_EQ(a.mid(a.size() - 2), QStringList({"Opcion17=1", "Operacion112"}));
    }
    {
        prueba::OperadorDePrueba op;
        op->respuestas = {rp::vbAbort};
        MotorGrabado motor;
        motor.fallosOpcion17 = 1;
        // Abort ends the run right after the failing setting, so nothing follows it.
        EXPECT_EQ(correr(motor, "/srv/rp", "").last(), "Opcion17=1");
    }
}

TEST(Reporte, MissingLayoutFolderStopsBeforeTheEngine)
{
    prueba::OperadorDePrueba op;
    MotorGrabado motor;
    bool r = true;
    // A folder of only spaces counts as missing: Reporte returns false and the engine gets no
    // settings.
    EXPECT_TRUE(correr(motor, "  ", "DSN=demo; UID=ana; PWD=x", "RP_X", &r).isEmpty());
    EXPECT_FALSE(r);
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_EQ(op->mostrados[0].texto, "Se debe informar la Variable pPathSistema$ del Control DLL_Print");
    EXPECT_EQ(op->mostrados[0].estilo, rp::vbCritical);
}

TEST(OtrasFormulas, FailureLeavesTheLaterSlotsAsTheyWere)
{
    prueba::OperadorDePrueba op;
    MotorGrabado motor;
    // Slots are numbered from the start index 5, so "a" goes to 5 and "b" to 6, and "c" fails at
    // 7. It is not recorded, and "d" and "e" are never sent.
    motor.falloFormula = 7;
    OtrasFormulas(motor, {"a", "b", "c", "d", "e"}, 5);
    EXPECT_EQ(motor.ajustes, QStringList({"FormulaInforme(5)=a", "FormulaInforme(6)=b"}));
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_EQ(op->mostrados[0].texto, "Error in formula");
    EXPECT_EQ(op->mostrados[0].titulo, "Aviso al operador - OtrasFormulas");
    EXPECT_EQ(op->mostrados[0].estilo, rp::vbCritical);
}
