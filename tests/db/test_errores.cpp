// Error boxes and their log lines, and error rows of table AUX_ERR.
#include "BaseNueva.h"
#include "Sesiones.h"
#include "db/AvisoOperador.h"
#include "db/DB_Dll.h"
#include "db/Recordset.h"
#include "platform/Carpetas.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::db;

namespace {

// Decodes the file as Windows-1252. A missing file yields "", which the checks treat like an empty
// log.
QString leer(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return rp::desdeWin1252(f.readAll());
}

// Tests share the process-wide session and answer every box from the scripted operator in
// `entorno`.
class CajasError : public ::testing::Test {
protected:
    prueba::EntornoSesion entorno;
    QTemporaryDir dir;
    DB_Dll& s = DB_Dll::principal();
};

// For each case, the return value is the scripted answer. The title is the source, plus " -
// routine" when a routine is given. The style is 18 unless buttons are passed. The description is
// trimmed ("  sin conexion " becomes "sin conexion").
TEST_F(CajasError, LogLineAndBoxFollowTheSuiteFormat) {
    s.setArchivoErrores(dir.filePath("errores.txt"));
    struct Caso {
        int32_t numero;
        QVariant botones;
        QVariant rutina;
        int respuesta;
        QString titulo;
        QString linea;  // after date and time
    };
    // The logged answer word follows the answer given, and an OK answer logs an empty word.
    const Caso casos[] = {
        {3709, {}, "AbrirRecordset", rp::vbRetry, "ADODB - AbrirRecordset Aviso al operador!!! - 5 ",
         " Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error (3709) sin conexion Respondió : Reintentar\r\n"},
        {-2147467259, {}, {}, rp::vbIgnore, "ADODB Aviso al operador!!! - 5 ",
         " Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147467259) sin conexion Respondió : Ignorar\r\n"},
        {5, int(rp::vbOKOnly), "X", rp::vbOK, "ADODB - X Aviso al operador!!! - 5 ",
         " Rutina: - X Mensaje Ha ocurrido el Siguiente Error (5) sin conexion Respondió : \r\n"},
        {7, {}, {}, rp::vbYes, "ADODB Aviso al operador!!! - 5 ",
         " Rutina:  Mensaje Ha ocurrido el Siguiente Error (7) sin conexion Respondió : Sí\r\n"},
    };
    static const QRegularExpression fecha("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d$");
    // The log only grows, so each pass checks just the text appended since the previous pass.
    qsizetype desde = 0;
    for (const auto& c : casos) {
        entorno.op().respuestas = {c.respuesta};
        const int r = s.TratamientoErrores(ErrorSistema(c.numero, "  sin conexion ", "ADODB"), c.botones, c.rutina);
        EXPECT_EQ(r, c.respuesta);
        const auto& m = entorno.op().mostrados.back();
        EXPECT_EQ(m.titulo, c.titulo);
        EXPECT_EQ(m.estilo, c.botones.isValid() ? c.botones.toInt() : 18);
        EXPECT_EQ(m.texto, QString("Ha ocurrido el Siguiente Error (%1) sin conexion").arg(c.numero));
        const QString log = leer(dir.filePath("errores.txt"));
        const QString linea = log.mid(desde);
        desde = log.size();
        // The first 19 characters are the dd-MM-yyyy hh:mm:ss stamp, and the rest must match
        // exactly, including the CRLF ending.
        EXPECT_TRUE(fecha.match(linea.left(19)).hasMatch()) << linea.toStdString();
        EXPECT_EQ(linea.mid(19), c.linea);
    }
    // The file is in the old workstations' code page.
    QFile f(dir.filePath("errores.txt"));
    // The raw bytes show the accented answer written as single code-page bytes, not UTF-8.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Respondi\xf3 : S\xed\r\n"));
}

TEST_F(CajasError, ErrorZeroShowsAndLogsNothing) {
    s.setArchivoErrores(dir.filePath("errores.txt"));
    // Error zero returns 0 without showing a box or creating the session's log file.
    EXPECT_EQ(s.TratamientoErrores(ErrorSistema(0, "nada")), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("errores.txt")));
    // TEMP holds a non-folder and TMP the temporary folder, where the box's log appears.
    qputenv("TEMP", "x");
    qputenv("TMP", dir.path().toUtf8());
    // AvisoOperador creates KTERR.LOG even for error zero but writes nothing to it.
    EXPECT_EQ(AvisoOperador(ErrorSistema(0, "nada")), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("KTERR.LOG")));  // opened before anything else
    EXPECT_TRUE(leer(dir.filePath("KTERR.LOG")).isEmpty());
    EXPECT_TRUE(entorno.op().mostrados.empty());
    qunsetenv("TEMP");
    qunsetenv("TMP");
}

TEST_F(CajasError, EachBoxKeepsItsOwnLogFolder) {
    QTemporaryDir app, tmp;
    qputenv("RPORVESSA_HOME", app.path().toUtf8());
    s.setArchivoErrores(dir.filePath("propio.log"));
    qputenv("TEMP", "algo");
    qputenv("TMP", tmp.path().toUtf8());
    entorno.op().respuestas = {rp::vbAbort, rp::vbAbort};
    // AvisoOperador logs to KTERR.LOG in TMP, ignoring the session's own path.
    EXPECT_EQ(AvisoOperador(ErrorSistema(9, "falla", "Modulo"), {}, "Cfg"), rp::vbAbort);
    EXPECT_EQ(entorno.op().mostrados.back().titulo, "Modulo - Cfg Aviso al operador!!! - 2 ");
    EXPECT_TRUE(leer(tmp.filePath("KTERR.LOG")).contains(" Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (9) falla Respondió : Abortar\r\n"));
    // The session's box uses the path set for it instead.
    s.TratamientoErrores(ErrorSistema(9, "falla"));
    EXPECT_TRUE(leer(dir.filePath("propio.log")).contains("(9) falla"));

    // Without a path of its own the session logs in the program's folder.
    s.setArchivoErrores(QString());
    // An empty path makes the session log to KTERR.LOG in the program folder.
    entorno.op().respuestas = {rp::vbCancel};
    s.TratamientoErrores(ErrorSistema(11, "otra"));
    EXPECT_TRUE(leer(rp::CarpetaAplicacion() + "KTERR.LOG").contains("(11) otra Respondió : Cancelar"));

    // TEMP set and TMP unset: the helper library's temporary folder.
    qunsetenv("TMP");
    // With TMP unset and TEMP set, the box's log lands in the folder TMPDIR names.
    QTemporaryDir sistema;
    qputenv("TMPDIR", sistema.path().toUtf8());
    AvisoOperador(ErrorSistema(12, "tercera"));
    EXPECT_TRUE(leer(sistema.filePath("KTERR.LOG")).contains("(12) tercera"));
    qunsetenv("TMPDIR");
    qunsetenv("TEMP");
    qunsetenv("RPORVESSA_HOME");
}

TEST_F(CajasError, PasswordsAreNeverShownNorLogged) {
    s.gUserPassWord = "Tr3s-Tristes";
    s.setArchivoErrores(dir.filePath("errores.txt"));
    // The password appears in the description and as the source, and the connection string carries
    // PWD=otra. Neither value may reach the text, the title or the log.
    s.TratamientoErrores(ErrorSistema(1, "login Tr3s-Tristes failed for DRIVER={x};UID=u;PWD=otra;", "Tr3s-Tristes"));
    const QString log = leer(dir.filePath("errores.txt"));
    for (const QString& t : {entorno.op().mostrados.back().texto, entorno.op().mostrados.back().titulo, log}) {
        EXPECT_FALSE(t.contains("Tr3s-Tristes")) << t.toStdString();
        EXPECT_FALSE(t.contains("otra")) << t.toStdString();
    }
}

TEST_F(CajasError, ErrorRowsGoToTheErrorTable) {
    auto base = prueba::crearBase(prueba::Motor::Sqlite, "auxerr");
    base->sql("CREATE TABLE AUX_ERR (ID INTEGER PRIMARY KEY, Proceso VARCHAR(50), fecha VARCHAR(30), Error INTEGER, "
              "Descripcion VARCHAR(250), SQL VARCHAR(4000), Pc VARCHAR(50), Usuario VARCHAR(50))");
    s.gServidor = "SQLITE";
    s.gDBName = base->archivo;
    s.gUsuario = "ana";
    s.OpenServerADODB(false, 3, {}, false, true);
    ASSERT_TRUE(s.gOpenFlag);
    QString proceso;
    // An empty process name is filled with the program name and written back through the
    // reference. The 300-character description is stored cut to 250.
    RegistrarError("INSERT INTO X VALUES (1)", proceso, 2627, QString(300, 'd'));
    EXPECT_EQ(proceso, rp::NombrePrograma());
    QString otro = "OTRO";
    RegistrarError("UPDATE Y", otro, -5, "corta");

    Recordset rs;
    rs.Open("SELECT * FROM AUX_ERR ORDER BY ID", s.gCnn());
    ASSERT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.Fields("Proceso").toString(), rp::NombrePrograma());
    EXPECT_EQ(rs.Fields("Error").toLongLong(), 2627);
    EXPECT_EQ(rs.Fields("Descripcion").toString(), QString(250, 'd'));
    EXPECT_EQ(rs.Fields("SQL").toString(), "INSERT INTO X VALUES (1)");
    EXPECT_EQ(rs.Fields("Usuario").toString(), "ana");
    // fecha is stored as dd/MM/yy hh:mm text, and Usuario comes from gUsuario.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$").match(rs.Fields("fecha").toString()).hasMatch());
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("Proceso").toString(), "OTRO");
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
    EXPECT_TRUE(entorno.op().mostrados.empty());

    // Without the table nothing is written; only the recordset's own box shows.
    s.EjecutaConsultaSQL("DROP TABLE AUX_ERR");
    // With AUX_ERR dropped, opening it fails. The scripted Abort answers that single box and no
    // row is written.
    entorno.op().respuestas = {rp::vbAbort};
    s.setArchivoErrores(dir.filePath("e.log"));
    RegistrarError("X", otro, 1, "y");
    ASSERT_EQ(entorno.op().mostrados.size(), 1u);
    EXPECT_TRUE(entorno.op().mostrados[0].titulo.endsWith("AbrirRecordset Aviso al operador!!! - 5 "));
}

}  // namespace
