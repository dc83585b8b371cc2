// BASES.TXT to the byte, the server/port split, and the desktop launcher.
#include "access/AccesoDirecto.h"
#include "access/BasesRegistradas.h"
#include "platform/Utiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rp::access;

namespace {
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(Bases, ServerAndPortSplit) {
    struct Caso {
        const char* campo;
        const char* servidor;
        std::optional<QString> puerto;
    } casos[] = {
        {"SRV:1500", "SRV", QString("1500")},
        {" srv01 :1433", "SRV01", QString("1433")},
        {"tcp:a:b", "TCP", QString("a:b")},          // only the first colon splits
        {" Srv\\Inst ", "Srv\\Inst", std::nullopt},  // no port: as typed, trimmed
    };
    for (const auto& c : casos) {
        const auto r = SepararPuerto(c.campo);
        EXPECT_EQ(r.servidor, c.servidor) << c.campo;
        EXPECT_EQ(r.puerto, c.puerto) << c.campo;
    }
    EXPECT_EQ(NombreRegistro(" ventas ", "srv01:1500"), "VENTAS / SRV01");
}

TEST(Bases, LinesAreWrittenAndReadInTheSharedFormat) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("BASES.TXT");
    const QString clave = rp::Utiles::instancia().Codificar("Compañía");
    EXPECT_EQ(LineaBase(" Compañía ", " srv01:1500 "), "COMPAÑÍA / SRV01,Compañía,Compañía," + clave + ",srv01:1500");

    // A file written by hand without its last line end: the new line starts on its own line.
    escribir(ruta, "VIEJA / S,Vieja,Vieja,x,S");
    ASSERT_TRUE(AgregarBase(ruta, LineaBase("Compañía", "srv01:1500")));
    ASSERT_TRUE(AgregarBase(ruta, ",,,,"));
    const QByteArray esperado =
        "VIEJA / S,Vieja,Vieja,x,S\r\nCOMPA\xD1\xCD\x41 / SRV01,Compa\xF1\xED\x61,Compa\xF1\xED\x61," +
        clave.toLatin1() + ",srv01:1500\r\n,,,,\r\n";
    EXPECT_EQ(leer(ruta), esperado);

    const auto bases = LeerBases(ruta);
    ASSERT_EQ(bases.size(), 3u);
    EXPECT_EQ(bases[1].Nombre, "COMPAÑÍA / SRV01");
    EXPECT_EQ(bases[1].Password, "Compañía");  // decoded after reading
    EXPECT_EQ(bases[1].Servidor, "srv01:1500");
    EXPECT_TRUE(bases[2].Nombre.isEmpty());
    // Names compare trimmed and without regard to letter case.
    ASSERT_TRUE(DatosBase(ruta, " compañía / srv01 "));
    EXPECT_EQ(DatosBase(ruta, "compañía / srv01")->Dbname, "Compañía");
    EXPECT_FALSE(DatosBase(ruta, "OTRA / SRV01"));
    EXPECT_TRUE(LeerBases(dir.filePath("no_existe.txt")).empty());
}

TEST(Bases, UnwritableFileIsReportedAndLeftAlone) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("sub/BASES.TXT");  // folder missing
    QString error;
    EXPECT_FALSE(AgregarBase(ruta, "A / B,A,A,x,B", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(ruta));
}

TEST(Bases, DesktopLauncherStartsTheProgramWithoutArguments) {
    QTemporaryDir dir;
    const QString programa = "/opt/dos palabras/100% \"rp\"$/rporvessa";
    const QString texto = TextoAccesoDirecto(programa);
    EXPECT_TRUE(texto.startsWith("[Desktop Entry]\nType=Application\n"));
    EXPECT_TRUE(texto.contains("\nName=Zivir Overir\n"));
    // Quoted as one word, reserved characters escaped (then the backslashes of the value escaped), no field codes.
    EXPECT_TRUE(texto.contains(QString("\nExec=\"/opt/dos palabras/100%% \\\\\"rp\\\\\"\\\\$/rporvessa\"\n")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("\nIcon=" + programa + "\n"));

    // Into the XDG desktop folder of the user.
    const QString escritorio = dir.filePath("Escritorio");
    QDir().mkpath(dir.filePath("config"));
    escribir(dir.filePath("config/user-dirs.dirs"), ("XDG_DESKTOP_DIR=\"" + escritorio + "\"\n").toUtf8());
    const QByteArray previo = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    const QString ruta = CrearAccesoDirecto("/opt/rp/rporvessa");
    qputenv("XDG_CONFIG_HOME", previo);
    EXPECT_EQ(ruta, escritorio + "/Zivir Overir.desktop");
    EXPECT_EQ(leer(ruta), TextoAccesoDirecto("/opt/rp/rporvessa").toUtf8());
    EXPECT_TRUE(QFile::permissions(ruta) & QFileDevice::ExeOwner);
}
