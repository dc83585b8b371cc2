// Printing and exporting from the preview: real files, PDF text read back.
#include "Espera.h"
#include "InformeDePrueba.h"
#include "Pdf.h"
#include "engine/vista/VentanaVista.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

using rp::engine::VentanaVista;
using prueba::esperar;
using vistaprueba::InformeDePrueba;

namespace {

// 300 rows at the default 100 per rubro give the groups "Rubro 000" to "Rubro 002".
constexpr int kFilas = 300;

// Any state but EnCurso counts: finished, failed or cancelled.
bool terminada(const VentanaVista& v) { return v.estado() != VentanaVista::Estado::EnCurso; }

QByteArray leer(const QString& archivo) {
    QFile f(archivo);
    // An empty array when the file cannot be read, so the checks fail instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Salidas, PrintingRendersEveryPageToThePrinter) {
    InformeDePrueba informe(kFilas);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(informe.ruta(QStringLiteral("impreso.pdf")));
    // Checked right after the window is built, while the run is still laying out pages.
    EXPECT_FALSE(vista.imprimirEn(impresora)) << "a report still being laid out is not printed";
    ASSERT_TRUE(esperar([&] { return terminada(vista); }));
    const int n = vista.documento()->paginas();
    ASSERT_TRUE(vista.imprimirEn(impresora));
    const QString texto = prueba::textoPdf(impresora.outputFileName());
    // The page header is printed once per page, so its count equals the page count.
    EXPECT_EQ(texto.count(QStringLiteral("Listado de prueba")), n);
    // "Pagina %1 de %1" filled with n gives the last page's header.
    for (const QString& t : {QStringLiteral("Pagina 1 de %1").arg(n), QStringLiteral("Pagina %1 de %1").arg(n), QStringLiteral("ART000001"),
                             QStringLiteral("ART000300"), QStringLiteral("Rubro 002"), QStringLiteral("Fin del listado")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
}

TEST(Salidas, ExportsPickTheKindByTheFileEnding) {
    InformeDePrueba informe(kFilas);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    ASSERT_TRUE(esperar([&] { return terminada(vista); }));

    // The file ending alone picks the export kind.
    ASSERT_TRUE(vista.exportarA(informe.ruta(QStringLiteral("v.pdf"))));
    const QString pdf = prueba::textoPdf(informe.ruta(QStringLiteral("v.pdf")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("ART000150")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Fin del listado")));

    ASSERT_TRUE(vista.exportarA(informe.ruta(QStringLiteral("v.csv"))));
    const QStringList lineas = QString::fromUtf8(leer(informe.ruta(QStringLiteral("v.csv")))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header line plus one line per row: 301 lines.
    ASSERT_EQ(lineas.size(), kFilas + 1);
    // Every row starts with the field of its group's header.
    EXPECT_TRUE(lineas[1].startsWith(QStringLiteral("Rubro 000;ART000001;Articulo numero 1;"))) << lineas[1].toStdString();
    // Row 300 is in "Rubro 002", since (300 - 1) / 100 = 2.
    EXPECT_TRUE(lineas[kFilas].startsWith(QStringLiteral("Rubro 002;ART000300;"))) << lineas[kFilas].toStdString();

    ASSERT_TRUE(vista.exportarA(informe.ruta(QStringLiteral("v.xlsx"))));
    // An xlsx file is a zip archive, which starts with "PK".
    EXPECT_TRUE(leer(informe.ruta(QStringLiteral("v.xlsx"))).startsWith("PK"));
    // The title row stays in sight and every row can be filtered.
    QProcess unzip;
    // unzip -p writes the first worksheet's XML to standard output; the check needs the unzip
    // program on the path.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), informe.ruta(QStringLiteral("v.xlsx")), QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QByteArray hoja = unzip.readAllStandardOutput();
    // A pane split after row 1 keeps the title row in sight while scrolling.
    EXPECT_TRUE(hoja.contains("<pane ySplit=\"1\"")) << hoja.left(600).toStdString();
    // The filter range runs from A1 to row 301, header included.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<autoFilter ref=\"A1:[A-Z]+%1\"").arg(kFilas + 1)).match(QString::fromUtf8(hoja)).hasMatch())
        << hoja.right(400).toStdString();

    // An unknown ending fails and leaves no file behind.
    EXPECT_FALSE(vista.exportarA(informe.ruta(QStringLiteral("v.txt"))));
    EXPECT_FALSE(QFile::exists(informe.ruta(QStringLiteral("v.txt"))));
}

TEST(Salidas, AnIncompleteReportIsNeitherPrintedNorExported) {
    // Enough rows that the run is still going when it is cancelled.
    InformeDePrueba informe(100000);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    // Waits only for the first page, so the report is incomplete at the cancel.
    ASSERT_TRUE(esperar([&] { return vista.documento()->paginas() > 0; }));
    vista.cancelar();
    EXPECT_FALSE(vista.exportarA(informe.ruta(QStringLiteral("parcial.pdf"))));
    EXPECT_FALSE(QFile::exists(informe.ruta(QStringLiteral("parcial.pdf"))));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(informe.ruta(QStringLiteral("parcial-impreso.pdf")));
    EXPECT_FALSE(vista.imprimirEn(impresora));
    EXPECT_FALSE(QFile::exists(impresora.outputFileName()));
}

TEST(Salidas, AnUnwritableDestinationFailsWithAMessage) {
    InformeDePrueba informe(kFilas);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    ASSERT_TRUE(esperar([&] { return terminada(vista); }));
    // A path inside a folder that does not exist; each case fills "%1" with its ending.
    const QString ruta = informe.ruta(QStringLiteral("no/existe/v.%1"));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta.arg(QStringLiteral("pdf")));
    QPrinter sinArchivo(QPrinter::HighResolution);  // a printer, not a file
    // An empty output file name sends printing to a real printer instead of a file.
    sinArchivo.setOutputFileName({});
    const QString carpeta = QStringLiteral("No se pudo crear el archivo %1: la carpeta no existe");
    struct Caso {
        const char* nombre;
        std::function<bool()> salida;
        QString mensaje;  // part of the box's text
    };
    std::vector<Caso> casos = {
        {"print to a file", [&] { return vista.imprimirEn(impresora); }, carpeta.arg(ruta.arg(QStringLiteral("pdf")))},
        {"pdf", [&] { return vista.exportarA(ruta.arg(QStringLiteral("pdf"))); }, carpeta.arg(ruta.arg(QStringLiteral("pdf")))},
        {"csv", [&] { return vista.exportarA(ruta.arg(QStringLiteral("csv"))); }, carpeta.arg(ruta.arg(QStringLiteral("csv")))},
        {"xlsx", [&] { return vista.exportarA(ruta.arg(QStringLiteral("xlsx"))); }, carpeta.arg(ruta.arg(QStringLiteral("xlsx")))},
    };
    // The no-printer case is added only where the system has no default printer.
    if (QPrinterInfo::defaultPrinter().isNull())
        casos.push_back({"no printer at all", [&] { return vista.imprimirEn(sinArchivo); },
                         QStringLiteral("No hay una impresora predeterminada: el informe no se imprimió.")});
    for (const auto& c : casos) {
        // Boxes left from earlier cases are deleted, so only the box of this case is counted.
        qDeleteAll(vista.findChildren<QMessageBox*>());
        EXPECT_FALSE(c.salida()) << c.nombre;
        const auto cajas = vista.findChildren<QMessageBox*>();
        // Each failure shows exactly one message box.
        ASSERT_EQ(cajas.size(), 1) << c.nombre;
        EXPECT_TRUE(cajas[0]->text().contains(c.mensaje)) << c.nombre << ": " << cajas[0]->text().toStdString();
    }
}

TEST(Salidas, AnExportIsOfferedUnderTheReportAndTheMoment) {
    const QDateTime momento(QDate(2026, 12, 13), QTime(6, 5, 9));
    const struct {
        const char *titulo, *nombre;
    } casos[] = {
        {"Reporte de Faltantes de Mercaderia", "Reporte de Faltantes de Mercaderia 2026-12-13 06.05.09"},
        {"Ventas 1/2: \"norte\"", "Ventas 1_2_ _norte_ 2026-12-13 06.05.09"},
        {"  ", "Reporte 2026-12-13 06.05.09"},
    };
    // The name is the title, a space and the moment as year-month-day and hours.minutes.seconds;
    // "/", ":" and double quotes each become "_" with spaces kept, and a blank title gives
    // "Reporte".
    for (const auto& c : casos)
        EXPECT_EQ(rp::engine::VentanaVista::nombreExportacion(QString::fromUtf8(c.titulo), momento), QString::fromUtf8(c.nombre));
}
