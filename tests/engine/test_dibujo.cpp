// The painter path that the preview and the printer use: pages drawn on an image and on a
// PDF printer carry the same text as the PDF file.
#include "Demo.h"
#include "Entorno.h"
#include "Pdf.h"
#include "TestEnv.h"
#include "engine/Exportar.h"
#include "engine/MotorReporte.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::engine;
using prueba::textoPdf;

namespace {

// Builds and runs the summary report for account 1101 with pending orders. The company name
// contains "ñ" and "&", which the printer test then looks for in the extracted text.
std::unique_ptr<Ejecucion> resumido() {
    MotorReporte m;
    m.setConexionInforme(QStringLiteral("DSN=DEMO; UID=DEMO; PWD=demo"));
    m.setArchivoInforme(testenv::sourceDir() + QStringLiteral("/reports/RP_Orvessa_Resumido.rpt"));
    m.setFormulaSeleccion(QStringLiteral(" {Vt_pedidosreposicion.cuenta}='1101'"));
    m.setFormulaInforme(0, QStringLiteral("Nombreempresa = 'Señal & Cía'"));
    m.setFormulaInforme(7, QStringLiteral("ESTADOS = 'Pendiente'"));
    auto e = m.preparar();
    e->completar();
    return e;
}

}  // namespace

TEST(Dibujo, PageOnAnImageHasInk) {
    const prueba::VariableEntorno datos("RPORVESSA_DATOS", prueba::demoSqlite(prueba::TamanoDemo::Mediana).carpeta);
    const auto e = resumido();
    ASSERT_GT(e->documento()->paginas(), 0);
    // 827 by 1170 pixels is 8.27 by 11.7 inches at 100 dpi. 3937 dots per metre is 100 dpi (100 /
    // 0.0254).
    QImage img(827, 1170, QImage::Format_RGB32);  // A4 at 100 dpi
    img.setDotsPerMeterX(3937);
    img.setDotsPerMeterY(3937);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        e->documento()->paintPage(0, p);
    }
    // A pixel counts as ink when its gray value is under 128.
    int tinta = 0, tintaArriba = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                ++tinta;
                if (y < 100) ++tintaArriba;  // the company name sits in the top margin area
            }
    EXPECT_GT(tinta, 5000);
    EXPECT_GT(tintaArriba, 100);
}

TEST(Dibujo, PrinterGetsTheSameTextAsThePdf) {
    const prueba::VariableEntorno datos("RPORVESSA_DATOS", prueba::demoSqlite(prueba::TamanoDemo::Mediana).carpeta);
    QTemporaryDir dir;
    const auto e = resumido();
    const QString directo = dir.filePath(QStringLiteral("directo.pdf"));
    const QString impreso = dir.filePath(QStringLiteral("impreso.pdf"));
    ASSERT_TRUE(escribirPdf(*e->documento(), directo));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(impreso);
    ASSERT_TRUE(imprimir(*e->documento(), impresora));
    // simplified() collapses runs of whitespace, so layout spacing that differs between the
    // printer's resolution and the direct PDF is not compared, only the words and their order.
    const QString a = textoPdf(directo).simplified(), b = textoPdf(impreso).simplified();
    EXPECT_TRUE(a.contains(QStringLiteral("Señal & Cía")));
    EXPECT_EQ(a, b);
}
