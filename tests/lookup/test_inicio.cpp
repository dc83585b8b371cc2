// The start-up's part in the lookups: a fresh start writes the query-mask file; an existing one is kept.
#include "TestEnv.h"
#include "lookup/InicioConsultas.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascaraConsultas.h"
#include "platform/Operador.h"

#include "DestinoSqlite.h"
#include "Generador.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace rp::lookup;

namespace {
// A missing or unreadable file reads as empty, so a size check fails with 0 instead of stopping
// the test.
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Builds the expected file by joining the default masks' bytes in order.
QByteArray predeterminado() {
    QByteArray b;
    for (const auto& m : MascarasPredeterminadas()) b += m.aBytes();
    return b;
}
}  // namespace

TEST(InicioConsultas, AFreshStartWritesTheQueryMaskFile) {
    // Uses the configured build folder when one is set, otherwise two levels above the test
    // binary. The test is skipped when the program is not there.
    const QString build = testenv::buildDir().isEmpty()
                              ? QCoreApplication::applicationDirPath() + QStringLiteral("/../..")
                              : testenv::buildDir();
    const QString programa = QDir::cleanPath(build + QStringLiteral("/bin/rporvessa"));
    if (!QFile::exists(programa)) GTEST_SKIP() << "rporvessa not built";
    QTemporaryDir dir;
    {
        // This block ends, destroying the demo destination, before the program is started on the
        // same database file.
        rp::demo::Opciones o;
        o.lineas = 100;
        o.articulos = 50;
        rp::demo::DestinoSqlite d(dir.filePath(QStringLiteral("DEMO.db")).toStdString());
        rp::demo::generarPrincipal(d, o);
    }
    const QString ruta = dir.filePath(QStringLiteral("consultas.kdt"));
    ASSERT_FALSE(QFile::exists(ruta));

    // An ASSERT inside the lambda only leaves the lambda, so a timeout still lets the caller go on
    // to the file checks.
    const auto correr = [&] {
        QProcess proc;
        auto entorno = QProcessEnvironment::systemEnvironment();
        // Without a display the program starts, says what it did and ends.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) entorno.remove(QString::fromLatin1(v));
        // Home and data folders both point at the temporary folder, where the demo database was
        // written and the mask file is expected.
        entorno.insert(QStringLiteral("RPORVESSA_HOME"), dir.path());
        entorno.insert(QStringLiteral("RPORVESSA_DATOS"), dir.path());
        proc.setProcessEnvironment(entorno);
        proc.start(programa,
                   {QStringLiteral("@server=SQLITE; @dbname= DEMO; @usuario= DEMO; @Password= demo; @Caja=1;vorn@")});
        // Waits up to 60 seconds for the program to end.
        ASSERT_TRUE(proc.waitForFinished(60000));
        EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    };
    correr();
    const QByteArray b = leer(ruta);
    // 13222 bytes is eleven records of 1202 bytes each.
    EXPECT_EQ(b.size(), 13222);
    EXPECT_EQ(b, predeterminado());

    // A second start finds the file and leaves it as it is.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Appends one blank record. A second start that rewrote the file would bring it back to 13222
    // bytes.
    f.write(QByteArray(1202, ' '));
    f.close();
    correr();
    EXPECT_EQ(leer(ruta).size(), 13222 + 1202);
}

TEST(InicioConsultas, AFolderThatCannotBeWrittenIsToldAndTheStartGoesOn) {
    // The raw pointer is taken before ownership moves to the installed operator. The previous
    // operator is restored at the end.
    auto guion = std::make_unique<rp::OperadorGuionado>();
    auto* op = guion.get();
    auto anterior = rp::instalarOperador(std::move(guion));
    Lib_ClsCons3::reiniciar();
    QTemporaryDir dir;
    // The file sits in a subfolder that does not exist, so it cannot be written.
    const QString ruta = dir.filePath(QStringLiteral("falta/consultas.kdt"));
    PrepararConsultas(QStringLiteral("cadena"), ruta);
    auto& r = Lib_ClsCons3::instancia();
    // The settings are still stored and masks stay enabled despite the failed write. A single
    // message names the path.
    EXPECT_EQ(r.gConnString, QStringLiteral("cadena"));
    EXPECT_TRUE(r.gUsarMascarasConsultas);
    EXPECT_EQ(r.gRutaMascaraConsultas, ruta);
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_TRUE(op->mostrados[0].texto.contains(ruta)) << op->mostrados[0].texto.toStdString();
    EXPECT_FALSE(QFile::exists(ruta));
    Lib_ClsCons3::reiniciar();
    rp::instalarOperador(std::move(anterior));
}
