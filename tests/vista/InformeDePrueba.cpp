// Scratch SQLite database and layout of the preview tests.
#include "InformeDePrueba.h"

#include "BaseExterna.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vistaprueba {

namespace {

// The layout written as ventas.rpt: ordered by article, grouped by rubro, with a page header that
// names page and page count, and formula R dividing cantidad by divisor, so a row whose divisor is
// 0 fails the run.
const char* kLayout =
    "RPT 1\n"
    "[datos]\nvista = ventas\norden = +{ventas.articulo}\n"
    "[pagina]\nmargenes = 10 10 10 10\n"
    "[formulas]\nR = {ventas.cantidad} / {ventas.divisor}\n"
    "[grupo]\npor = {ventas.rubro}\n"
    "[seccion encabezado_pagina]\nalto = 8\n"
    "texto 0 0 100 5 \"Listado de prueba\"\n"
    "texto 120 0 70 5 \"Pagina {pagina} de {paginas}\" alinear=derecha\n"
    "[seccion encabezado_grupo 1]\nalto = 6\ncampo 0 0 60 5 {ventas.rubro}\n"
    "[seccion detalle]\nalto = 5\n"
    "campo 0 0 30 5 {ventas.articulo}\n"
    "campo 32 0 80 5 {ventas.descripcion}\n"
    "formula 120 0 20 5 @R formato=2 alinear=derecha\n"
    "[seccion pie_informe]\nalto = 6\ntexto 0 0 60 5 \"Fin del listado\"\n";

}  // namespace

InformeDePrueba::InformeDePrueba(int filas, int porRubro, int filaSinDivisor) {
    // The database lives in dir_, so it lasts as long as this object.
    const QString base = dir_.filePath(QStringLiteral("ventas.db"));
    // Built by concatenation: the printf patterns would read as QString::arg markers.
    const QByteArray sql = "CREATE TABLE ventas (rubro TEXT, articulo TEXT, descripcion TEXT, cantidad REAL, divisor REAL);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + QByteArray::number(filas) +
                           ") INSERT INTO ventas SELECT printf('Rubro %03d', (i - 1) / " + QByteArray::number(porRubro) +
                           "), printf('ART%06d', i), 'Articulo numero ' || i, i % 97, CASE WHEN i = " +
                           QByteArray::number(filaSinDivisor) + " THEN 0 ELSE 1 END FROM n;";
    // The SQL fills rows 1 to filas; rubro is (i - 1) / porRubro, so with 100 per rubro rows 1 to
    // 100 are "Rubro 000" and row 300 is "Rubro 002"; cantidad is i % 97, and divisor is 0 only on
    // row filaSinDivisor, so 0 leaves every row with divisor 1 because i starts at 1.
    EXPECT_NO_THROW(prueba::BaseExterna::sqlite(base)->ejecutar(QString::fromUtf8(sql)));
    QFile rpt(dir_.filePath(QStringLiteral("ventas.rpt")));
    EXPECT_TRUE(rpt.open(QIODevice::WriteOnly));
    rpt.write(kLayout);
    rpt.close();
    // The backend opens the file only after its rows are written.
    backend_ = std::make_unique<rp::db::BackendSqlite>(base);
    motor_.setArchivoInforme(rpt.fileName());
}

// Each call prepares a new run from the same engine and backend.
std::shared_ptr<rp::engine::Ejecucion> InformeDePrueba::ejecucion() { return motor_.preparar(*backend_); }

}  // namespace vistaprueba
