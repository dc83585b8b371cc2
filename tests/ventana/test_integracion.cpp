// The window over the program's own engine on the demo database: F5 opens the preview with the
// settings the window's values give.
#include "Demo.h"
#include "Entorno.h"
#include "OperadorDePrueba.h"
#include "Sesiones.h"
#include "TestEnv.h"
#include "db/DB_Dll.h"
#include "engine/MotorReporte.h"
#include "engine/vista/PresentadorQt.h"
#include "engine/vista/VentanaVista.h"
#include "platform/DestinoReporte.h"
#include "platform/Utiles.h"
#include "report/ControlMotor.h"
#include "report/ventana/frmRp_Orvessa.h"
#include "startup/ModGlobal.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Fixture that opens the main connection on the demo SQLite database and reads layouts from the
// source tree's reports folder. TearDown unregisters the presenter and resets ModGlobal to default
// values.
class IntegracionVentana : public ::testing::Test {
protected:
    prueba::OperadorDePrueba op;
    prueba::SesionesLimpias sesiones;
    const prueba::DemoSqlite& demo = prueba::demoSqlite(prueba::TamanoDemo::Chica);
    // Declared after demo because it reads demo.carpeta when constructed; members are built in
    // declaration order.
    prueba::VariableEntorno datos{"RPORVESSA_DATOS", demo.carpeta};

    void SetUp() override
    {
        auto& s = rp::db::DB_Dll::principal();
        s.gServidor = QStringLiteral("SQLITE");
        s.gDBName = QStringLiteral("DEMO");
        s.gUsuario = QStringLiteral("DEMO");
        s.gUserPassWord = QStringLiteral("demo");
        s.OpenServerADODB(false, 3, {}, false, false);
        ASSERT_TRUE(s.gOpenFlag);
        const QString layouts = testenv::sourceDir() + QStringLiteral("/reports/");
        rp::startup::ModGlobal().CarpetaAplicacion = layouts;
        rp::startup::ModGlobal().CadenaDSN = QStringLiteral("DSN=DEMO; UID=DEMO; PWD=demo");
        rp::DestinoReporte::instancia().pPathSistema = layouts;
        rp::Utiles::instancia().ArchivoVentanas = demo.carpeta + QStringLiteral("ventanas.ini");
    }
    void TearDown() override
    {
        // The presenter registered in a test is a local, so the global pointer is cleared before
        // the next test.
        rp::engine::MotorReporte::setPresentador(nullptr);
        rp::startup::ModGlobal() = {};
        rp::Utiles::instancia().ArchivoVentanas.clear();
    }
};

// Real engine behind ControlMotor, with a PresentadorQt registered globally to open the preview.
// One unit is checked, "7" is typed as destination and F5 is pressed. Any message to the operator
// counts as a failure.
TEST_F(IntegracionVentana, PantallaAbreLaVistaPrevia)
{
    rp::engine::MotorReporte motor;
    rp::report::ControlMotor control(motor);
    rp::report::frmRp_Orvessa w;
    rp::engine::PresentadorQt presentador(&w);
    rp::engine::MotorReporte::setPresentador(&presentador);
    w.setMotor(&control);
    w.Cargar();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.LstUNeg->count(), rp::demo::kUnidades);

    w.LstUNeg->item(0)->setCheckState(Qt::Checked);
    QLineEdit* destino = w.txtfields[w.estado().IndiceControl(QStringLiteral("UNEGOCIO_DESTINO"))];
    destino->setFocus();
    QTest::keyClicks(destino, QStringLiteral("7"));
    QTest::keyClick(destino, Qt::Key_F5);

    for (const auto& m : op->mostrados)
        ADD_FAILURE() << m.titulo.toStdString() << ": " << m.texto.toStdString();
    ASSERT_NE(presentador.ultimaVista(), nullptr);
    const QStringList& log = motor.registroAjustes();
    // The unit code is the first four characters of the list item's text.
    const QString codigo = w.LstUNeg->item(0)->text().left(4);
    // Both bounds hold the typed "7" right-aligned to four characters as '   7', and the account
    // comes from the demo's centre account.
    EXPECT_TRUE(log.contains(QStringLiteral("FormulaSeleccion = {Vt_pedidosreposicion.UNEGOCIO_DESTINO} >= '   7'  AND "
                                            "{Vt_pedidosreposicion.UNEGOCIO_DESTINO} <= '   7'  AND "
                                            "{Vt_pedidosreposicion.cuenta}='") +
                             QString::fromLatin1(rp::demo::kCuentaCentro) +
                             QStringLiteral("' AND ({Vt_pedidosreposicion.UNEGOCIO} = '") + codigo + QStringLiteral("' ) ")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ArchivoInforme = ") + testenv::sourceDir() +
                             QStringLiteral("/reports/RP_Orvessa_Resumido.rpt")));
    // The password reaches the settings log only masked.
    EXPECT_TRUE(log.contains(QStringLiteral("ClaveDatos = ********")));
    // Closes the preview the presenter opened, before it and the window go out of scope.
    presentador.ultimaVista()->close();
}

// Runs the built program offscreen on the demo data, with its configuration under a temporary
// XDG_CONFIG_HOME. It waits up to 60 seconds and expects a normal exit with code 0, printing
// stderr otherwise.
TEST_F(IntegracionVentana, ElProgramaMuestraLaVentanaYTermina)
{
    // The program itself, as the start-up benchmark runs it: start-up, window on screen, exit.
    QTemporaryDir config;
    QProcess programa;
    auto entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("RPORVESSA_DATOS"), demo.carpeta);
    entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    programa.setProcessEnvironment(entorno);
    // The first argument carries server, database, user, password and Caja as @key=value pairs;
    // the second asks the program to exit once the window is shown.
    programa.start(testenv::buildDir() + QStringLiteral("/bin/rporvessa"),
                   {QStringLiteral("@server=SQLITE; @dbname=DEMO; @usuario=DEMO; @Password=demo; @Caja=1;vorn@"),
                    QStringLiteral("--salir-al-mostrar")});
    ASSERT_TRUE(programa.waitForFinished(60000)) << programa.errorString().toStdString();
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0) << programa.readAllStandardError().toStdString();
}
