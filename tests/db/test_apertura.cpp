// Opening a session: connection strings, the operator prompt, connection errors, administrators.
#include "BaseNueva.h"
#include "Sesiones.h"
#include "TestEnv.h"
#include "db/DB_Dll.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace rp::db;

namespace {

TEST(CadenaConexion, BuiltFromTheSessionProperties) {
    struct Caso {
        const char* servidor;
        const char* proveedor;
        const char* esperado;
    };
    // A server name with '#' at either end switches to the Oracle form, which drops gExtended. Any
    // other server gives the SQLOLEDB form, even when the Oracle provider is already set.
    const Caso casos[] = {
        {"SRV", "", "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd=P;X=1;"},
        {"SRV", "OraOLEDB.Oracle.1", "PROVIDER=SQLOLEDB;Server=SRV;Database =DB;UId=U;Pwd=P;X=1;"},
        {"ORA1#", "", "Provider=OraOLEDB.Oracle.1;Data Source=DB;User Id=U;Password=P;"},
        {"#ORA1", "", "Provider=OraOLEDB.Oracle.1;Data Source=DB;User Id=U;Password=P;"},
    };
    for (const auto& c : casos) {
        // Each case uses its own DB_Dll instead of the shared main session, so no properties carry
        // over between cases.
        DB_Dll s;
        s.gServidor = c.servidor;
        s.gProveedor = c.proveedor;
        s.gDBName = "DB";
        s.gUsuario = "U";
        s.gUserPassWord = "P";
        s.gExtended = "X=1;";
        EXPECT_EQ(s.ArmarCadenaConexion(), c.esperado) << c.servidor;
    }
}

// Members are built in the order they are declared: entorno first, which resets the shared
// sessions, then the SQLite file, then s, a reference to the main session.
class Apertura : public ::testing::Test {
protected:
    prueba::EntornoSesion entorno;
    std::unique_ptr<prueba::BaseNueva> base = prueba::crearBase(prueba::Motor::Sqlite, "apertura");
    DB_Dll& s = DB_Dll::principal();

    void SetUp() override {
        s.gServidor = "SQLITE";
        s.gDBName = base->archivo;
        s.gUsuario = "ana";
        s.gUserPassWord = "clave-secreta";
    }
};

TEST_F(Apertura, OpensTheEmbeddedDatabaseAndDefaultsTheProvider) {
    s.OpenServerADODB(false, 3, {}, false, true);
    EXPECT_TRUE(s.gOpenFlag);
    EXPECT_TRUE(s.gCnn().abierta());
    EXPECT_TRUE(s.gEsAdmin);  // without validation everybody is an administrator
    // An empty provider is filled in as SQLOLEDB.
    EXPECT_EQ(s.gProveedor, "SQLOLEDB");
    EXPECT_EQ(s.gConnString, s.ArmarCadenaConexion());
    EXPECT_EQ(s.gCnn().CursorLocation, 3);
    EXPECT_TRUE(entorno.op().mostrados.empty());
}

TEST_F(Apertura, AnExplicitStringIsUsedUnchangedUnlessTheOperatorIsAsked) {
    const QString explicita = "DSN=" + base->archivo;
    // gDBName is set to a value that cannot open, proving the explicit text is used exactly as
    // given.
    s.gDBName = "no-se-usa";
    s.OpenServerADODB(false, 3, explicita, false, false);
    EXPECT_TRUE(s.gOpenFlag);
    EXPECT_EQ(s.gConnString, explicita);
    s.gCnn().Close();

    // When the dialog is asked for, the explicit text is ignored: the dialog receives the current
    // properties, and the connection text is rebuilt from whatever it changes.
    DB_Dll::dialogoConexion() = [&](DatosDialogo& d) {
        EXPECT_EQ(d.DbName, "no-se-usa");
        d.DbName = base->archivo;
        return true;
    };
    s.OpenServerADODB(true, 3, explicita, false, false);
    EXPECT_TRUE(s.gOpenFlag);
    EXPECT_EQ(s.gConnString, s.ArmarCadenaConexion());
    EXPECT_EQ(s.gDBName, base->archivo);
}

TEST_F(Apertura, TheOperatorPromptDecidesPlatformOrCancels) {
    // Cancelled (and no dialog at all): closed, nothing shown.
    s.OpenServerADODB(true, 3, {}, false, true);
    // No dialog is installed, because reiniciar cleared it, and that counts as a cancel.
    EXPECT_FALSE(s.gOpenFlag);
    DB_Dll::dialogoConexion() = [](DatosDialogo&) { return false; };
    s.OpenServerADODB(true, 3, {}, false, true);
    EXPECT_FALSE(s.gOpenFlag);
    EXPECT_FALSE(s.gCnn().abierta());
    EXPECT_TRUE(entorno.op().mostrados.empty());

    // Oracle chosen: the server gets its marker once; the open itself fails here, silently.
    DB_Dll::dialogoConexion() = [](DatosDialogo& d) {
        // Plataforma 1 switches to the Oracle provider.
        d.Servidor = "ORA1";
        d.Plataforma = 1;
        return true;
    };
    // The second pass shows the '#' marker is appended only once, giving "ORA1#" and not "ORA1##".
    // The open fails with nothing shown because the last flag is false.
    for (int vez = 0; vez < 2; ++vez) {
        s.OpenServerADODB(true, 3, {}, false, false);
        EXPECT_EQ(s.gServidor, "ORA1#");
        EXPECT_EQ(s.gProveedor, "OraOLEDB.Oracle.1");
        EXPECT_TRUE(s.gConnString.startsWith("Provider=OraOLEDB.Oracle.1;Data Source="));
        EXPECT_FALSE(s.gOpenFlag);
    }
    EXPECT_TRUE(entorno.op().mostrados.empty());
}

TEST_F(Apertura, AFailedOpenShowsTheConnectionQuestionAndStaysClosed) {
    // The file does not exist, and the connection does not create it, so the open fails.
    s.gDBName = base->carpeta->filePath("falta.db");
    s.OpenServerADODB(false, 3, {}, true, false);
    EXPECT_FALSE(s.gOpenFlag);
    EXPECT_TRUE(entorno.op().mostrados.empty());

    // Shown: answering No leaves it closed.
    entorno.op().respuestas = {rp::vbNo};
    // Scripted answers are consumed in order by the questions the session shows.
    s.OpenServerADODB(false, 3, {}, true, true);
    EXPECT_FALSE(s.gOpenFlag);
    ASSERT_EQ(entorno.op().mostrados.size(), 1u);
    const auto& m = entorno.op().mostrados[0];
    EXPECT_EQ(m.titulo, " Error de Conexion a Base de Datos");
    EXPECT_EQ(m.estilo, rp::vbYesNo + rp::vbCritical);
    // The message starts with the SQL state and the error number, and includes the user name but
    // never the password.
    EXPECT_TRUE(m.texto.startsWith(" Estado de Sql: 08001\rNumero de Error: -2147467259\rDescripcion: ")) << m.texto.toStdString();
    EXPECT_TRUE(m.texto.contains("\r\nNombre de Proceso: "));
    EXPECT_TRUE(m.texto.contains("por ejemplo : SQLITE\\QUIMBAL\r\n3. Verifique si el inicio de sesion para el usuario ana existe"));
    EXPECT_TRUE(m.texto.endsWith("\r\n\r\n\r\n - Desea Intentarlo Nuevamente??? "));
    EXPECT_FALSE(m.texto.contains("clave-secreta"));

    // Yes: the dialog is asked again and the corrected values open the session.
    entorno.op().respuestas = {rp::vbYes};
    // Answering Yes asks the dialog again within the same call; its corrected DbName lets the
    // second attempt open.
    DB_Dll::dialogoConexion() = [&](DatosDialogo& d) {
        d.DbName = base->archivo;
        return true;
    };
    s.OpenServerADODB(false, 3, {}, false, true);
    EXPECT_TRUE(s.gOpenFlag);
    EXPECT_TRUE(s.gCnn().errores().empty());
    // The failed attempt did not create the missing file.
    EXPECT_FALSE(QFileInfo::exists(base->carpeta->filePath("falta.db")));
}

TEST_F(Apertura, ReopeningAnOpenConnectionClosesItOnce) {
    s.OpenServerADODB(false, 3, {}, false, false);
    ASSERT_TRUE(s.gOpenFlag);
    s.OpenServerADODB(false, 3, {}, false, false);
    EXPECT_TRUE(s.gOpenFlag);
    EXPECT_TRUE(s.gCnn().abierta());
    s.EjecutaConsultaSQL("SELECT * FROM no_existe");  // an earlier failure does not count
    ASSERT_FALSE(s.gCnn().errores().empty());
    // Opening on an already open connection closes it and reopens it, so an error recorded before
    // the open does not trigger the question.
    s.OpenServerADODB(false, 3, {}, false, true);
    EXPECT_TRUE(s.gOpenFlag);
    EXPECT_TRUE(entorno.op().mostrados.empty());
}

TEST_F(Apertura, AdministratorsComeFromTheUserTable) {
    s.OpenServerADODB(false, 3, {}, true, true);
    EXPECT_FALSE(s.gEsAdmin);  // no user table: unchanged
    s.gCnn().Close();
    base->sql("CREATE TABLE ta_usuarios (nombre VARCHAR(30), Administrador INTEGER)");
    // ' ana ' padded with blanks still matches "ana"; a NULL flag counts as not an administrator,
    // and so does an unknown user.
    base->sql("INSERT INTO ta_usuarios VALUES ('  ana ', 1), ('luis', 0), ('eva', NULL)");
    struct Caso {
        const char* usuario;
        bool muestraError;
        bool admin;
    };
    const Caso casos[] = {{"ana", true, true}, {"luis", true, false}, {"eva", true, false},
                          {"nadie", true, false}, {"luis", false, true}};
    // The last case turns off the user-table check (fourth flag false), and then luis is an
    // administrator regardless of his 0.
    for (const auto& c : casos) {
        s.gUsuario = c.usuario;
        // gEsAdmin starts as the opposite of the expected value, so each case proves it was
        // actually set.
        s.gEsAdmin = !c.admin;
        s.OpenServerADODB(false, 3, {}, true, c.muestraError);
        EXPECT_TRUE(s.gOpenFlag) << c.usuario;
        EXPECT_EQ(s.gEsAdmin, c.admin) << c.usuario;
        // The connection reports the SQLite file as its default database.
        EXPECT_EQ(s.gCnn().DefaultDatabase(), base->archivo);
        s.gCnn().Close();
    }
    EXPECT_TRUE(entorno.op().mostrados.empty());
}

}  // namespace
