// Batch runs: options to state and output, the dry run's lines, and a run handed to the engine.
#include "BaseReporte.h"
#include "MotorGrabado.h"
#include "platform/DestinoReporte.h"
#include "platform/Utiles.h"
#include "report/Lote.h"
#include "startup/ModGlobal.h"

#include <QTextStream>

using namespace rp::report;

// Each refused option gives its own error text. An output, a printer or a dry run is required, and
// only one of output and printer. Files must end in .pdf, .csv or .xlsx. Rubro ends take at most
// four characters, and copies must be 1 to 999.
TEST(LeerLote, OptionsThatAreRefused)
{
    const struct {
        QStringList args;
        const char* error;
    } casos[] = {
        {{}, "falta la salida: --salida ARCHIVO, --impresora o --simular"},
        {{"--salida", "faltantes.txt"}, "--salida: el archivo debe terminar en .pdf, .csv o .xlsx"},
        {{"--salida", "a.pdf", "--impresora"}, "elija --salida o --impresora, no ambas"},
        {{"--tipo", "anual", "--simular"}, "--tipo: resumido, consolidado, resumido-articulos"},
        {{"--grupo", "color", "--simular"}, "--grupo: rubro, marca, familia, proveedor"},
        {{"--orden", "x", "--simular"}, "--orden: fecha, numero, unegocio"},
        {{"--estados", "pendientes,perdidos", "--simular"}, "--estados: pendientes, finalizados, anulados, preparados"},
        {{"--rubro-desde", "12345", "--simular"}, "--rubro-desde: a lo sumo 4 caracteres"},
        {{"--copias", "0", "--impresora"}, "--copias: un numero de 1 a 999"},
        {{"--fecha-desde"}, "Missing value after '--fecha-desde'."},
        {{"--nada", "--simular"}, "Unknown option 'nada'."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LeerLote(c.args).error, QString::fromUtf8(c.error)) << c.args.join(' ').toStdString();
}

TEST(LeerLote, OptionsSetTheWindowState)
{
    // Option values are matched without regard to case: "Marca" picks grouping tag 1 and ".XLSX"
    // passes the extension check. Arguments that are not options, such as the server string, end
    // up in resto.
    const OrdenLote o = LeerLote({"@server=SQLITE;@dbname=DEMO;", "--tipo", "consolidado", "--grupo", "Marca",
                                  "--orden", "numero", "--estados", "pendientes,preparados", "--porcentaje",
                                  "--faltante-mayor", "15", "--fecha-desde", "01/05/2024", "--marca-hasta", "M9",
                                  "--destino", "7", "--unidades", "1, 3", "--salida", "/tmp/f.XLSX"});
    ASSERT_EQ(o.error, "");
    const auto& e = o.estado;
    EXPECT_TRUE(e.OptTipo[1] && !e.OptTipo[2]);
    EXPECT_EQ(e.frmGrupoTag, EstadoOrvessa::TagOptGrupo[1]);
    EXPECT_TRUE(e.OptOrden[1] && !e.OptOrden[0]);
    // "pendientes,preparados" sets the first and fourth states.
    EXPECT_EQ(e.ChkEstado, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_TRUE(e.OptTipoMayor[1]);
    EXPECT_EQ(e.Texto("FaltanteMayorA"), "15");
    EXPECT_EQ(e.Texto("FECHA_DESDE"), "01/05/2024");
    EXPECT_EQ(e.Texto("MARCA_HASTA"), "M9");
    EXPECT_EQ(e.Texto("UNEGOCIO_DESTINO"), "7");
    // Blanks after the commas in the unit list are trimmed.
    EXPECT_EQ(o.unidades, QStringList({"1", "3"}));
    EXPECT_EQ(o.archivoSalida, "/tmp/f.XLSX");
    EXPECT_EQ(o.resto, QStringList({"@server=SQLITE;@dbname=DEMO;"}));
    EXPECT_FALSE(o.simular);

    // --help sets ayuda.
    EXPECT_TRUE(LeerLote({"--help"}).ayuda);
    const struct {
        QStringList args;
        bool lote;
    } casos[] = {
        {{"@server=SRV;@dbname=DB;"}, false},
        {{"--salir-al-mostrar"}, false},  // another switch of the program
        {{"-platform", "offscreen"}, false},
        {{"@server=SRV;", "--simular"}, true},
        {{"--salida=f.pdf"}, true},
        {{"-h"}, true},
    };
    // Only an argument that is a batch option, including --salida=value and -h, makes a batch run.
    // Server strings, the program's other switches and platform arguments do not.
    for (const auto& c : casos)
        EXPECT_EQ(EsLote(c.args), c.lote) << c.args.join(' ').toStdString();
    // The "todas" keyword is accepted in any case.
    EXPECT_TRUE(LeerLote({"--unidades", "TODAS", "--simular"}).todasLasUnidades);
    // The help text names each main option.
    for (const char* opcion : {"--fecha-desde", "--destino", "--unidades", "--salida", "--impresora", "--simular"})
        EXPECT_TRUE(AyudaLote().contains(QString::fromLatin1(opcion))) << opcion;
}

class LoteTest : public BaseReporte {
protected:
    QString salida, errores;

    void SetUp() override
    {
        BaseReporte::SetUp();
        // Seeding is skipped when the base setup skipped or failed, since the database may not be
        // there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Unit codes are stored right-justified to four characters, as the window's list shows
        // them.
        ejecutar("INSERT INTO V_TA_UNIDADNEGOCIO VALUES ('   1', 'Central'), ('   2', 'Norte'), ('   3', 'Sur')");
        ejecutar("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('NOMBRE', 'O''Brien S.A.'), "
                 "('Calle', 'Mitre'), ('NUMERO', '123'), ('CUENTACTRODIST', '1101')");
        rp::startup::ModGlobal().CarpetaAplicacion = carpeta();
        // A connection string with a password lets the dry-run test check that the password is
        // never printed.
        rp::startup::ModGlobal().CadenaDSN = "DSN=REPORTE; UID=ana; PWD=secreto";
        rp::DestinoReporte::instancia() = {};
        rp::DestinoReporte::instancia().pPathSistema = carpeta();
    }
    void TearDown() override
    {
        rp::startup::ModGlobal() = {};
        rp::DestinoReporte::instancia() = {};
        BaseReporte::TearDown();
    }

    // Clears the captured streams so each call sees only its own output; returns the batch's exit
    // code.
    int lote(const QStringList& args, MotorGrabado& motor)
    {
        salida.clear();
        errores.clear();
        QTextStream out(&salida), err(&errores);
        return EjecutarLote(LeerLote(args), motor, out, err);
    }
};

TEST_P(LoteTest, DryRunPrintsWhatTheEngineWouldGet)
{
    const QString archivo = layout("RP_Orvessa_Resumido.rpt");
    MotorGrabado motor;
    ASSERT_EQ(lote({"--fecha-desde", "01/05/2024", "--fecha-hasta", "31/05/2024", "--destino", "7", "--unidades",
                    "1,3", "--simular"},
                   motor),
              0)
        << errores.toStdString();
    const auto f = [](const char* d) { return rp::Utiles::instancia().FechaFormula(d); };
    // The dry run prints one key=value line for the view, the formula, each of the ten slots, the
    // two sort fields and the layout file.
    EXPECT_EQ(salida.split('\n', Qt::SkipEmptyParts),
              QStringList({"vista=Vt_pedidosreposicion",
                           "formula={Vt_pedidosreposicion.Fecha} >= " + f("01/05/2024") +
                               "  AND {Vt_pedidosreposicion.Fecha} <= " + f("31/05/2024") +
                               "  AND {Vt_pedidosreposicion.UNEGOCIO_DESTINO} >= '   7'  AND "
                               "{Vt_pedidosreposicion.UNEGOCIO_DESTINO} <= '   7'  AND "
                               "{Vt_pedidosreposicion.cuenta}='1101' AND ({Vt_pedidosreposicion.UNEGOCIO} = '   1'  "
                               "OR {Vt_pedidosreposicion.UNEGOCIO} = '   3' ) ",
                           "formula0=Nombreempresa = 'O''Brien S.A.'",
                           "formula1=TituloParametro = 'Reporte de Faltantes de Mercaderia'",
                           "formula2=Direccion = 'Mitre 123'",
                           "formula3=Parametros = 'Fecha D: 01/05/2024Fecha H: 31/05/2024U.Neg.Destino: 7'",
                           "formula4=", "formula5=", "formula6=",
                           "formula7=ESTADOS = 'Pendiente,Finalizada,Anulada,Preparada'", "formula8=", "formula9=",
                           "orden0=+{Vt_pedidosreposicion.Fecha}", "orden1=", "archivo=" + archivo}));
    // A dry run makes no engine setting and never prints the password.
    EXPECT_TRUE(motor.ajustes.isEmpty());
    EXPECT_FALSE(salida.contains("secreto"));
}

TEST_P(LoteTest, DryRunReadsTheMinimumShortageWithEitherSeparator)
{
    layout("RP_Orvessa_Consolidado.rpt");
    MotorGrabado motor;
    for (const char* figura : {"12,5", "12.5"}) {
        ASSERT_EQ(lote({"--tipo", "consolidado", "--faltante-mayor", figura, "--simular"}, motor), 0) << errores.toStdString();
        // Both separators give the same comma figure in slot 8.
        EXPECT_TRUE(salida.split('\n').contains("formula8=MostrarMayor=12,5")) << salida.toStdString();
    }
}

TEST_P(LoteTest, WrongUnitsAndRangesStopWithAMessage)
{
    layout("RP_Orvessa_Resumido.rpt");
    MotorGrabado motor;
    // An unknown unit exits with 2 before any report is built.
    EXPECT_EQ(lote({"--unidades", "1,9", "--simular"}, motor), 2);
    EXPECT_EQ(errores.trimmed(), "--unidades: no existe la unidad de negocio 9");
    // A failed range on a real output exits with 1, makes no engine setting and shows its message
    // through the operator.
    EXPECT_EQ(lote({"--fecha-desde", "31/05/2024", "--fecha-hasta", "01/05/2024", "--salida", "f.pdf"}, motor), 1);
    EXPECT_TRUE(motor.ajustes.isEmpty());
    EXPECT_EQ(op->mostrados.back().texto, "Fecha: la fecha Hasta (01/05/2024) es anterior a la fecha Desde (31/05/2024).");
    // In a dry run, the same kind of range message goes to the error stream instead.
    EXPECT_EQ(lote({"--rubro-desde", "9", "--rubro-hasta", "1", "--tipo", "consolidado", "--simular"}, motor), 1);
    EXPECT_EQ(errores.trimmed(), "Rubro: el valor Desde (9) es mayor que el valor Hasta (1).");
    // An option with no value also exits with 2.
    EXPECT_EQ(lote({"--tipo"}, motor), 2);
}

TEST_P(LoteTest, RunGoesToTheEngineWithTheOutputRecorded)
{
    const QString archivo = layout("RP_Orvessa_Consolidado.rpt");
    MotorGrabado motor;
    // "todas" puts every seeded unit into the selection formula.
    ASSERT_EQ(lote({"--tipo", "consolidado", "--unidades", "todas", "--salida", dir.filePath("f.csv")}, motor), 0);
    EXPECT_TRUE(motor.ajustes.contains("ArchivoInforme=" + archivo));
    EXPECT_TRUE(motor.ajustes.contains("FormulaSeleccion= ({Vt_orvessa.UNEGOCIO} = '   1'  OR {Vt_orvessa.UNEGOCIO} = "
                                       "'   2'  OR {Vt_orvessa.UNEGOCIO} = '   3' ) "));
    auto& d = rp::DestinoReporte::instancia();
    // An output file sets the destination to file mode and records the path.
    EXPECT_EQ(d.Destino, d.ValorArchivo);
    EXPECT_EQ(d.ArchivoSalida, dir.filePath("f.csv"));
    EXPECT_EQ(d.UltimoAjuste, 20);

    MotorGrabado fallido;
    fallido.fallosOpcion17 = 1;  // the batch operator gives up on the error box
    // A failed engine run exits with 1, yet the destination has already recorded printer mode and
    // the copy count.
    EXPECT_EQ(lote({"--impresora", "--copias", "2"}, fallido), 1);
    EXPECT_EQ(d.Destino, d.ValorImpresora);
    EXPECT_EQ(d.Numero, 2);
}

RP_EN_AMBOS_MOTORES(LoteTest);
