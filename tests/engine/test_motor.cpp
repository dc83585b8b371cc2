// The engine facade: failures arrive as ErrorSistema with a clear message, the settings log,
// cancelling, row exports, and page layout rules (headers, repeated group headers, page numbers).
#include "BaseExterna.h"
#include "Demo.h"
#include "Entorno.h"
#include "Importes.h"
#include "TestEnv.h"
#include "db/Errores.h"
#include "engine/MotorReporte.h"
#include "platform/DestinoReporte.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::engine;
using importes::importe;

namespace {

QString layoutResumido() { return testenv::sourceDir() + QStringLiteral("/reports/RP_Orvessa_Resumido.rpt"); }

// Writes raw bytes, so layouts in these tests are given exactly as on disk.
void escribir(const QString& ruta, const QByteArray& texto) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// A run of the summary layout on the SQLite demo, ready to produce.
void configurar(MotorReporte& m) {
    // Same connection, layout, account selection and single-state slot 7 for every test; each case
    // then changes one setting.
    m.setConexionInforme(QStringLiteral("DSN=DEMO; UID=DEMO; PWD=demo"));
    m.setArchivoInforme(layoutResumido());
    m.setFormulaSeleccion(QStringLiteral(" {Vt_pedidosreposicion.cuenta}='1101'"));
    m.setFormulaInforme(7, QStringLiteral("ESTADOS = 'Pendiente'"));
}

// The layouts read "DEMO" from the data folder of the demo database.
prueba::BaseExterna& demo() {
    // A function-local static opens the reference database once and shares it across all tests in
    // this file.
    static auto b = prueba::BaseExterna::sqlite(prueba::demoSqlite(prueba::TamanoDemo::Mediana).archivo, false);
    return *b;
}

class FachadaMotor : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    prueba::VariableEntorno datos_{"RPORVESSA_DATOS", prueba::demoSqlite(prueba::TamanoDemo::Mediana).carpeta};
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(FachadaMotor, FailuresAreErrorsWithAClearMessage) {
    // The third line uses "vistas", not a known setting, which yields "malo.rpt:3:1: unknown
    // setting".
    escribir(dir_.filePath(QStringLiteral("malo.rpt")), "RPT 1\n[datos]\nvistas = X\n");
    struct Caso {
        const char* nombre;
        std::function<void(MotorReporte&)> cambio;
        QString salida;
        QString mensaje;
    };
    const Caso casos[] = {
        {"missing layout", [](MotorReporte& m) { m.setArchivoInforme(QStringLiteral("/no/existe/RP_Orvessa_Resumido.rpt")); }, {},
         QStringLiteral("/no/existe/RP_Orvessa_Resumido.rpt")},
        {"layout with an error", [this](MotorReporte& m) { m.setArchivoInforme(dir_.filePath(QStringLiteral("malo.rpt"))); }, {},
         QStringLiteral("malo.rpt:3:1: unknown setting")},
        {"selection that does not parse",
         [](MotorReporte& m) { m.setFormulaSeleccion(QStringLiteral("{Vt_pedidosreposicion.cuenta} = = '1'")); }, {},
         QStringLiteral("No se entiende la fórmula de selección")},
        {"field outside the data source", [](MotorReporte& m) { m.setFormulaSeleccion(QStringLiteral("{OTRA.X} = 1")); }, {},
         QStringLiteral("{OTRA.X} no está en el origen de datos del reporte")},
        {"slot naming no formula", [](MotorReporte& m) { m.setFormulaInforme(0, QStringLiteral("NoExiste = 'x'")); }, {},
         QStringLiteral("No se puede aplicar la fórmula 0")},
        {"slot that does not parse", [](MotorReporte& m) { m.setFormulaInforme(3, QStringLiteral("Parametros = 'sin cierre")); }, {},
         QStringLiteral("No se puede aplicar la fórmula 3")},
        {"malformed sort field", [](MotorReporte& m) { m.setCampoOrden(0, QStringLiteral("+Vt_pedidosreposicion.Fecha")); }, {},
         QStringLiteral("El campo de orden")},
        {"refused login",
         [](MotorReporte& m) { m.setConexionInforme(QStringLiteral("DSN=NOEXISTE; UID=DEMO; PWD=secreto")); }, {},
         QStringLiteral("No se puede conectar con el origen de datos del reporte")},
        {"unknown output kind", [](MotorReporte&) {}, QStringLiteral("salida.doc"), QStringLiteral("debe terminar en .pdf, .csv o .xlsx")},
        {"no layout at all", [](MotorReporte& m) { m.setArchivoInforme(QString()); }, {}, QStringLiteral("No se indicó el archivo de diseño")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        MotorReporte m;
        configurar(m);
        c.cambio(m);
        // Cases without an output name write salida.pdf; only the output-kind case passes a .doc
        // name.
        const QString salida = dir_.filePath(c.salida.isEmpty() ? QStringLiteral("salida.pdf") : c.salida);
        try {
            m.producirArchivo(salida);
            ADD_FAILURE() << "no error";
        } catch (const rp::db::ErrorSistema& e) {
            EXPECT_TRUE(e.descripcion().contains(c.mensaje)) << e.descripcion().toStdString();
            // Applies to every case, though only the refused-login connection string contains this
            // password.
            EXPECT_FALSE(e.descripcion().contains(QLatin1String("secreto")));
        }
        // A failed run must not leave a partial output file behind.
        EXPECT_FALSE(QFile::exists(salida));
    }
}

TEST_F(FachadaMotor, RefusedLoginOnPostgresIsAnError) {
    RP_REQUIRE_PG();
    const auto pg = testenv::pgServer();
    MotorReporte m;
    configurar(m);
    // Only the password is wrong; server, database and user are the real ones, so the failure is
    // the login itself.
    m.setConexionInforme(pg->odbc(pg->database));
    m.setUsuarioDatos(pg->user);
    m.setClaveDatos(QStringLiteral("clave-equivocada"));
    try {
        m.producirArchivo(dir_.filePath(QStringLiteral("x.pdf")));
        FAIL();
    } catch (const rp::db::ErrorSistema& e) {
        EXPECT_TRUE(e.descripcion().contains(QStringLiteral("No se puede conectar"))) << e.descripcion().toStdString();
        EXPECT_FALSE(e.descripcion().contains(QLatin1String("clave-equivocada")));
    }
}

TEST_F(FachadaMotor, SettingsLogKeepsOrderAndMasksPasswords) {
    MotorReporte m;
    m.setOpcion124(true);
    m.setFormulaInforme(5, QString());
    m.setConexionInforme(QStringLiteral("DSN=DEMO; UID=DEMO; PWD=demo"));
    m.setClaveDatos(QStringLiteral("demo"));
    m.setCampoOrden(1, QString());
    m.setOpcion67(2);
    m.Operacion112();
    // Each setter and Operacion112 adds "Name = value" in call order. Passwords, inside the
    // connection string or given alone, show as eight asterisks here for a four-character
    // password, and booleans as True.
    EXPECT_EQ(m.registroAjustes(), (QStringList{QStringLiteral("Opcion124 = True"), QStringLiteral("FormulaInforme(5) = "),
                                                QStringLiteral("ConexionInforme = DSN=DEMO; UID=DEMO; PWD=********"),
                                                QStringLiteral("ClaveDatos = ********"), QStringLiteral("CampoOrden(1) = "),
                                                QStringLiteral("Opcion67 = 2"), QStringLiteral("Operacion112 = ")}));
    // Slots run from 0 to 9 and sort fields from 0 to 1; an index beyond them throws.
    EXPECT_THROW(m.setFormulaInforme(10, QString()), rp::db::ErrorSistema);
    EXPECT_THROW(m.setCampoOrden(2, QString()), rp::db::ErrorSistema);
}

TEST_F(FachadaMotor, CancelledRunLeavesNoFile) {
    for (const char* nombre : {"c.pdf", "c.csv", "c.xlsx"}) {
        SCOPED_TRACE(nombre);
        std::atomic<bool> cancelar{true};
        MotorReporte m;
        configurar(m);
        // The first member is a progress callback, unused here; the second points to a cancel flag
        // that is already set, so each format must stop at once.
        m.setOpciones({{}, &cancelar});
        EXPECT_FALSE(m.producirArchivo(dir_.filePath(QLatin1String(nombre))));
        EXPECT_FALSE(QFile::exists(dir_.filePath(QLatin1String(nombre))));
    }
}

TEST_F(FachadaMotor, ExportsTheReportRows) {
    MotorReporte m;
    configurar(m);
    qint64 avisos = 0;
    // Counts progress calls; neither export runs with a cancel flag.
    m.setOpciones({[&](qint64, int) { ++avisos; }, nullptr});
    ASSERT_TRUE(m.producirArchivo(dir_.filePath(QStringLiteral("r.csv"))));
    ASSERT_TRUE(m.producirArchivo(dir_.filePath(QStringLiteral("r.xlsx"))));
    EXPECT_GT(avisos, 0);
    const auto esperado = demo().filas(QStringLiteral("SELECT COUNT(*), SUM(FALTANTE) FROM Vt_pedidosreposicion "
                                                   "WHERE cuenta = '1101' AND ESTADO = 'Pendiente'"));
    QFile csv(dir_.filePath(QStringLiteral("r.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One heading line plus one line per matching row.
    ASSERT_EQ(lineas.size(), esperado[0][0].toInt() + 1);
    QString cabecera = lineas[0];
    if (cabecera.startsWith(QChar(0xFEFF))) cabecera.remove(0, 1);
    // The order's header fields lead every row.
    EXPECT_EQ(cabecera, QStringLiteral("Pedido N°;Fecha;Estado;Origen;Destino;Ren.;Articulo;Descripcion;Rubro;Pedido;Preparado;Faltante;% Falt."));
    double faltante = 0;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QStringList c = lineas[i].split(QLatin1Char(';'));
        ASSERT_EQ(c.size(), 13);
        // The CSV writes '.' for thousands and ',' for decimals, so "1.234,50" becomes 1234.50
        // before it is summed.
        faltante += QString(c[11]).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }
    EXPECT_EQ(importe(faltante), importe(esperado[0][1].toDouble()));
    QFile xlsx(dir_.filePath(QStringLiteral("r.xlsx")));
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // XLSX is a zip archive, which begins with "PK".
    EXPECT_TRUE(xlsx.read(2) == "PK");
}

TEST_F(FachadaMotor, PagesRepeatHeadersAndNumberThemselves) {
    // Groups by rubro with 10-unit detail rows, so a single rubro spans several pages; the report
    // header uses {nota} and the page header {pagina}/{paginas}.
    escribir(dir_.filePath(QStringLiteral("rubros.rpt")),
             "RPT 1\n"
             "[datos]\nvista = Vt_pedidosreposicion\norden = +{Vt_pedidosreposicion.IDPEDIDO} +{Vt_pedidosreposicion.RENGLON}\n"
             "[pagina]\nmargenes = 10 10 10 10\n"
             "[grupo]\npor = {Vt_pedidosreposicion.IDRUBRO}\n"
             "[seccion encabezado_informe]\nalto = 10\ntexto 0 0 100 5 \"PORTADA {nota}\"\n"
             "[seccion encabezado_pagina]\nalto = 6\ntexto 0 0 100 5 \"CABECERA {pagina}/{paginas}\"\n"
             "[seccion encabezado_grupo 1]\nalto = 6\ncampo 0 0 100 5 {Vt_pedidosreposicion.IDRUBRO}\n"
             "[seccion detalle]\nalto = 10\ncampo 0 0 100 5 {Vt_pedidosreposicion.IDARTICULO}\n"
             "[seccion pie_grupo 1]\nalto = 5\nresumen 0 0 50 5 cuenta {Vt_pedidosreposicion.RENGLON}\n"
             "[seccion pie_pagina]\nalto = 5\ntexto 0 0 100 5 \"PIE\"\n");
    MotorReporte m;
    m.setConexionInforme(QStringLiteral("DSN=DEMO; UID=DEMO; PWD=demo"));
    m.setArchivoInforme(dir_.filePath(QStringLiteral("rubros.rpt")));
    m.setFormulaSeleccion(QStringLiteral("{Vt_pedidosreposicion.IDRUBRO} = '   1'"));
    // Slot 4 supplies the text of {nota} in the report header.
    m.setFormulaInforme(4, QStringLiteral(" Rubro:    1-   1"));
    // preparar without a backend connects using the engine's own connection settings.
    auto e = m.preparar();
    ASSERT_TRUE(e->completar());
    const auto doc = e->documento();
    const int n = doc->paginas();
    ASSERT_GT(n, 2);
    // The first page starts with the report header, followed by the page header.
    EXPECT_EQ(doc->textos(0).at(0), QStringLiteral("PORTADA Rubro:    1-   1"));
    EXPECT_EQ(doc->textos(0).at(1), QStringLiteral("CABECERA 1/%1").arg(n));
    for (int p = 1; p < n; ++p) {
        const QStringList t = doc->textos(p);
        EXPECT_EQ(t.at(0), QStringLiteral("CABECERA %1/%2").arg(p + 1).arg(n));
        // On every later page the open group's header follows the page header, and the page footer
        // is the last text.
        EXPECT_EQ(t.at(1), QStringLiteral("1")) << "the open group repeats its header on page " << p + 1;
        EXPECT_EQ(t.last(), QStringLiteral("PIE"));
    }
    // The group footer counts every line of the rubro.
    const auto esperado = demo().filas(QStringLiteral("SELECT COUNT(*) FROM Vt_pedidosreposicion WHERE IDRUBRO = '   1'"));
    // The last page holds the group footer, whose count must equal the rubro's row count.
    EXPECT_TRUE(doc->textos(n - 1).contains(esperado[0][0]));
}
