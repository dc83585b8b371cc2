// The layout file of a report: TA_REPORTES rows, the report's own file, the purchase voucher layout.
#include "BaseReporte.h"
#include "report/NombreReporte.h"

using namespace rp::report;

namespace {

QString aviso(const QString& archivo, const QString& nombre, const QString& carpeta)
{
    return "No se encuentra el Archivo " + archivo + " (" + nombre + ")" +
           " por favor verifique la configuración de Reportes\r\n Se tomara en su lugar el formulario " + carpeta +
           nombre + ".rpt";
}

}  // namespace

using NombreReporteTest = BaseReporte;

TEST_P(NombreReporteTest, TableRowOrReportOwnFile)
{
    const QString propio = layout("RP_Orvessa_Resumido.rpt");
    const QString otro = layout("OTRO.RPT");
    layout("Vecino.rpt");
    const struct {
        const char* archivo;  // TA_REPORTES.Archivo, nullptr for no row
        QString esperado;
        bool avisa;
    } casos[] = {
        {nullptr, propio, false},
        {"", propio, false},
        {"Vecino", carpeta() + "Vecino.rpt", false},  // a bare name goes to the program folder
        {"/no/existe/x", propio, true},             // a path without the ending is prefixed too: not found
    };
    for (const auto& c : casos) {
        ejecutar("DELETE FROM TA_REPORTES");
        if (c.archivo)
            ejecutar(QString("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('RP_Orvessa_Resumido', '%1')")
                         .arg(QString::fromLatin1(c.archivo)));
        op->mostrados.clear();
        EXPECT_EQ(NombreReporte("RP_Orvessa_Resumido", "PC|ANA", carpeta()), c.esperado) << c.archivo;
        EXPECT_EQ(op->mostrados.size(), c.avisa ? 1u : 0u) << c.archivo;
    }
    // A full path with the ending in capitals is used as it is.
    ejecutar("DELETE FROM TA_REPORTES");
    ejecutar("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES ('RP_Orvessa_Resumido', '" + otro + "')");
    EXPECT_EQ(NombreReporte("RP_Orvessa_Resumido", "PC|ANA", carpeta()), otro);
    ejecutar("UPDATE TA_REPORTES SET Archivo = NULL");
    EXPECT_EQ(NombreReporte("RP_Orvessa_Resumido", "PC|ANA", carpeta()), propio);
}

TEST_P(NombreReporteTest, MissingFilesAreAnnouncedAndTheOwnFileIsUsed)
{
    const QString nombre = "RP_Orvessa_Consolidado";
    EXPECT_EQ(NombreReporte(nombre, "", carpeta()), carpeta() + nombre + ".rpt");
    ASSERT_EQ(op->mostrados.size(), 1u);
    // No row and no own file: the empty file becomes the folder followed by ".rpt".
    EXPECT_EQ(op->mostrados[0].texto, aviso(carpeta() + ".rpt", nombre, carpeta()));
    EXPECT_EQ(op->mostrados[0].titulo, "Aviso al Operador");
    EXPECT_EQ(op->mostrados[0].estilo, rp::vbCritical);
}

TEST_P(NombreReporteTest, PurchaseVouchersUseTheirSharedLayout)
{
    const QString compras = layout("CpteCompras.RPT");
    ejecutar("INSERT INTO V_TA_CPTE VALUES ('FAC', 'Factura', 'Compras'), ('REM', 'Remito', 'Ventas')");
    const struct {
        const char* nombre;
        bool compras;
    } casos[] = {{"FAC", true}, {"FAC-A", true}, {"REM", false}, {"REM-B", false}, {"O'Brien", false}};
    for (const auto& c : casos) {
        op->mostrados.clear();
        const QString n = QString::fromLatin1(c.nombre);
        EXPECT_EQ(ArchivoReporte("", n, carpeta()), c.compras ? compras : carpeta() + n + ".rpt") << c.nombre;
        EXPECT_EQ(op->mostrados.size(), c.compras ? 0u : 1u) << c.nombre;
    }
}

RP_EN_AMBOS_MOTORES(NombreReporteTest);
