// The launcher: the started program receives this session's parameter string whole; failures end in
// the "not implemented" message.
#include "db/DB_Dll.h"
#include "platform/Operador.h"
#include "startup/MenuExes.h"
#include "startup/ModGlobal.h"
#include "startup/Parametros.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace rp::startup;

namespace {

// The fixture installs a scripted operator in place of the current one, sends TEMP, TMP and the
// application folder to a temporary directory, fills the main session's connection facts, and
// writes an executable shell script called abmarticulos.
class MenuExesPrueba : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Holds the operator that SetUp replaced; TearDown installs it again.
    std::unique_ptr<rp::Operador> anterior;
    // Points into the operator that SetUp installed and does not own it. Tests read the messages
    // shown from it and load its scripted answers.
    rp::OperadorGuionado* op = nullptr;

    void SetUp() override {
        auto g = std::make_unique<rp::OperadorGuionado>();
        op = g.get();
        anterior = rp::instalarOperador(std::move(g));
        // Files the launcher writes to a temp folder or the application folder land in dir, where
        // the tests look for KTERR.LOG.
        qputenv("TEMP", dir.path().toLocal8Bit());
        qputenv("TMP", dir.path().toLocal8Bit());
        auto& g2 = ModGlobal();
        // The trailing '/' lets a file name be appended straight to the folder.
        g2.CarpetaAplicacion = dir.path() + QLatin1Char('/');
        g2.UsuarioSesion = QStringLiteral("DEMO");
        g2.Caja = QStringLiteral("3");
        auto& s = rp::db::DB_Dll::principal();
        // The server holds a '#' and the password a blank, so the check below shows both survive
        // the trip through the parameter string.
        s.gServidor = QStringLiteral("SRV01#");
        s.gDBName = QStringLiteral("GESTION");
        s.gUsuario = QStringLiteral("demo");
        s.gUserPassWord = QStringLiteral("s3cr3t0 largo");
        // A program of the suite that writes down each argument it received, one a line.
        QFile f(dir.filePath(QStringLiteral("abmarticulos")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes recibido.tmp and then renames it, so once recibido.txt exists it is
        // complete and the reader never sees a partial list.
        f.write(
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/recibido.tmp\"\n"
            "mv \"$(dirname \"$0\")/recibido.tmp\" \"$(dirname \"$0\")/recibido.txt\"\n");
        f.close();
        // Without the owner execute bit the launcher could not start the script.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Puts back the previous operator and clears TEMP, TMP and the four connection fields set in
    // SetUp.
    void TearDown() override {
        rp::instalarOperador(std::move(anterior));
        qunsetenv("TEMP");
        qunsetenv("TMP");
        auto& s = rp::db::DB_Dll::principal();
        s.gServidor.clear();
        s.gDBName.clear();
        s.gUsuario.clear();
        s.gUserPassWord.clear();
    }

    // The started program's arguments, once it wrote them.
    QStringList recibido() {
        const QString ruta = dir.filePath(QStringLiteral("recibido.txt"));
        // Polls every 20 ms for up to 20 seconds, because the script writes its file after the
        // launcher has returned; if the file never appears, the empty list makes the size check
        // fail.
        QDeadlineTimer limite(20000);
        while (!QFile::exists(ruta) && !limite.hasExpired()) QThread::msleep(20);
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList l = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
        // The final newline leaves an empty last piece: "abc\n" splits into ["abc", ""] and
        // becomes ["abc"].
        l.removeLast();
        f.close();
        // The file is removed so that the next case waits for a fresh one.
        f.remove();
        return l;
    }
};

}  // namespace

TEST_F(MenuExesPrueba, TheProgramGetsTheSessionsParameterString) {
    // The same directory written with backslashes checks that a path with Windows separators still
    // reaches the script.
    const QString barras = dir.path().replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Five spellings must all start the same script: an upper-case prefix, no prefix, a lower-case
    // prefix with .exe, and absolute paths with backslashes and with slashes.
    for (const QString& programa : {QStringLiteral("SHELL:abmarticulos"), QStringLiteral("abmarticulos"),
                                    QStringLiteral("shell:abmarticulos.exe"),
                                    QStringLiteral("SHELL:") + barras + QStringLiteral("\\abmarticulos"),
                                    QStringLiteral("SHELL:") + dir.path() + QStringLiteral("/abmarticulos")}) {
        int32_t id = 0;
        MenuExes(programa, QStringLiteral("ALTA"), id);
        // A successful launch sets the id to a positive value.
        EXPECT_GT(id, 0) << programa.toStdString();
        const QStringList args = recibido();
        // The whole parameter string arrives as a single argument, even with the blank inside the
        // password.
        ASSERT_EQ(args.size(), 1) << programa.toStdString();
        EXPECT_EQ(args[0], QStringLiteral("; @server=SRV01#; @dbname=GESTION; @usuario=demo; @Password=s3cr3t0 largo; "
                                          "@ParametroAdicional=ALTA; vorn@ ; @UsuarioLogeado = DEMO; @Caja=3;"));
        // The started program reads back what this session holds.
        ParametrosInicio p;
        // Reading the string back checks that the launcher's format round-trips through
        // LeerParametros.
        LeerParametros(args[0], p);
        EXPECT_EQ(p.Server, QStringLiteral("SRV01#"));
        EXPECT_EQ(p.DbName, QStringLiteral("GESTION"));
        EXPECT_EQ(p.Usuario, QStringLiteral("demo"));
        EXPECT_EQ(p.Password, QStringLiteral("s3cr3t0 largo"));
        EXPECT_EQ(p.ParametroAdicional, QStringLiteral("ALTA"));
        EXPECT_EQ(p.UsuarioLogeado, QStringLiteral("DEMO"));
        EXPECT_EQ(p.Caja, QStringLiteral("3"));
    }
    // A successful launch shows nothing to the operator.
    EXPECT_TRUE(op->mostrados.empty());
}

TEST_F(MenuExesPrueba, AMissingProgramEndsInTheNotImplementedMessage) {
    // Go on after the error box: the message follows.
    op->respuestas = {rp::vbIgnore};
    // Starts at 7 to show that a failed launch resets it to 0.
    int32_t id = 7;
    MenuExes(QStringLiteral("SHELL:noexiste"), {}, id);
    EXPECT_EQ(id, 0);
    ASSERT_EQ(op->mostrados.size(), 2u);
    EXPECT_TRUE(op->mostrados[0].texto.contains(QStringLiteral("noexiste")));
    EXPECT_EQ(op->mostrados[1].texto,
              QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
    // The message's title and critical icon are checked as well as its text.
    EXPECT_EQ(op->mostrados[1].titulo, QStringLiteral("Atención"));
    EXPECT_EQ(rp::iconoDe(op->mostrados[1].estilo), rp::vbCritical);

    // Give up: no second message.
    op->mostrados.clear();
    // Answering Abort stops after the error box.
    op->respuestas = {rp::vbAbort};
    MenuExes(QStringLiteral("noexiste"), {}, id);
    EXPECT_EQ(op->mostrados.size(), 1u);

    // Neither the box nor the log file carries the password.
    for (const auto& m : op->mostrados) EXPECT_FALSE(m.texto.contains(QStringLiteral("s3cr3t0")));
    // The log is found in the temporary directory the fixture set up.
    QFile log(dir.filePath(QStringLiteral("KTERR.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray contenido = log.readAll();
    EXPECT_TRUE(contenido.contains("noexiste"));
    EXPECT_FALSE(contenido.contains("s3cr3t0"));
}
