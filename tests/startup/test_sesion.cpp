/*
 * Session tests that run once per database engine, each in a database named after the test with
 * the schema created by BaseInicio. They cover the script runner's transaction, reading and
 * writing settings, loading session settings, the access-log row, and a full InicioSistema. All of
 * them share ModGlobal, the main and statistics sessions, and the scripted operator, so each test
 * sets what it reads.
 */
#include "BaseInicio.h"
#include "platform/InfoEquipo.h"
#include "startup/Configuracion.h"
#include "startup/Inicio.h"
#include "startup/ModGlobal.h"
#include "startup/Script.h"
#include "startup/SesionConfiguracion.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace rp::startup;
using prueba::Motor;

namespace {

class Sesion : public ::testing::TestWithParam<Motor> {
protected:
    prueba::BaseInicio b;
    void SetUp() override {
        // The name of a parameterized test carries "/<param>", which is cut off:
        // "AccessLogRowWithItsTask/1" gives "st_accesslogrowwithitstask".
        const QString nombre = QStringLiteral("st_") +
                               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                   .section(QLatin1Char('/'), 0, 0)
                                   .toLower();
        // A failed setup skips the test instead of failing it.
        if (!b.preparar(GetParam(), nombre)) GTEST_SKIP() << "no PostgreSQL server";
        b.crearEsquema();
    }
    rp::db::DB_Dll& p() { return rp::db::DB_Dll::principal(); }
    // The key and value are put inside single quotes as given, so callers pass texts with no quote
    // in them. The row goes to the main session unless another is named.
    void cfg(const QString& clave, const QString& valor, rp::db::DB_Dll* s = nullptr) {
        b.ejecutar(s ? *s : p(), QStringLiteral("INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux) VALUES ('%1', '%2', 'aux')")
                                     .arg(clave, valor));
    }
};

TEST_P(Sesion, ScriptRunnerCommitsOrRollsBackAsOneTransaction) {
    // Blank script: nothing runs, the caller's value stays.
    ResultadoScript r;
    // Set to 99 to show that a blank script leaves the result untouched.
    r.ErrorNativo = 99;
    GActualizarDatoScript({QStringLiteral(" "), QString()}, r);
    EXPECT_FALSE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 99);

    QStringList script{QStringLiteral(" ")};
    QString cond;
    for (int codigo : {1, 2}) {
        QString c = QString::number(codigo), n = QStringLiteral("O'Brien");
        AgregarCampo(QStringLiteral("Clave"), c, QStringLiteral("'"), true);
        AgregarCampo(QStringLiteral("Nombre"), n, QStringLiteral("'"));
        ArmarSentencia(ListaCampos(), script, QStringLiteral("TA_MENU"), false, cond);
    }
    GActualizarDatoScript(script, r);
    EXPECT_FALSE(r.Fallo);
    EXPECT_EQ(r.ErrorNativo, 0);
    // The runner wraps the statements in a transaction and separates lines with \r; the leading "
    // " line adds the blank lines.
    EXPECT_TRUE(r.TextoScript.startsWith(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO TA_MENU (Clave,Nombre) VALUES ('1','OBrien')")));
    EXPECT_EQ(b.filas(QStringLiteral("SELECT Clave, Nombre FROM TA_MENU ORDER BY Clave")),
              QStringList({QStringLiteral("1|OBrien"), QStringLiteral("2|OBrien")}));

    // A batch whose second insert hits a duplicate key: nothing of it stays.
    struct Caso { bool ignorar; bool mostrado; };
    // Both cases fail and roll back; ignorar only decides whether the operator sees the box.
    for (const Caso c : {Caso{false, true}, Caso{true, false}}) {
        b.operador->mostrados.clear();
        const QStringList lote{QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre) VALUES ('3', 'x')"),
                               QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre) VALUES ('1', 'y')")};
        ResultadoScript f;
        GActualizarDatoScript(lote, f, c.ignorar);
        EXPECT_TRUE(f.Fallo);
        // The runner reports 2627 for the duplicate key on both engines.
        EXPECT_EQ(f.ErrorNativo, 2627);
        EXPECT_FALSE(f.TextoError.isEmpty());
        // The count stays at 2: the insert of '3' is rolled back together with the failing insert.
        EXPECT_EQ(b.filas(QStringLiteral("SELECT COUNT(*) FROM TA_MENU")), QStringList{QStringLiteral("2")});
        ASSERT_EQ(b.operador->mostrados.size(), c.mostrado ? 1u : 0u);
        if (c.mostrado) {
            EXPECT_EQ(b.operador->mostrados[0].titulo, QStringLiteral("Aviso al Operador!"));
            EXPECT_EQ(rp::iconoDe(b.operador->mostrados[0].estilo), rp::vbCritical);
            EXPECT_TRUE(b.operador->mostrados[0].texto.startsWith(QStringLiteral("2627 : ")));
        }
    }
    // Both failures left an error row with the batch.
    const QStringList errores = b.filas(QStringLiteral("SELECT Proceso, Error, SQL FROM AUX_ERR ORDER BY ID"));
    ASSERT_EQ(errores.size(), 2);
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("test_startup|2627|BEGIN TRANSACTION")));
}

TEST_P(Sesion, CfgReadsKeysAndGrabaCfgKtWritesOneRow) {
    cfg(QStringLiteral("CUENTACTRODIST"), QStringLiteral("1101"));
    cfg(QStringLiteral("THEME"), QStringLiteral(" "));
    QString aux = QStringLiteral("antes");
    // The key is trimmed and matched in any case, and the aux argument receives ValorAux.
    EXPECT_EQ(Cfg(QStringLiteral(" cuentactrodist "), &aux), QStringLiteral("1101"));
    EXPECT_EQ(aux, QStringLiteral("aux"));
    // A missing key reads as " " and clears aux.
    EXPECT_EQ(Cfg(QStringLiteral("NOEXISTE"), &aux), QStringLiteral(" "));
    EXPECT_EQ(aux, QString());
    // The blank stored for THEME reads as "1".
    EXPECT_EQ(Cfg(QStringLiteral("theme")), QStringLiteral("1"));
    // A quote in the key stays inside the literal: not found, no error box.
    EXPECT_EQ(Cfg(QStringLiteral("X' OR '1'='1")), QStringLiteral(" "));
    EXPECT_TRUE(b.operador->mostrados.empty());
    EXPECT_EQ(SentenciaCfg(QStringLiteral("CFondo")),
              QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'CFondo'"));

    // Key and value are written to the statistics session, where CfgKt reads them back in any
    // case.
    GrabaCfgKt(QStringLiteral(" timeout "), 0, {}, false, QStringLiteral("BaseDeDatos"), true);
    EXPECT_EQ(CfgKt(QStringLiteral("TimeOut")), QStringLiteral("0"));
    // Writing the same key again leaves a single row holding this call's trimmed value and aux,
    // group G, and 1 in PoliticaNegocio.
    GrabaCfgKt(QStringLiteral("TIMEOUT"), QStringLiteral(" 120 "), QStringLiteral(" a "), true, QStringLiteral("G"), true);
    EXPECT_EQ(b.filas(rp::db::DB_Dll::estadisticas(),
                      QStringLiteral("SELECT Clave, Valor, ValorAux, Grupo, PoliticaNegocio FROM TA_CONFIGURACION")),
              QStringList{QStringLiteral("TIMEOUT|120|a|G|1")});

    // A failing read goes through the error box under the routine's name and gives an empty text.
    b.ejecutar(p(), QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    // A failing read returns an empty text, not the " " of a missing key.
    EXPECT_EQ(Cfg(QStringLiteral("CUENTACTRODIST")), QString());
    ASSERT_FALSE(b.operador->mostrados.empty());
    EXPECT_TRUE(b.operador->mostrados.back().titulo.contains(QStringLiteral("- Cfg Aviso al operador!!! - 2")))
        << b.operador->mostrados.back().titulo.toStdString();

    prueba::cerrar(p());
    // With the session closed, a read also gives an empty text.
    EXPECT_EQ(Cfg(QStringLiteral("CUENTACTRODIST")), QString());
}

TEST_P(Sesion, SessionSettingsFollowTheirRules) {
    for (auto [k, v] : {std::pair{"SS_CONFIDENCIALIDAD", "si"}, {"CLetra", "255"}, {"PERIODO", "2025"},
                        {"ModuloOrdenDeTrabajo", "x"}, {"MADERERA", "NO"}, {"MaxDto", "12,5"},
                        {"CONDIVAEMPRESA", "0"}, {"CONDIVA", "3"}, {"TituloClientes", "  Clientes  "}})
        cfg(QString::fromLatin1(k), QString::fromLatin1(v));
    // The unit is stored with leading blanks, and they are kept in ModGlobal.
    b.ejecutar(p(), QStringLiteral("INSERT INTO ta_usuarios (Nombre, UNegocio) VALUES ('VENDEDOR', '   3')"));
    auto& g = ModGlobal();
    g.UsuarioSesion = QStringLiteral("VENDEDOR");
    CargarConfiguracionSesion(g.CarpetaAplicacion);
    EXPECT_EQ(g.TablaConfiguracion, QStringLiteral("ta_configuracion"));
    // Without a CFondo key the background color defaults to 0xFFFF00.
    EXPECT_EQ(g.ColorFondoFoco, 0xFFFF00u);  // no CFondo
    EXPECT_EQ(g.ColorLetraFoco, 255u);
    EXPECT_EQ(g.UNegocio, QStringLiteral("   3"));
    EXPECT_TRUE(rp::db::DB_Dll::Confidencialidad());
    // Session values are looked up by key in any case.
    EXPECT_EQ(ValorSesion(QStringLiteral("periodo")).toInt(), 2025);
    // "x" reads as true and "NO" as false; the UsaConsultaLike key is absent and reads as false.
    EXPECT_TRUE(ValorSesion(QStringLiteral("ModuloOrdenDeTrabajo")).toBool());
    EXPECT_FALSE(ValorSesion(QStringLiteral("MADERERA")).toBool());
    EXPECT_FALSE(ValorSesion(QStringLiteral("UsaConsultaLike")).toBool());
    // The decimal comma in "12,5" is read as 12.5.
    EXPECT_DOUBLE_EQ(ValorSesion(QStringLiteral("MaxDto")).toDouble(), 12.5);
    // A company CONDIVA of 0 takes CONDIVA's 3.
    EXPECT_DOUBLE_EQ(ValorSesion(QStringLiteral("CONDIVAEMPRESA")).toDouble(), 3);
    EXPECT_EQ(ValorSesion(QStringLiteral("TituloClientes")).toString(), QStringLiteral("Clientes"));
    // Top_Default has a value of 1000 even though no row sets it.
    EXPECT_EQ(ValorSesion(QStringLiteral("Top_Default")).toString(), QStringLiteral("1000"));
    // The confidentiality flag is static, so it is cleared for the tests that follow.
    rp::db::DB_Dll::Confidencialidad() = false;

    // A user without a row: unit "   1"; a red background.
    cfg(QStringLiteral("CFondo"), QStringLiteral("255"));
    // The quote in the user name finds no user row, so the unit falls back to "   1".
    g.UsuarioSesion = QStringLiteral("NADIE'");
    CargarConfiguracionSesion(g.CarpetaAplicacion);
    EXPECT_EQ(g.UNegocio, QStringLiteral("   1"));
    EXPECT_EQ(g.ColorFondoFoco, 255u);
}

TEST_P(Sesion, AccessLogRowWithItsTask) {
    b.ejecutar(p(), QStringLiteral("INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES ('T1', 'Pruebas de inicio', 'test_startup')"));
    // The doubled quote stores the user as CON'TAREA, assigned task T1.
    b.ejecutar(p(), QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('CON''TAREA', 'T1')"));
    const QString maquina = rp::InfoEquipo::instancia().NombreEquipo().trimmed().toUpper();
    struct Caso { const char* usuario; const char* fila; };
    // Each expected row lists Usuario, Formulario, Tarea and NombreUsuario. The user is
    // upper-cased without its quote, the task name is upper-cased, NombreUsuario keeps the given
    // case without the quote, and a user with no task gets an empty Tarea.
    const Caso casos[] = {
        {"con'tarea", "CONTAREA|TEST_STARTUP|PRUEBAS DE INICIO|contarea"},
        {"sin tarea", "SIN TAREA|TEST_STARTUP||sin tarea"},
    };
    for (const auto& c : casos) {
        b.ejecutar(p(), QStringLiteral("DELETE FROM Control_Acceso"));
        p().gUsuario = QString::fromUtf8(c.usuario);
        EXPECT_TRUE(RegistrarAcceso());
        const QStringList f = b.filas(QStringLiteral("SELECT Maquina, Usuario, Formulario, Tarea, NombreUsuario, Ingreso FROM Control_Acceso"));
        ASSERT_EQ(f.size(), 1) << c.usuario;
        EXPECT_EQ(f[0].section(QLatin1Char('|'), 0, 0), maquina);
        EXPECT_EQ(f[0].section(QLatin1Char('|'), 1, 4), QString::fromUtf8(c.fila));
        const QDateTime ingreso = QDateTime::fromString(f[0].section(QLatin1Char('|'), 5), QStringLiteral("dd/MM/yy hh:mm"));
        ASSERT_TRUE(ingreso.isValid()) << f[0].toStdString();
        // Parsing a two-digit "yy" yields a 19xx year, so 100 years are added before the time is
        // compared with now, within 120 seconds.
        EXPECT_LT(std::abs(ingreso.addYears(100).secsTo(QDateTime::currentDateTime())), 120);
    }
    // A user bearing the database's name gets the program's name as task.
    p().gUsuario = p().gDBName;
    b.ejecutar(p(), QStringLiteral("DELETE FROM Control_Acceso"));
    RegistrarAcceso();
    EXPECT_EQ(b.filas(QStringLiteral("SELECT Tarea FROM Control_Acceso")), QStringList{QStringLiteral("TEST_STARTUP")});
    EXPECT_TRUE(b.operador->mostrados.empty());
}

TEST_P(Sesion, InicioSistemaOpensBothSessionsAndLogsTheStart) {
    cfg(QStringLiteral("CFondo"), QStringLiteral("16776960"));
    auto& est = rp::db::DB_Dll::estadisticas();
    cfg(QStringLiteral("TIMEOUT"), QStringLiteral("90"), &est);
    // Both sessions are closed so that InicioSistema opens them itself.
    prueba::cerrar(p());
    prueba::cerrar(est);

    QString cadena;
    const QString parametros = QStringLiteral("@server=%1; @dbname= %2; @usuario= %3; @Password= %4; @ParametroAdicional=; @Caja=7;vorn@")
                                   .arg(b.servidor, b.base, b.usuario, b.clave);
    InicioSistema(false, parametros, cadena, 3);
    const auto& i = UltimoInicio();
    EXPECT_TRUE(i.sesionAbierta);
    EXPECT_TRUE(i.estadisticasAbiertas);
    EXPECT_TRUE(i.configuracionCargada);
    EXPECT_TRUE(i.accesoRegistrado);
    const auto& g = ModGlobal();
    // The statistics database's TIMEOUT of 90 becomes the wait time and the main connection's
    // command timeout.
    EXPECT_EQ(g.TiempoEspera, 90);
    EXPECT_EQ(p().gCnn().CommandTimeout(), 90);
    EXPECT_EQ(g.Caja, QStringLiteral("7"));
    EXPECT_EQ(g.UsuarioSesion, b.usuario);
    EXPECT_EQ(g.ColorFondoFoco, 16776960u);
    EXPECT_EQ(g.CadenaDSN, QStringLiteral("DSN=%1; UID=%2; PWD=%3").arg(b.base, b.usuario, b.clave));
    // The start-up summary must not show the password.
    EXPECT_FALSE(ResumenInicio().contains(b.clave));
    EXPECT_EQ(b.filas(QStringLiteral("SELECT Usuario FROM Control_Acceso")), QStringList{b.usuario.toUpper()});

    // Without TimeOut in the statistics database: the key is created with 0 and 360 seconds apply.
    b.ejecutar(est, QStringLiteral("DELETE FROM TA_CONFIGURACION"));
    // With no TIMEOUT key, connecting writes the key with value 0 in group BaseDeDatos and applies
    // 360 seconds.
    ConectarEstadisticas();
    EXPECT_EQ(ModGlobal().TiempoEspera, 360);
    EXPECT_EQ(b.filas(est, QStringLiteral("SELECT Clave, Valor, Grupo FROM TA_CONFIGURACION")),
              QStringList{QStringLiteral("TIMEOUT|0|BaseDeDatos")});
}

// Instantiates the Sesion tests for both engines.
RP_EN_AMBOS_MOTORES(Sesion);

}  // namespace
