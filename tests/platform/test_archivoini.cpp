/*
 * Checks the platform helpers: ArchivoIni reading and rewriting INI files, CarpetaAplicacion
 * choosing the folder from RPORVESSA_HOME, InfoEquipo's machine facts and the single
 * DestinoReporte instance. INI files are written and compared as raw bytes, with CR LF line ends
 * and one byte per accented letter. The tests therefore pin the exact file format, not only the
 * values read back.
 */
#include "platform/ArchivoIni.h"
#include "platform/Carpetas.h"
#include "platform/DestinoReporte.h"
#include "platform/InfoEquipo.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// ASSERT_TRUE here leaves only this helper, so the calling test goes on after a failed open.
void escribir(const QString& ruta, const QByteArray& b) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}
}  // namespace

TEST(ArchivoIni, ReadsSectionsAndKeysIgnoringCase) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("RO000vo.INI"));
    // The value after the first '=' is kept whole and trailing spaces are trimmed. Section names
    // may hold '|'.
    escribir(ini, "; comment\r\n[EQUIPO1JUAN]\r\nFlatToolbars = 1 \r\n[EQUIPO1|JUANBaseDeDatos]\r\n"
                  "Servidor=SRV\r\nDbName=Base=con=iguales\r\nUsuario=Mu\xF1oz\r\n");
    auto& a = rp::ArchivoIni::instancia();
    // Section and key names match whatever their case.
    EXPECT_EQ(a.LeerIni(ini, QStringLiteral("equipo1juan"), QStringLiteral("FLATTOOLBARS")), QStringLiteral("1"));
    EXPECT_EQ(a.LeerIni(ini, QStringLiteral("EQUIPO1|JUANBASEDEDATOS"), QStringLiteral("dbname")),
              QStringLiteral("Base=con=iguales"));
    EXPECT_EQ(a.LeerIni(ini, QStringLiteral("EQUIPO1|JUANBaseDeDatos"), QStringLiteral("Usuario")),
              QString::fromUtf8("Muñoz"));
    // Servidor exists only in the other section, so the default comes back.
    EXPECT_EQ(a.LeerIni(ini, QStringLiteral("EQUIPO1JUAN"), QStringLiteral("Servidor"), QStringLiteral("def")),
              QStringLiteral("def"));  // key of another section
    EXPECT_EQ(a.LeerIni(dir.filePath(QStringLiteral("missing.ini")), QStringLiteral("x"), QStringLiteral("y"),
                        QStringLiteral("def")),
              QStringLiteral("def"));
}

TEST(ArchivoIni, WritesKeepingTheRestOfTheFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("a.ini"));
    escribir(ini, "; keep me\r\n[Uno]\r\nA=1\r\nB=2\r\n\r\n[Dos]\r\nC=3\r\n");
    auto& a = rp::ArchivoIni::instancia();
    // The existing key is matched ignoring case. Its line is rewritten with the key as given, "b",
    // and with ñ as the single byte \xF1.
    ASSERT_TRUE(a.EscribirIni(ini, QStringLiteral("uno"), QStringLiteral("b"), QString::fromUtf8("año")));
    // A new key goes after the section's last key, before the blank line.
    ASSERT_TRUE(a.EscribirIni(ini, QStringLiteral("Uno"), QStringLiteral("Z"), QStringLiteral("9")));
    // A new section is appended at the end after a blank line. The rest of the file, comment
    // included, stays byte for byte.
    ASSERT_TRUE(a.EscribirIni(ini, QStringLiteral("Tres"), QStringLiteral("D"), QStringLiteral("4")));
    EXPECT_EQ(leer(ini), QByteArray("; keep me\r\n[Uno]\r\nA=1\r\nb=a\xF1o\r\nZ=9\r\n\r\n[Dos]\r\nC=3\r\n\r\n"
                                    "[Tres]\r\nD=4\r\n"));
    const QString nuevo = dir.filePath(QStringLiteral("sub/nuevo.ini"));
    // The missing sub folder is created along with the file.
    ASSERT_TRUE(a.EscribirIni(nuevo, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V")));
    EXPECT_EQ(leer(nuevo), QByteArray("[S]\r\nK=V\r\n"));
    // An empty section name is refused.
    EXPECT_FALSE(a.EscribirIni(nuevo, QString(), QStringLiteral("K"), QStringLiteral("V")));
}

TEST(Carpetas, HomeVariableDecidesTheFolderAndRelativeFilesLiveThere) {
    QTemporaryDir dir;
    const QByteArray previo = qgetenv("RPORVESSA_HOME");
    qputenv("RPORVESSA_HOME", dir.path().toLocal8Bit());
    // The folder comes back with a trailing '/', and a relative INI name is resolved inside it.
    EXPECT_EQ(rp::CarpetaAplicacion(), dir.path() + QLatin1Char('/'));
    ASSERT_TRUE(rp::ArchivoIni::instancia().EscribirIni(QStringLiteral("RO000vo.INI"), QStringLiteral("S"),
                                                        QStringLiteral("K"), QStringLiteral("V")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("RO000vo.INI"))));
    qunsetenv("RPORVESSA_HOME");
    // A build tree is writable: the executable's folder.
    EXPECT_TRUE(rp::CarpetaAplicacion().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir(rp::CarpetaAplicacion()).exists());
    // The earlier value is restored only when it was not empty.
    if (!previo.isEmpty()) qputenv("RPORVESSA_HOME", previo);
    // This is the name of the running test executable.
    EXPECT_EQ(rp::NombrePrograma(), QStringLiteral("test_platform"));
}

TEST(InfoEquipo, MachineFacts) {
    const auto& e = rp::InfoEquipo::instancia();
    EXPECT_FALSE(e.NombreEquipo().isEmpty());
    EXPECT_FALSE(e.UsuarioEquipo().isEmpty());
    EXPECT_TRUE(e.CarpetaTemporal().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir(e.CarpetaTemporal()).exists());
}

TEST(DestinoReporte, OneSharedInstance) {
    auto& d = rp::DestinoReporte::instancia();
    d.Destino = d.ValorImpresora;
    d.AjusteFinal(20);
    EXPECT_EQ(&d, &rp::DestinoReporte::instancia());
    // Destino and UltimoAjuste live on the one instance, so a second instancia() call sees the 20.
    // Destino is then set back to ValorPantalla for later tests in the same process.
    EXPECT_EQ(rp::DestinoReporte::instancia().UltimoAjuste, 20);
    d.Destino = d.ValorPantalla;
}
