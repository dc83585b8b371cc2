// The PostgreSQL server lost while the start-up writes its access-log row: nothing half written,
// the start reports it and the session goes on.
#include "BaseInicio.h"
#include "startup/SesionConfiguracion.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace {

// psql on the test's database, with the server facts of the run.
void prepararPsql(QProcess& p, const QString& base) {
    const auto pg = testenv::pgServer();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), pg->password);
    p.setProcessEnvironment(env);
    p.setProgram(QStringLiteral("psql"));
    p.setArguments({QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-h"), pg->host, QStringLiteral("-p"), QString::number(pg->port), QStringLiteral("-U"), pg->user,
                    QStringLiteral("-d"), base});
}

QString psql(const QString& base, const QString& sql) {
    QProcess p;
    prepararPsql(p, base);
    p.setArguments(p.arguments() << QStringLiteral("-c") << sql);
    p.start();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(FallasPostgres, TheServerLostDuringTheAccessLogInsertLeavesNoHalfRow) {
    prueba::BaseInicio b;
    if (!b.preparar(prueba::Motor::Postgres, QStringLiteral("st_falla_acceso"))) GTEST_SKIP() << "no PostgreSQL server";
    b.crearEsquema();
    const QString pid = b.filas(QStringLiteral("SELECT pg_backend_pid()")).value(0);
    ASSERT_FALSE(pid.isEmpty());

    // Another connection holds the table, so the insert waits; then the session's server process
    // ends, as when the server stops, and the table is let go.
    QTemporaryDir dir;
    const QString bloqueada = dir.filePath(QStringLiteral("bloqueada"));
    QProcess otra;
    prepararPsql(otra, b.base);
    otra.start();
    ASSERT_TRUE(otra.waitForStarted(30000));
    otra.write(QStringLiteral("BEGIN;\nLOCK TABLE control_acceso IN SHARE MODE;\n\\! touch %1\nSELECT pg_sleep(1);\n"
                              "SELECT pg_terminate_backend(%2);\nSELECT pg_sleep(0.2);\nCOMMIT;\n")
                   .arg(bloqueada, pid)
                   .toUtf8());
    otra.waitForBytesWritten(30000);
    otra.closeWriteChannel();
    for (int i = 0; i < 200 && !QFile::exists(bloqueada); ++i) QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(bloqueada)) << otra.readAllStandardError().toStdString();

    const bool registrado = rp::startup::RegistrarAcceso();
    ASSERT_TRUE(otra.waitForFinished(30000));
    EXPECT_EQ(otra.exitCode(), 0) << otra.readAllStandardError().toStdString();

    // Either the whole row or none, and the answer says which.
    const QString cuenta = psql(b.base, QStringLiteral("SELECT count(*) || '|' || count(*) FILTER (WHERE usuario = '%1' AND maquina <> '' "
                                                      "AND formulario <> '' AND ingreso <> '') FROM control_acceso")
                                            .arg(b.usuario.toUpper()));
    EXPECT_TRUE(cuenta == QLatin1String("0|0") || cuenta == QLatin1String("1|1")) << cuenta.toStdString();
    EXPECT_EQ(registrado, cuenta == QLatin1String("1|1")) << cuenta.toStdString();

    // A row not written is told to the operator, not passed over.
    if (!registrado) {
        ASSERT_FALSE(b.operador->mostrados.empty());
        EXPECT_TRUE(b.operador->mostrados.back().texto.contains(QStringLiteral("connection"), Qt::CaseInsensitive))
            << b.operador->mostrados.back().texto.toStdString();
    }

    // The session goes on: its next statement runs (on a new connection).
    EXPECT_EQ(b.filas(QStringLiteral("SELECT 1")), QStringList{QStringLiteral("1")});
}
