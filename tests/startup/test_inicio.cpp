/*
 * Drives the start-up two ways. In process, InicioSistema gets parameter strings with no server,
 * no user or an unknown database; the process-end handler is swapped for one that throws the exit
 * code, so each failure comes back to the test. Out of process, the built program runs on a
 * prepared SQLite database, and the test checks its exit code, its printed summary and the one
 * access row it wrote.
 */
#include "BaseInicio.h"
#include "platform/InfoEquipo.h"
#include "startup/Inicio.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <QProcess>
#include <QProcessEnvironment>

using namespace rp::startup;

namespace {
// Throwing the code unwinds to the catch in the test loop, so the ended start can be checked and
// the next case can run.
[[noreturn]] void lanzarFin(int codigo) { throw codigo; }
}  // namespace

TEST(Inicio, WithoutServerOrUserTheProcessEndsNonZero) {
    prueba::BaseInicio b;
    ASSERT_TRUE(b.preparar(prueba::Motor::Sqlite, QStringLiteral("vacia")));
    // The handler that was installed before is kept and put back after the loop, so later code
    // ends the process as usual.
    const auto previo = rp::instalarManejadorFin(lanzarFin);
    // The first string has no server, the second has no user, and the third names a database the
    // test never created; each must end with code 1.
    for (const QString& parametros : {QStringLiteral("@dbname=X;"), QStringLiteral("@server=SQLITE;@dbname=X;"),
                                      QStringLiteral("@server=SQLITE;@dbname=NOEXISTE;@usuario=U;")}) {
        QString cadena;
        // Starts at 0, so a start that returns instead of ending fails the check against 1.
        int codigo = 0;
        try {
            InicioSistema(false, parametros, cadena, 3);
        } catch (int c) {
            codigo = c;
        }
        EXPECT_EQ(codigo, 1) << parametros.toStdString();
        ASSERT_FALSE(b.operador->mostrados.empty());
        EXPECT_TRUE(b.operador->mostrados.back().texto.startsWith(QStringLiteral("No se puede iniciar test_startup: ")));
        // A failed start leaves the main session closed, not half open.
        EXPECT_FALSE(rp::db::DB_Dll::principal().gOpenFlag);
    }
    rp::instalarManejadorFin(previo);
}

TEST(Inicio, ProgramWritesOneAccessRow) {
    // The test executable lives in <build>/tests/bin, the program in <build>/bin.
    const QString build = testenv::buildDir().isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../..")
                                                        : testenv::buildDir();
    const QString programa = QDir::cleanPath(build + QStringLiteral("/bin/rporvessa"));
    // The test is skipped, not failed, when the program binary is absent.
    if (!QFile::exists(programa)) GTEST_SKIP() << "rporvessa not built";
    prueba::BaseInicio b;
    ASSERT_TRUE(b.preparar(prueba::Motor::Sqlite, QStringLiteral("programa")));
    b.crearEsquema();
    // The test's own sessions are closed before the program runs; the main one is opened again
    // afterwards to read the row.
    prueba::cerrar(rp::db::DB_Dll::principal());
    prueba::cerrar(rp::db::DB_Dll::estadisticas());

    QProcess proc;
    // Without a display the program prints what the start did instead of opening its window.
    auto entorno = QProcessEnvironment::systemEnvironment();
    // With all three removed, the program finds no display and takes the printing path.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) entorno.remove(QString::fromLatin1(v));
    proc.setProcessEnvironment(entorno);
    proc.start(programa, {QStringLiteral("@server=SQLITE; @dbname= %1; @usuario= %2; @Password= secreto; @Caja=1;vorn@")
                              .arg(b.base, b.usuario)});
    // Waiting up to 60 seconds covers the program's whole start.
    ASSERT_TRUE(proc.waitForFinished(60000));
    const QString salida = QString::fromLocal8Bit(proc.readAllStandardOutput());
    EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("Acceso registrado: si"))) << salida.toStdString();
    // The password given on the command line must not be echoed in the summary.
    EXPECT_FALSE(salida.contains(QStringLiteral("secreto")));

    b.abrir(rp::db::DB_Dll::principal(), b.base);
    // Each row comes back as one string with its columns joined by '|', which the split below
    // relies on.
    const QStringList f = b.filas(QStringLiteral("SELECT Maquina, Usuario, Formulario, Ingreso FROM Control_Acceso"));
    ASSERT_EQ(f.size(), 1);
    const QStringList c = f[0].split(QLatin1Char('|'));
    EXPECT_EQ(c[0], rp::InfoEquipo::instancia().NombreEquipo().trimmed().toUpper());
    EXPECT_EQ(c[1], QStringLiteral("DEMO"));
    EXPECT_EQ(c[2], QStringLiteral("RPORVESSA"));
    // Ingreso is stored as text; parsing it with the expected pattern checks its format.
    EXPECT_TRUE(QDateTime::fromString(c[3], QStringLiteral("dd/MM/yy hh:mm")).isValid()) << c[3].toStdString();

    // Without parameters the program says what is missing and fails.
    proc.start(programa, {});
    ASSERT_TRUE(proc.waitForFinished(60000));
    EXPECT_NE(proc.exitCode(), 0);
    // The same process object is reused; the error text on stderr names the missing @server key.
    EXPECT_TRUE(proc.readAllStandardError().contains("@server"));
}
