/*
 * Checks the start-up parameter code on fixed inputs: LeerParametros on strings of many shapes,
 * NombreServidor and ArmarClaveEquipo on known pairs, ParametrosDesdeArchivo with and without a
 * settings file under a temporary home, and ExisteArchivo on files, quoted paths and directories.
 * Only the settings test writes to disk.
 */
#include "Entorno.h"
#include "platform/ArchivoIni.h"
#include "platform/Utiles.h"
#include "startup/Parametros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::startup;

namespace {
// A case holds a name for SCOPED_TRACE, the input string, and the expected field values in the
// order server, dbname, usuario, password, logeado, caja, adicional.
struct CasoParametros {
    const char* nombre;
    QString texto;
    QString server, dbname, usuario, password, logeado, caja, adicional;
};
}  // namespace

TEST(Parametros, TableOfStrings) {
    // 10240 'x' characters with "@=;" at positions 7 to 9 put a nameless key inside a long run;
    // every field must stay at its default.
    const QString basura = QString(10240, QLatin1Char('x')).replace(7, 3, QStringLiteral("@=;"));
    // The table shows the parser's rules. Keys match in any case and with blanks around them;
    // values are trimmed; every '=' is dropped from a value; a last key with no ';' is ignored;
    // Caja defaults to "1". Keys are found by prefix, so "@UsuarioLogeado=X;" also matches
    // "@usuario": the rest, "Logeado=X", loses its '=' and becomes "LogeadoX".
    const CasoParametros casos[] = {
        {"launcher form", QStringLiteral("@server=SRV; @dbname= DB; @usuario= U; @Password= pw; @ParametroAdicional=; @Caja=1;vorn@"),
         "SRV", "DB", "U", "pw", "", "1", ""},
        {"other case and blanks", QStringLiteral("@SERVER =  SRV ;@DBNAME=DB  ;@Usuario=U;@password=  p w ;vorn@"),
         "SRV", "DB", "U", "p w", "", "1", ""},
        {"equals removed from a password", QStringLiteral("@server=S;@Password=a=b==c;"), "S", "", "", "abc", "", "1", ""},
        {"last key without ;", QStringLiteral("@server=S;@dbname=DB"), "S", "", "", "", "", "1", ""},
        {"logged user matches the shorter key", QStringLiteral("@server=S;@UsuarioLogeado=X;"), "S", "", "LogeadoX", "", "X", "1", ""},
        {"launcher variant", QStringLiteral(" ; @server=#ORA1; @dbname=ORCL; @usuario=U; @Password=P; @ParametroAdicional=A1; vorn@ ; @UsuarioLogeado = JUAN; @Caja=3;"),
         "#ORA1", "ORCL", "U", "P", "JUAN", "3", "A1"},
        {"unknown keys ignored", QStringLiteral("@foo=1;@server=S;@bar;"), "S", "", "", "", "", "1", ""},
        {"no separators at all", QStringLiteral("server SRV user U"), "", "", "", "", "", "1", ""},
        {"empty", QString(), "", "", "", "", "", "1", ""},
        {"garbage", basura, "", "", "", "", "", "1", ""},
        {"unicode and quotes kept", QString::fromUtf8("@usuario=O'Brien Núñez;"), "", "", "O'Brien Núñez", "", "", "1", ""},
    };
    for (const auto& c : casos) {
        ParametrosInicio p;
        LeerParametros(c.texto, p);
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(p.Server, c.server);
        EXPECT_EQ(p.DbName, c.dbname);
        EXPECT_EQ(p.Usuario, c.usuario);
        EXPECT_EQ(p.Password, c.password);
        EXPECT_EQ(p.UsuarioLogeado, c.logeado);
        EXPECT_EQ(p.Caja, c.caja);
        EXPECT_EQ(p.ParametroAdicional, c.adicional);
    }
}

// A key with no closing ';' does not clear the field, so a value set earlier stays.
TEST(Parametros, KeyWithoutSemicolonKeepsTheEarlierValue) {
    ParametrosInicio p;
    p.DbName = QStringLiteral("ANTES");
    LeerParametros(QStringLiteral("@dbname=NUEVO"), p);
    EXPECT_EQ(p.DbName, QStringLiteral("ANTES"));
}

TEST(Parametros, NombreServidorAndClaveEquipo) {
    // NombreServidor keeps what lies after the first '/' and before the ':'. "tcp/SRV01:1433"
    // gives "SRV01", and "a/b/c:d" gives "b/c".
    const std::pair<const char*, const char*> casos[] = {
        {"SRV01:1433", "SRV01"}, {"tcp/SRV01:1433", "SRV01"}, {"a/b/c:d", "b/c"},
        {"#ORA1:1521", "#ORA1"}, {"SRV", "SRV"},              {"", ""}, {":/", ""},
    };
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(NombreServidor(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
    // The key joins machine and user with '|', both upper-cased.
    EXPECT_EQ(ArmarClaveEquipo(QStringLiteral("equipo1"), QStringLiteral("juan")), QStringLiteral("EQUIPO1|JUAN"));
    const QString largo = ArmarClaveEquipo(QString(40, QLatin1Char('m')), QString(20, QLatin1Char('u')));
    // With a 40-character machine name, the user keeps only 9 characters, 50 in all.
    EXPECT_EQ(largo, QString(40, QLatin1Char('M')) + QLatin1Char('|') + QString(9, QLatin1Char('U')));
}

TEST(Parametros, SettingsFileFallback) {
    QTemporaryDir dir;
    // The settings home points at an empty temporary directory, so the first call finds no
    // settings file.
    const prueba::VariableEntorno home("RPORVESSA_HOME", dir.path());
    const QString esperadoVacio = QStringLiteral(
        "@server=; @dbname= ; @usuario= Dorvak; @Password= marlevo; @ParametroAdicional=; @Caja=1;vorn@");
    // With no file, the string carries an empty server and database and the built-in user and
    // password.
    EXPECT_EQ(ParametrosDesdeArchivo(QStringLiteral("pc"), QStringLiteral("ana")), esperadoVacio);

    auto& ini = rp::ArchivoIni::instancia();
    const auto& u = rp::Utiles::instancia();
    // The section is the key from ArmarClaveEquipo("pc", "ana") followed by "BaseDeDatos".
    const QString sec = QStringLiteral("PC|ANABaseDeDatos");
    // "S|RV" comes back as "SRV": the '|' is dropped. The encoded password below loses its '|' in
    // the same way once decoded.
    ini.EscribirIni(QStringLiteral("RO000vo.INI"), sec, QStringLiteral("Servidor"), QStringLiteral("S|RV"));
    ini.EscribirIni(QStringLiteral("RO000vo.INI"), sec, QStringLiteral("DbName"), QStringLiteral("DB"));
    ini.EscribirIni(QStringLiteral("RO000vo.INI"), sec, QStringLiteral("UserPassWord"), u.Codificar(QStringLiteral("se|creto")));
    const QString texto = ParametrosDesdeArchivo(QStringLiteral("pc"), QStringLiteral("ana"));
    EXPECT_EQ(texto, QStringLiteral("@server=SRV; @dbname= DB; @usuario= Dorvak; @Password= secreto; @ParametroAdicional=; @Caja=1;vorn@"));
    ParametrosInicio p;
    LeerParametros(texto, p);
    EXPECT_EQ(p.Server, QStringLiteral("SRV"));
    EXPECT_EQ(p.Password, QStringLiteral("secreto"));

    // The built-in user moves to a setting with the same default.
    ini.EscribirIni(QStringLiteral("RO000vo.INI"), QStringLiteral("Predeterminados"), QStringLiteral("Usuario"),
                    u.Codificar(QStringLiteral("otro")));
    // The default user sits in a common section, so any machine and user pair gets it.
    EXPECT_TRUE(ParametrosDesdeArchivo(QStringLiteral("x"), QStringLiteral("y")).contains(QStringLiteral("@usuario= otro;")));
}

TEST(Parametros, ExisteArchivo) {
    QTemporaryDir dir;
    // The blank in the name checks that paths with spaces are found.
    const QString f = dir.filePath(QStringLiteral("a b.txt"));
    QFile(f).open(QIODevice::WriteOnly);
    EXPECT_TRUE(ExisteArchivo(f));
    // Double quotes around a path are accepted.
    EXPECT_TRUE(ExisteArchivo(QLatin1Char('"') + f + QLatin1Char('"')));
    EXPECT_FALSE(ExisteArchivo(dir.filePath(QStringLiteral("missing"))));
    // A directory does not count as a file.
    EXPECT_FALSE(ExisteArchivo(dir.path()));
    EXPECT_FALSE(ExisteArchivo(QString()));
}
