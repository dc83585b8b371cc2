// The generator's command line and its determinism.
#include "BaseExterna.h"
#include "Demo.h"
#include "DestinoSqlite.h"
#include "Esquema.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using prueba::BaseExterna;
using Filas = prueba::FilasTexto;

namespace {

// Resolves the generator binary under the build folder the test environment reports; when that is
// empty, it goes two folders up from this test executable's own folder and into bin.
QString generador() {
    const QString build = testenv::buildDir();
    return build.isEmpty() ? QCoreApplication::applicationDirPath() + "/../../bin/rporvessa-demo"
                           : build + "/bin/rporvessa-demo";
}

// Result of one generator run; codigo stays -1 when the process did not end with a normal exit, so
// a crash is never mistaken for the usage code 2 or the failure code 1.
struct Salida {
    int codigo = -1;
    QString out, err;
};

Salida correr(const QStringList& args) {
    QProcess p;
    p.start(generador(), args);
    // Waits at most 120 000 ms, which is two minutes, for the run to end.
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Every table's rows in key order, as text.
QString volcado(BaseExterna& b) {
    // Walks each main table's rows, sorted by the first two columns and normalised, as one
    // '|'-joined line per row; two databases give the same text only when every row matches,
    // whatever order the rows were inserted in.
    QString t;
    for (const auto& tabla : rp::demo::tablasPrincipales())
        for (const auto& f : prueba::normalizar(b.filas(QString::fromStdString("SELECT * FROM " + tabla.nombre + " ORDER BY 1, 2"))))
            t += f.join('|') + '\n';
    return t;
}

TEST(DemoLinea, RechazaLineasMalFormadasSinCrearNada) {
    QTemporaryDir dir;
    const QString f = dir.filePath("X.db");
    struct Caso {
        QStringList args;
        int codigo;
        const char* mensaje;
    };
    const Caso casos[] = {
        {{}, 2, "exactly one of --sqlite and --postgres"},
        {{"--sqlite"}, 2, "missing value after --sqlite"},
        {{"--sqlite", f, "--lineas", "abc"}, 2, "--lineas needs a whole number"},
        {{"--sqlite", f, "--lineas", "-5"}, 2, "--lineas needs a whole number"},
        {{"--sqlite", f, "--articulos", "0"}, 2, "--articulos must be between"},
        {{"--sqlite", f, "--formato", "x"}, 2, "unknown option --formato"},
        {{"--sqlite", f, "--postgres", "dbname=x"}, 2, "exactly one of --sqlite and --postgres"},
        {{"--postgres", "host=127.0.0.1 dbname"}, 1, "malformed connection text"},
        {{"--postgres", "dbname secreto=x"}, 1, "every item must be key=value"},
        {{"--postgres", "host=127.0.0.1 password='abc"}, 1, "unterminated quote"},
        {{"--postgres", "host=127.0.0.1"}, 1, "needs dbname="},
    };
    for (const auto& c : casos) {
        const Salida s = correr(c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains(c.mensaje)) << s.err.toStdString();
        EXPECT_FALSE(s.err.contains("secreto")) << s.err.toStdString();
    }
    // Several cases name X.db as their target, yet none of them may create it.
    EXPECT_FALSE(QFile::exists(f));
    // Asking for help is not an error: it exits with 0 and prints the option list, --estadisticas
    // included, on standard output.
    const Salida ayuda = correr({"--help"});
    EXPECT_EQ(ayuda.codigo, 0);
    EXPECT_TRUE(ayuda.out.contains("--estadisticas")) << ayuda.out.toStdString();
}

// What scripts/run.sh does: a folder that does not exist yet, the statistics file beside the main one,
// and the demo user.
TEST(DemoLinea, CreaLaCarpetaYLaBaseDeEstadisticas) {
    QTemporaryDir dir;
    // None of build/bin/datos exists yet, so the generator has to create the whole chain of
    // folders.
    const QString f = dir.filePath("build/bin/datos/DEMO.db");
    const Salida s = correr({"--sqlite", f, "--lineas", "300", "--articulos", "40"});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains("300 order lines")) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains("lines/s")) << s.out.toStdString();
    // The statistics database is created in the same folder as the main file, under its fixed
    // name.
    EXPECT_TRUE(QFile::exists(dir.filePath("build/bin/datos/DU_VEDOVEDODIVU.db")));
    // After a successful run no file with the .nuevo suffix may remain next to the target.
    EXPECT_FALSE(QFile::exists(f + ".nuevo"));
    auto b = BaseExterna::sqlite(f, false);
    EXPECT_EQ(b->filas("SELECT PassWord, Administrador FROM ta_usuarios WHERE Nombre = 'DEMO'"),
              (Filas{{"demo", "1"}}));
    EXPECT_EQ(b->filas("SELECT COUNT(*) FROM MA_ARTICULOS"), (Filas{{"40"}}));

    // A second run replaces the file with the new data.
    ASSERT_EQ(correr({"--sqlite", f, "--lineas", "10", "--articulos", "5"}).codigo, 0);
    // The second run asked for 10 lines, so exactly 10 item rows show that the file was replaced
    // and that the 300 earlier rows were not kept alongside.
    EXPECT_EQ(BaseExterna::sqlite(f, false)->filas("SELECT COUNT(*) FROM MV_PEDIDOSREPOSICION_ITEMS"), (Filas{{"10"}}));
}

// A generation that fails leaves the database it was to replace as it was.
TEST(DemoLinea, UnFalloNoTocaLaBaseAnterior) {
    QTemporaryDir dir;
    const QString f = dir.filePath("DEMO.db");
    {
        QFile anterior(f);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("datos anteriores");
    }
    {
        rp::demo::DestinoSqlite d(f.toStdString());
        d.ejecutar("CREATE TABLE T (A INTEGER)");
        EXPECT_THROW(d.ejecutar("INSERT INTO NINGUNA VALUES (1)"), std::runtime_error);
    }
    QFile anterior(f);
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    EXPECT_EQ(anterior.readAll(), "datos anteriores");
    EXPECT_FALSE(QFile::exists(f + ".nuevo"));
}

// Folders a and b get identical options and must give identical dumps; c differs only by seed + 1
// and must give a different one.
TEST(DemoLinea, MismasOpcionesMismosDatos) {
    QTemporaryDir dir;
    rp::demo::Opciones o;
    o.lineas = 700;
    o.articulos = 60;
    prueba::generarDemoSqlite(dir.filePath("a/DEMO.db"), o);
    prueba::generarDemoSqlite(dir.filePath("b/DEMO.db"), o);
    o.semilla += 1;
    prueba::generarDemoSqlite(dir.filePath("c/DEMO.db"), o);
    auto a = BaseExterna::sqlite(dir.filePath("a/DEMO.db"), false);
    auto b = BaseExterna::sqlite(dir.filePath("b/DEMO.db"), false);
    auto c = BaseExterna::sqlite(dir.filePath("c/DEMO.db"), false);
    const QString va = volcado(*a);
    // Requires more than 10 000 characters of dump, so the equality check cannot pass by comparing
    // two empty databases.
    EXPECT_GT(va.size(), 10000);
    EXPECT_EQ(va, volcado(*b));
    EXPECT_NE(va, volcado(*c));
}

// A refused login is reported, and the password appears in no message.
TEST(DemoLinea, NoMuestraLaClaveDePostgres) {
    RP_REQUIRE_PG();
    const auto s = *testenv::pgServer();
    const QString clave = "clave-equivocada-4711";
    // The password is single-quoted, the quoting form the parser accepts; the other values come
    // from the run's own server, so authentication is the only thing that fails.
    const Salida r = correr({"--postgres", QStringLiteral("host=%1 port=%2 user=%3 password='%4' dbname=%5")
                                               .arg(s.host)
                                               .arg(s.port)
                                               .arg(s.user, clave, s.database)});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.err.contains("password authentication failed")) << r.err.toStdString();
    EXPECT_FALSE((r.out + r.err).contains(clave));
}

}  // namespace
