// The query-mask file: the default file byte for byte, appending, and reading good and damaged files.
#include "db/Errores.h"
#include "lookup/MascaraConsultas.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rp::lookup;
using Estado = ResultadoMascara::Estado;

namespace {

// One record as the old workstations write it, built here field by field from the documented layout.
QByteArray registro(const QByteArray& titulo, const QByteArray& tabla, const QByteArray& campos,
                    const QByteArray& condicion = {}) {
    // Unlike agregarMascara, fijo truncates as well as pads, so each record is exactly
    // 100+100+500+500+2 = 1202 bytes.
    const auto fijo = [](QByteArray b, int n) { return b.leftJustified(n, ' ', true); };
    return fijo(titulo, 100) + fijo(tabla, 100) + fijo(campos, 500) + fijo(condicion, 500) + "\r\n";
}

// The eleven records in the order the default file must hold them.
QByteArray archivoPredeterminado() {
    return registro("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|") +
           registro("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|") +
           registro("PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|") +
           registro("CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|") +
           registro("VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|") +
           registro("TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|") +
           registro("MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|") +
           registro("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|") +
           registro("TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|") +
           registro("UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|") +
           registro("DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|");
}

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

TEST(MascaraConsultas, DefaultFileIsElevenRecordsByteForByte) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.kdt"));
    CrearMascaraConsultas(ruta);
    const QByteArray b = leer(ruta);
    ASSERT_EQ(b.size(), 13222);
    const QByteArray esperado = archivoPredeterminado();
    // Compared one record at a time, so a mismatch names the record number.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(b.mid(i * 1202, 1202), esperado.mid(i * 1202, 1202)) << "record " << i + 1;
    // Offset 8*1202+100 = 9716 is the table field of the ninth record, TAREAS. Its mixed-case name
    // must be written exactly as is.
    EXPECT_EQ(b.mid(8 * 1202 + 100, 100), QByteArray("V_TA_Tareas").leftJustified(100, ' '));
}

TEST(MascaraConsultas, WritingAppendsAfterTheWholeRecords) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.kdt"));
    const QByteArray propio = registro("MIO", "V_TA_RUBROS", "|DESCRIPCION|IDRUBRO|");
    // A partial record at the end is written over, as a record-numbered write does.
    escribir(ruta, propio + QByteArray(300, 'x'));
    // The file already holds a 1202-byte whole record plus 300 stray bytes. The defaults are
    // written from byte 1202 over the stray ones, so the file ends as the own record followed by
    // the eleven defaults.
    CrearMascaraConsultas(ruta);
    EXPECT_EQ(leer(ruta), propio + archivoPredeterminado());
}

TEST(MascaraConsultas, AFolderThatCannotBeWrittenThrowsAndLeavesNothing) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("no/existe/consultas.kdt"));
    // Writing into a missing folder throws ErrorSistema rather than creating the folders.
    EXPECT_THROW(CrearMascaraConsultas(ruta), rp::db::ErrorSistema);
    EXPECT_FALSE(QFile::exists(ruta));
}

TEST(MascaraConsultas, LookUpByTableName) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.kdt"));
    // The same table appears twice in different letter case, plus a third record with non-ASCII
    // bytes and a condition.
    escribir(ruta, registro("UNO", "v_ma_articulos", "|DESCRIPCION|IDARTICULO|") +
                       registro("DOS", "V_MA_ARTICULOS", "|IDARTICULO|") +
                       registro("ACENTO", "V_TA_A\xD1O", "|A\xD1O|", "DESCRIPCION <> ''"));
    struct Caso {
        const char* nombre;
        Estado estado;
        const char* titulo;
    } casos[] = {
        {"V_MA_ARTICULOS", Estado::Encontrado, "UNO"},  // letter case ignored; the first record wins
        {"  V_MA_ARTICULOS ", Estado::Encontrado, "UNO"},
        {"V_TA_RUBROS", Estado::SinRegistro, ""},
        {"V_TA_año", Estado::Encontrado, "ACENTO"},  // Windows-1252 text, letter case ignored
    };
    for (const auto& c : casos) {
        // Names are given as UTF-8 text, while the file holds Windows-1252 bytes as the case
        // comment states.
        const auto r = BuscarMascara(ruta, QString::fromUtf8(c.nombre));
        EXPECT_EQ(r.estado, c.estado) << c.nombre;
        // A case without a record expects an empty title.
        EXPECT_EQ(LimpiarCampoMascara(r.registro.MascaraTitulo), QString::fromUtf8(c.titulo)) << c.nombre;
    }
    // The uppercase spelling finds the same record, and its fields and condition come back as
    // decoded text.
    const auto r = BuscarMascara(ruta, QStringLiteral("V_TA_AÑO"));
    EXPECT_EQ(LimpiarCampoMascara(r.registro.MascaraCampos), QStringLiteral("|AÑO|"));
    EXPECT_EQ(LimpiarCampoMascara(r.registro.MascaraCondicion), QStringLiteral("DESCRIPCION <> ''"));
}

TEST(MascaraConsultas, MissingEmptyAndDamagedFiles) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.kdt"));
    // No file at the path gives SinArchivo.
    EXPECT_EQ(BuscarMascara(ruta, QStringLiteral("V_MA_ARTICULOS")).estado, Estado::SinArchivo);

    // An empty file has zero records, so it gives SinRegistro and is not damaged.
    escribir(ruta, {});
    EXPECT_EQ(BuscarMascara(ruta, QStringLiteral("V_MA_ARTICULOS")).estado, Estado::SinRegistro);

    // 500 and 1202*3+7 = 3613 bytes both end in a partial record. The message must name the state
    // and the byte count, and LeerMascaras must fail with that same message.
    for (const QByteArray& danado : {QByteArray(500, ' '), archivoPredeterminado().left(1202 * 3 + 7)}) {
        escribir(ruta, danado);
        const auto r = BuscarMascara(ruta, QStringLiteral("V_MA_ARTICULOS"));
        EXPECT_EQ(r.estado, Estado::Danado);
        EXPECT_TRUE(r.mensaje.contains(QStringLiteral("está dañado"))) << r.mensaje.toStdString();
        EXPECT_TRUE(r.mensaje.contains(QString::number(danado.size()))) << r.mensaje.toStdString();
        QString error;
        EXPECT_FALSE(LeerMascaras(ruta, &error));
        EXPECT_EQ(error, r.mensaje);
    }

    // A folder where the file should be cannot be read as one.
    QDir().mkpath(dir.filePath(QStringLiteral("carpeta.kdt")));
    // A folder at the file's path reads as no file, not as a damaged one.
    EXPECT_EQ(BuscarMascara(dir.filePath(QStringLiteral("carpeta.kdt")), QStringLiteral("X")).estado,
              Estado::SinArchivo);
}
