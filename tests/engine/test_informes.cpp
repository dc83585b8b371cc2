// Both layouts over the demo database, to PDF: group and grand totals match an independent query.
#include "BaseExterna.h"
#include "Demo.h"
#include "Entorno.h"
#include "Importes.h"
#include "Motor.h"
#include "Pdf.h"
#include "TestEnv.h"
#include "engine/MotorReporte.h"
#include "platform/DestinoReporte.h"
#include "db/BackendOdbc.h"
#include "db/BackendSqlite.h"

#include <QFile>
#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::engine;
using namespace importes;
using prueba::textoPdf;

namespace {

// The rows of a query through a backend, each value as text.
std::vector<QStringList> filas(rp::db::Backend& b, const QString& sql) {
    // A null cursor from ejecutar leaves the loop unrun, so a failed statement yields an empty
    // vector and not an exception.
    std::vector<QStringList> r;
    auto c = b.ejecutar(sql);
    while (c && c->siguiente()) {
        QStringList f;
        for (int i = 0; i < c->columnas(); ++i) f << c->valor(i).toString();
        r.push_back(f);
    }
    return r;
}

// The settings of one run, handed over in the order the report window uses.
struct Corrida {
    QString layout;
    QString conexion;
    // Defaults suit the SQLite demo; the Postgres branch of SetUp replaces user and password with
    // the test server's.
    QString usuario = QStringLiteral("DEMO");
    QString clave = QStringLiteral("demo");
    QString seleccion;
    // Ten empty strings, so each slot index 0 to 9 that ajustar reads exists; a slot a test leaves
    // unset is passed on as an empty formula.
    QStringList ranuras = QStringList(10);
    // Sort expression for sort field 0 only; ajustar always clears sort field 1.
    QString orden0;
};

// Applies every setting to the engine in a fixed sequence: slots 5 to 9 before the connection and
// layout, the selection before slots 0 to 4, and Opcion124 set twice. Because the engine's
// settings log keeps call order, changing this sequence changes the log a run leaves.
void ajustar(MotorReporte& m, const Corrida& c) {
    m.setOpcion124(true);
    m.setOpcion115(false);
    m.setOpcion125(true);
    for (int i = 5; i < 10; ++i) m.setFormulaInforme(i, c.ranuras[i]);
    m.setConexionInforme(c.conexion);
    // The data source name stays DEMO even for Postgres runs; only the connection string, user and
    // password change per backend.
    m.setOrigenDatos(QStringLiteral("DEMO"));
    m.setUsuarioDatos(c.usuario);
    m.setClaveDatos(c.clave);
    // Layouts are resolved under the source tree's reports folder, so Corrida::layout holds only a
    // file name.
    m.setArchivoInforme(testenv::sourceDir() + QStringLiteral("/reports/") + c.layout);
    m.setFormulaSeleccion(c.seleccion);
    for (int i = 0; i < 5; ++i) m.setFormulaInforme(i, c.ranuras[i]);
    m.setCampoOrden(0, c.orden0);
    m.setCampoOrden(1, QString());
    m.setSubinformeActual(QString());
    m.setOpcion124(true);
    m.setOpcion67(2);
}

// The output goes through the process-wide DestinoReporte instance, so each call overwrites the
// destination and file name left by any earlier run.
void producirPdf(MotorReporte& m, const Corrida& c, const QString& pdf) {
    ajustar(m, c);
    auto& destino = rp::DestinoReporte::instancia();
    destino.Destino = destino.ValorArchivo;
    destino.ArchivoSalida = pdf;
    m.setOpcion17(1);
    // Starts production with the destination set above; callers read the PDF right after this
    // returns, so they rely on the file being complete by then.
    m.Operacion112();
}

// Copying base keeps the current backend's connection and credentials; only the layout, selection,
// heading slots, state list and sort are filled in here.
Corrida resumido(const Corrida& base) {
    Corrida c = base;
    c.layout = QStringLiteral("RP_Orvessa_Resumido.rpt");
    c.seleccion = QStringLiteral(
        "{Vt_pedidosreposicion.Fecha} >= Date(2025,07,01)  AND {Vt_pedidosreposicion.Fecha} <= Date(2025,12,31)  AND "
        "{Vt_pedidosreposicion.cuenta}='1101'");
    // The doubled single quote is how the formula literal holds one apostrophe; the test later
    // looks for the name with a single one.
    c.ranuras[0] = QStringLiteral("Nombreempresa = 'Distribuidora O''Brien'");
    c.ranuras[1] = QStringLiteral("TituloParametro = 'Reporte de Faltantes de Mercaderia'");
    c.ranuras[2] = QStringLiteral("Direccion = 'Av. San Martin 1250'");
    c.ranuras[3] = QStringLiteral("Parametros = 'Fecha D: 01/07/2025Fecha H: 31/12/2025'");
    // The same two states appear in kPedidosEsperados' ESTADO filter, so the printed totals and
    // the reference query cover the same rows.
    c.ranuras[7] = QStringLiteral("ESTADOS = 'Pendiente,Preparada'");
    // Ascending by date; the reference query orders by each order's MIN(Fecha) and then by id to
    // reproduce this print order.
    c.orden0 = QStringLiteral("+{Vt_pedidosreposicion.Fecha}");
    return c;
}

// Same account, states and date range as resumido, one row per order: the id, then the ordered,
// prepared and short quantities. Its row order must match the order in which totals are printed,
// because compararTotales pairs lines by position.
const char* kPedidosEsperados =
    "SELECT IdComprobante, SUM(CANTIDADPEDIDA), SUM(CANTIDADPREPARADA), SUM(FALTANTE) FROM Vt_pedidosreposicion "
    "WHERE cuenta = '1101' AND ESTADO IN ('Pendiente', 'Preparada') AND Fecha >= '2025-07-01' AND Fecha <= '2025-12-31' "
    "GROUP BY IdComprobante ORDER BY MIN(Fecha), IdComprobante";

// Per article sums, kept when the shortage passes, then per group: the consolidated report's figures.
QString consolidadoEsperado(const QString& grupo, const QString& condicion) {
    // %1 is a V_MA_ARTICULOS column used both to group and to order, %2 a HAVING condition on the
    // per-article sums. An article is filtered before it joins its group, so it counts only if its
    // own sums pass, whatever the rest of the group holds. Column 0 of each row is the group key
    // and columns 1 to 3 are the amounts.
    return QStringLiteral(
               "SELECT a.%1, SUM(x.p), SUM(x.r), SUM(x.f) FROM (SELECT IDARTICULO, SUM(CANTIDADPEDIDA) p, "
               "SUM(CANTIDADPREPARADA) r, SUM(FALTANTE) f FROM Vt_orvessa GROUP BY IDARTICULO HAVING %2) x "
               "JOIN V_MA_ARTICULOS a ON a.IDARTICULO = x.IDARTICULO GROUP BY a.%1 ORDER BY a.%1")
        .arg(grupo, condicion);
}

// Compares the report's total lines with the query's rows (columns 1.. are amounts).
void compararTotales(const std::vector<QStringList>& impresos, const std::vector<QStringList>& esperados, int columnas) {
    // The line count must match before any amounts are compared, and an empty expectation is
    // refused, so a run that prints no total lines cannot pass by matching nothing.
    ASSERT_EQ(impresos.size(), esperados.size());
    ASSERT_FALSE(esperados.empty());
    for (size_t i = 0; i < esperados.size(); ++i) {
        ASSERT_GE(impresos[i].size(), columnas) << "line " << i;
        // impresos[i][k] is the k-th amount found on a printed line, while esperados[i][k + 1]
        // skips the key column. Each expected value is formatted with importe, so the check
        // compares text with the same rounding and separators as the report.
        for (int k = 0; k < columnas; ++k)
            EXPECT_EQ(impresos[i][k], importe(esperados[i][k + 1].toDouble())) << "line " << i << " amount " << k;
    }
}

// Adds up every amount column over all group rows into one row with an empty key, so the grand
// total can go through compararTotales like a group list. front() requires at least one group row.
std::vector<QStringList> totalGeneral(const std::vector<QStringList>& grupos) {
    QStringList t{QString()};
    for (int k = 1; k < grupos.front().size(); ++k) {
        double s = 0;
        for (const auto& g : grupos) s += g[k].toDouble();
        t << QString::number(s, 'f', 2);
    }
    return {t};
}

void revisarPaginas(const QString& texto) {
    // Pages are counted by the form feeds in the extracted text. More than one page is required so
    // that the "Pagina p de n" check covers a real total: with 3 feeds it looks for "Pagina 1 de
    // 3" through "Pagina 3 de 3".
    const int paginas = int(texto.count(QLatin1Char('\f')));
    ASSERT_GT(paginas, 1);
    for (int p = 1; p <= paginas; ++p)
        EXPECT_TRUE(texto.contains(QStringLiteral("Pagina %1 de %2").arg(p).arg(paginas))) << p;
}

// Parameterised by database engine; RP_EN_AMBOS_MOTORES at the end of the file instantiates every
// TEST_P below for both engines.
class Informes : public ::testing::TestWithParam<prueba::Motor> {
protected:
    void SetUp() override {
        // For Postgres, the run's connection and credentials come from the test server, and the
        // reference database and the run's backend both point at the medium demo.
        if (GetParam() == prueba::Motor::Postgres) {
            RP_REQUIRE_PG();
            const auto* demo = prueba::demoPostgres(prueba::TamanoDemo::Mediana);
            base_.conexion = demo->odbc;
            base_.usuario = testenv::pgServer()->user;
            base_.clave = testenv::pgServer()->password;
            externa_ = prueba::BaseExterna::postgres(demo->base);
            backend_ = std::make_unique<rp::db::BackendOdbc>(demo->odbc, rp::db::Motor::PostgreSql);
        } else {
            // The SQLite run names the DSN DEMO, which is resolved through the RPORVESSA_DATOS
            // folder set by datos_.
            base_.conexion = QStringLiteral("DSN=DEMO; UID=DEMO; PWD=demo");
            externa_ = prueba::BaseExterna::sqlite(prueba::demoSqlite(prueba::TamanoDemo::Mediana).archivo, false);
            backend_ = std::make_unique<rp::db::BackendSqlite>(prueba::demoSqlite(prueba::TamanoDemo::Mediana).archivo);
        }
        ASSERT_TRUE(dir_.isValid());
    }
    // The layouts name the database "DEMO", found in the data folder.
    prueba::VariableEntorno datos_{"RPORVESSA_DATOS", prueba::demoSqlite(prueba::TamanoDemo::Mediana).carpeta};
    Corrida base_;
    std::unique_ptr<prueba::BaseExterna> externa_;  // the figures the report must print, computed apart
    std::unique_ptr<rp::db::Backend> backend_;       // the runs' own connection
    QTemporaryDir dir_;
};

}  // namespace

// Checks the heading text that slots 0 and 3 supply, page numbering, per-order totals and the
// grand total against the reference query, and that a state outside slot 7 never shows.
TEST_P(Informes, ResumidoPrintsOrderTotalsAndGrandTotal) {
    MotorReporte m;
    const QString pdf = dir_.filePath(QStringLiteral("resumido.pdf"));
    producirPdf(m, resumido(base_), pdf);
    const QString texto = textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Distribuidora O'Brien")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Fecha D: 01/07/2025Fecha H: 31/12/2025")));
    revisarPaginas(texto);
    const auto esperados = externa_->filas(QLatin1String(kPedidosEsperados));
    // Three amounts per line: ordered, prepared and short, in the order of the query's SUM
    // columns.
    compararTotales(importesEnLineas(texto, QStringLiteral("Total del pedido")), esperados, 3);
    // The grand total is derived from the same per-order rows, so a report whose group totals are
    // right but whose overall sum is wrong still fails here.
    compararTotales(importesEnLineas(texto, QStringLiteral("Total general")), totalGeneral(esperados), 3);
    // A state not listed in slot 7; its absence shows that the state list filtered the rows.
    EXPECT_FALSE(texto.contains(QStringLiteral("Finalizada")));
}

TEST_P(Informes, ConsolidadoByQuantityAndByPercentage) {
    struct Caso {
        const char* nombre;
        QString grupo;            // slot 7
        QString mostrar, tipo;    // ranuras 8 and 9
        QString columna;          // grouping column of the check query
        QString condicion;        // HAVING of the check query
        QString nota;             // slot 4
    };
    // Each case sets the grouping (slot 7), the threshold (slot 8) and its kind (slot 9), and
    // gives the HAVING that selects the same articles. Kind 0 compares shortage quantities and
    // kind 1 the shortage as a percentage of the ordered quantity, guarded by SUM(CANTIDADPEDIDA)
    // > 0 against division by zero. The threshold "2,5", written with a comma, becomes 2.5 in SQL.
    const Caso casos[] = {
        {"no grouping click keeps rubro, shortage above 0", QStringLiteral("GRUPO="), QStringLiteral("MostrarMayor=0"),
         QStringLiteral("TipoMayor=0"), QStringLiteral("IDRUBRO"), QStringLiteral("SUM(FALTANTE) > 0"),
         QStringLiteral(" Rubro:    1-  99")},
        {"brand, above 20 percent",
         QStringLiteral("GRUPO={V_MA_ARTICULOS.IDTIPO} +\" \" + {V_TA_TIPOARTICULO.DESCRIPCION}"), QStringLiteral("MostrarMayor=20"),
         QStringLiteral("TipoMayor=1"), QStringLiteral("IDTIPO"),
         QStringLiteral("SUM(CANTIDADPEDIDA) > 0 AND 100.0 * SUM(FALTANTE) / SUM(CANTIDADPEDIDA) > 20"), QString()},
        {"supplier, above 2,5 units",
         QStringLiteral("GRUPO={V_MA_ARTICULOS.CUENTAPROVEEDOR} +\" \" + {MA_CUENTAS.DESCRIPCION}"),
         QStringLiteral("MostrarMayor=2,5"), QStringLiteral("TipoMayor=0"), QStringLiteral("CUENTAPROVEEDOR"),
         QStringLiteral("SUM(FALTANTE) > 2.5"), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh copy per case, so slots set by an earlier case do not leak into the next one.
        Corrida r = base_;
        r.layout = QStringLiteral("RP_Orvessa_Consolidado.rpt");
        r.ranuras[0] = QStringLiteral("Nombreempresa = 'Distribuidora del Sur S.A.'");
        r.ranuras[4] = c.nota;
        r.ranuras[7] = c.grupo;
        r.ranuras[8] = c.mostrar;
        r.ranuras[9] = c.tipo;
        MotorReporte m;
        // Every case writes the same file name and overwrites the previous case's PDF.
        const QString pdf = dir_.filePath(QStringLiteral("consolidado.pdf"));
        producirPdf(m, r, pdf);
        const QString texto = textoPdf(pdf);
        if (!c.nota.isEmpty()) {
            // Only the first case carries a note. Both sides are simplified first, so the runs of
            // spaces inside the note need not survive text extraction exactly.
            EXPECT_TRUE(texto.simplified().contains(c.nota.simplified())) << texto.left(600).toStdString();
        }
        // The check query goes through externa_, apart from the report's own connection.
        const auto esperados = externa_->filas(consolidadoEsperado(c.columna, c.condicion));
        compararTotales(importesEnLineas(texto, QStringLiteral("Total del grupo")), esperados, 3);
        compararTotales(importesEnLineas(texto, QStringLiteral("Total general")), totalGeneral(esperados), 3);
    }
}

// The consolidated report ends with a bar per group: its name, its shortage and its percentage.
TEST_P(Informes, ConsolidadoEndsWithTheChartOfItsGroups) {
    Corrida r = base_;
    r.layout = QStringLiteral("RP_Orvessa_Consolidado.rpt");
    r.ranuras[7] = QStringLiteral("GRUPO=");
    r.ranuras[8] = QStringLiteral("MostrarMayor=0");
    r.ranuras[9] = QStringLiteral("TipoMayor=0");
    MotorReporte m;
    const QString pdf = dir_.filePath(QStringLiteral("grafico.pdf"));
    producirPdf(m, r, pdf);
    const QString texto = textoPdf(pdf);
    // The last occurrence is used, because the chart comes at the end of the report.
    const qsizetype inicio = texto.lastIndexOf(QStringLiteral("Faltante por grupo"));
    ASSERT_GE(inicio, 0) << texto.right(2000).toStdString();
    QStringList barras;
    for (const QString& linea : texto.mid(inicio).split(QLatin1Char('\n')))
        if (linea.trimmed().endsWith(QLatin1Char('%')) && !linea.contains(QStringLiteral("Falt."))) barras << linea.simplified();
    // Same article-level filter as the first consolidated case, grouped by rubro; the LEFT JOIN
    // keeps a rubro that has no description row, and MAX picks the one description of each rubro.
    const auto grupos = filas(*backend_, QStringLiteral(
        "SELECT a.IDRUBRO, MAX(rb.DESCRIPCION), SUM(x.p), SUM(x.f) FROM (SELECT IDARTICULO, SUM(CANTIDADPEDIDA) p, "
        "SUM(FALTANTE) f FROM Vt_orvessa GROUP BY IDARTICULO HAVING SUM(FALTANTE) > 0) x "
        "JOIN V_MA_ARTICULOS a ON a.IDARTICULO = x.IDARTICULO LEFT JOIN V_TA_RUBROS rb ON rb.IDRUBRO = a.IDRUBRO "
        "GROUP BY a.IDRUBRO ORDER BY a.IDRUBRO"));
    ASSERT_EQ(barras.size(), qsizetype(grupos.size())) << barras.join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < grupos.size(); ++i) {
        const auto& g = grupos[i];
        const double pedida = g[2].toDouble(), faltante = g[3].toDouble();
        // Expected bar text is the key and description, the shortage, then the percentage and "
        // %". For example, a shortage of 5 on 20 ordered gives importe(25); a group with nothing
        // ordered shows 0 percent.
        const QString esperada = (g[0].trimmed() + " " + g[1].trimmed()).simplified() + " " + importe(faltante) + " " +
                                 importe(pedida > 0 ? 100 * faltante / pedida : 0) + " %";
        EXPECT_EQ(barras[qsizetype(i)].toStdString(), esperada.toStdString()) << i;
    }
}

// The preview's tree names each order by its number, date and origin, so no two entries read alike.
TEST_P(Informes, ResumidoNamesEachOrderInTheTreeOfGroups) {
    MotorReporte m;
    ajustar(m, resumido(base_));
    // preparar on the run's backend returns a run that has not produced anything yet. The mark
    // receiver is installed before completar, so every group mark emitted while completing is
    // captured.
    auto corrida = m.preparar(*backend_);
    std::vector<Marca> marcas;
    corrida->setReceptorMarcas([&marcas](const Marca& mk) { marcas.push_back(mk); });
    corrida->completar();
    const auto pedidos = filas(*backend_, QStringLiteral("SELECT DISTINCT IdComprobante, Fecha, UNEGOCIO, DESC_UNEGOCIO FROM Vt_pedidosreposicion "
                                                         "WHERE cuenta = '1101' AND ESTADO IN ('Pendiente', 'Preparada') "
                                                         "AND Fecha >= '2025-07-01' AND Fecha <= '2025-12-31' ORDER BY Fecha, IdComprobante"));
    // One mark per distinct order; pairing by index assumes marks arrive in the query's order of
    // date, then id.
    ASSERT_EQ(marcas.size(), pedidos.size());
    QSet<QString> vistas;
    for (size_t i = 0; i < marcas.size(); ++i) {
        const QStringList& p = pedidos[i];
        // Takes the first ten characters as an ISO date and reformats them day/month/year, as the
        // report prints them.
        const QString fecha = QDate::fromString(p[1].left(10), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
        // Two spaces separate number, date and origin; a single space separates the origin code
        // from its description.
        EXPECT_EQ(marcas[i].texto.toStdString(),
                  (p[0].trimmed() + "  " + fecha + "  " + p[2].trimmed() + " " + p[3].trimmed()).toStdString())
            << i;
        vistas.insert(marcas[i].texto);
    }
    // Equal sizes mean no two marks share a text.
    EXPECT_EQ(vistas.size(), qsizetype(marcas.size()));
}


// Quantities as large as the biggest demo database gives: every total is printed whole (the
// box's font shrinks when it must), never cut to a shorter, wrong number.
TEST(CifrasGrandes, EveryTotalOfBothLayoutsIsPrintedWhole) {
    // SQLite only, not parameterised: the database is copied and inflated locally.
    const prueba::VariableEntorno datos("RPORVESSA_DATOS", prueba::demoSqlite(prueba::TamanoDemo::Mediana).carpeta);
    const QString demo = prueba::demoSqlite(prueba::TamanoDemo::Mediana).archivo;
    // The copy sits beside the demo in the same data folder, so the DSN name GRANDE resolves
    // through RPORVESSA_DATOS like DEMO does.
    const QString grande = QFileInfo(demo).absolutePath() + QStringLiteral("/GRANDE.db");
    // QFile::copy does not overwrite, so a leftover copy from an earlier run is removed first.
    QFile::remove(grande);
    ASSERT_TRUE(QFile::copy(demo, grande));
    rp::db::BackendSqlite backend(grande);
    // Scaling by 400000 pushes totals past ten digits, and the added 0.25 gives the ordered
    // quantity a fractional part that the prepared one lacks.
    backend.ejecutar(QStringLiteral("UPDATE MV_PEDIDOSREPOSICION_ITEMS SET CANTIDADPEDIDA = CANTIDADPEDIDA * 400000 + 0.25, "
                                    "CANTIDADPREPARADA = CANTIDADPREPARADA * 400000"));
    QTemporaryDir dir;
    Corrida base;
    base.conexion = QStringLiteral("DSN=GRANDE; UID=DEMO; PWD=demo");

    MotorReporte m;
    const QString pdfResumido = dir.filePath(QStringLiteral("resumido.pdf"));
    producirPdf(m, resumido(base), pdfResumido);
    const QString resumidoTexto = textoPdf(pdfResumido);
    const auto pedidos = filas(backend, QLatin1String(kPedidosEsperados));
    const auto general = totalGeneral(pedidos);
    // Guards the premise: if the demo's sums ever stay below a billion, the test would prove
    // nothing about wide numbers.
    ASSERT_GE(general[0][1].toDouble(), 1e9);  // ten digits before the decimals
    compararTotales(importesEnLineas(resumidoTexto, QStringLiteral("Total del pedido")), pedidos, 3);
    compararTotales(importesEnLineas(resumidoTexto, QStringLiteral("Total general")), general, 3);

    Corrida c = base;
    c.layout = QStringLiteral("RP_Orvessa_Consolidado.rpt");
    c.ranuras[7] = QStringLiteral("GRUPO=");
    c.ranuras[8] = QStringLiteral("MostrarMayor=0");
    c.ranuras[9] = QStringLiteral("TipoMayor=0");
    const QString pdfConsolidado = dir.filePath(QStringLiteral("consolidado.pdf"));
    // The same engine is reused; ajustar resets every slot and both sort fields, so nothing from
    // the summary run leaks, the sort becoming empty.
    producirPdf(m, c, pdfConsolidado);
    const QString consolidadoTexto = textoPdf(pdfConsolidado);
    const auto grupos = filas(backend, consolidadoEsperado(QStringLiteral("IDRUBRO"), QStringLiteral("SUM(FALTANTE) > 0")));
    compararTotales(importesEnLineas(consolidadoTexto, QStringLiteral("Total del grupo")), grupos, 3);
    compararTotales(importesEnLineas(consolidadoTexto, QStringLiteral("Total general")), totalGeneral(grupos), 3);

    for (const QString* texto : {&resumidoTexto, &consolidadoTexto})
        EXPECT_FALSE(texto->contains(QStringLiteral("###")));
    QFile::remove(grande);
}

// The summary's CSV carries on every row the fields of its order's header, so each line can be tied
// to its order in a spreadsheet: read back and compared with the database.
TEST_P(Informes, ResumidoCsvRowsCarryTheirOrder) {
    MotorReporte m;
    // Same settings as the summary PDF, but the destination file name ends in .csv.
    ajustar(m, resumido(base_));
    const QString csv = dir_.filePath(QStringLiteral("resumido.csv"));
    auto& destino = rp::DestinoReporte::instancia();
    destino.Destino = destino.ValorArchivo;
    destino.ArchivoSalida = csv;
    m.setOpcion17(1);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lineas = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lineas.size() == 1) lineas = lineas.first().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lineas.size(), 1);
    const QStringList titulos = lineas.takeFirst().split(QLatin1Char(';'));
    // At least the five order fields plus line number and article.
    ASSERT_GE(titulos.size(), 7);
    EXPECT_EQ(titulos.mid(0, 5), (QStringList{"Pedido N°", "Fecha", "Estado", "Origen", "Destino"}));
    // Line number and article are found by heading text, so their position after the first five
    // columns may vary.
    const qsizetype renglon = titulos.indexOf(QStringLiteral("Ren.")), articulo = titulos.indexOf(QStringLiteral("Articulo"));
    ASSERT_GE(renglon, 0);
    ASSERT_GE(articulo, 0);
    QStringList leidas;
    for (const QString& l : lineas) {
        const QStringList c = l.split(QLatin1Char(';'));
        // Every row must have as many fields as the heading, so a stray ';' inside a value shows
        // up here.
        ASSERT_EQ(c.size(), titulos.size()) << l.toStdString();
        // The key joins order number, date, state, line and article; comparing whole lists checks
        // both content and row order.
        leidas << c[0] + "|" + c[1] + "|" + c[2] + "|" + c[renglon] + "|" + c[articulo];
    }
    QStringList esperadas;
    for (const auto& r : filas(*backend_, QStringLiteral(
             "SELECT IdComprobante, Fecha, ESTADO, RENGLON, IDARTICULO FROM Vt_pedidosreposicion "
             "WHERE cuenta = '1101' AND ESTADO IN ('Pendiente', 'Preparada') AND Fecha >= '2025-07-01' AND Fecha <= '2025-12-31' "
             "ORDER BY Fecha, IdComprobante, RENGLON"))) {
        const QString fecha = QDate::fromString(r[1].left(10), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
        esperadas << r[0].trimmed() + "|" + fecha + "|" + r[2].trimmed() + "|" + QString::number(r[3].toDouble()) + "|" + r[4].trimmed();
    }
    EXPECT_EQ(leidas, esperadas);
}
// Registers the Informes tests once per database engine.
RP_EN_AMBOS_MOTORES(Informes);
