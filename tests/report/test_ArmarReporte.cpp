// Selection formula, formula slots, sort fields and report name computed from the window's state.
#include "platform/Utiles.h"
#include "report/ArmarReporte.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace rp::report;

namespace {

// Stands in for the configuration reader. Values carry stray blanks to show that the report trims
// them.
struct Cfg {
    QMap<QString, QString> valores{{"NOMBRE", " Orvessa S.A. "}, {"Calle", "Mitre "}, {"NUMERO", " 123"},
                                   {"CUENTACTRODIST", "1101"}};
    // Keys in the order the report asked for them, duplicates included.
    QStringList leidas;
    // The reader captures this, so the Cfg must outlive every report built with it.
    LectorCfg lector()
    {
        // Unknown keys give an empty string through QMap::value.
        return [this](const QString& clave) {
            leidas << clave;
            return valores.value(clave);
        };
    }
};

// Adds unmarked list entries in the window's format: the code right-justified to four characters,
// then a label. For example "1" becomes "   1    -    Unidad 1", and the report filters on the
// four-character code '   1'.
void unidades(EstadoOrvessa& e, std::initializer_list<const char*> codigos)
{
    for (const char* c : codigos)
        e.LstUNeg.push_back({QString::fromLatin1(c).rightJustified(4) + "    -    Unidad " + c, false});
}

// Expected date literals use the same conversion the report uses.
QString fechaFormula(const char* f) { return rp::Utiles::instancia().FechaFormula(QString::fromLatin1(f)); }

}  // namespace

TEST(ArmarReporte, WorkedExampleOfTheSummaryReport)
{
    EstadoOrvessa e;
    // Control names are matched without regard to case, and typed values are trimmed, as the
    // lower-case, padded to-date shows.
    e.PonerTexto("FECHA_DESDE", "01/05/2024");
    e.PonerTexto("fecha_hasta", " 31/05/2024 ");
    // The destination unit is right-justified to four characters and used as both ends of its
    // range, so "7" becomes '   7' in both conditions.
    e.PonerTexto("UNEGOCIO_DESTINO", "7");
    unidades(e, {"1", "2", "3"});
    // Only units 1 and 3 are marked, so the formula ORs just those two codes inside parentheses.
    e.LstUNeg[0].Marcado = e.LstUNeg[2].Marcado = true;
    Cfg cfg;
    const ReporteArmado r = ArmarReporteDatos(e, cfg.lector());

    // The layers come in a fixed order: dates, destination, the account from CUENTACTRODIST
    // (joined with no trailing space), then the marked units.
    EXPECT_EQ(r.Formula, "{Vt_pedidosreposicion.Fecha} >= " + fechaFormula("01/05/2024") +
                             "  AND {Vt_pedidosreposicion.Fecha} <= " + fechaFormula("31/05/2024") +
                             "  AND {Vt_pedidosreposicion.UNEGOCIO_DESTINO} >= '   7'  AND "
                             "{Vt_pedidosreposicion.UNEGOCIO_DESTINO} <= '   7' "
                             " AND {Vt_pedidosreposicion.cuenta}='1101'"
                             " AND ({Vt_pedidosreposicion.UNEGOCIO} = '   1'  OR {Vt_pedidosreposicion.UNEGOCIO} = '   3' ) ");
    EXPECT_TRUE(r.FiltroValido());
    EXPECT_EQ(r.VistaReporte, "Vt_pedidosreposicion");
    EXPECT_EQ(r.Orden[0], "+{Vt_pedidosreposicion.Fecha}");
    EXPECT_EQ(r.Orden[1], "");
    // The company name is trimmed. The address joins Calle and NUMERO after trimming each, with
    // one space ("Mitre " and " 123" give "Mitre 123"). Parameter labels are run together with no
    // separator. With no state chosen, slot 7 lists all four states.
    const QString esperados[10] = {"Nombreempresa = 'Orvessa S.A.'",
                               "TituloParametro = 'Reporte de Faltantes de Mercaderia'",
                               "Direccion = 'Mitre 123'",
                               "Parametros = 'Fecha D: 01/05/2024Fecha H: 31/05/2024U.Neg.Destino: 7'",
                               "",
                               "",
                               "",
                               "ESTADOS = 'Pendiente,Finalizada,Anulada,Preparada'",
                               "",
                               ""};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(r.Slot(i), esperados[i]) << "slot " << i;
    // Type 0 is the summary report.
    EXPECT_EQ(r.NombreReporte, "RP_Orvessa_Resumido");
    // The report reads the name, street, number and account keys once each, in this order.
    EXPECT_EQ(cfg.leidas, QStringList({"NOMBRE", "Calle", "NUMERO", "CUENTACTRODIST"}));
}

TEST(ArmarReporte, LayersWhenLittleIsGiven)
{
    Cfg cfg;
    {
        // With nothing typed, the summary formula holds only the account layer, with its leading
        // space.
        EstadoOrvessa e;  // everything empty, summary type
        const auto r = ArmarReporteDatos(e, cfg.lector());
        EXPECT_EQ(r.Formula, " {Vt_pedidosreposicion.cuenta}='1101'");
        // Slot 3 stays empty, not "Parametros = ''", when no parameter was typed.
        EXPECT_EQ(r.Slot(3), "");
    }
    {
        // This inner Cfg shadows the outer one, so its list of read keys starts empty.
        Cfg cfg;
        EstadoOrvessa e;  // consolidated type, units only
        // Type 1 is the consolidated report, which uses the Vt_orvessa view.
        e.ClickTipo(1);
        unidades(e, {"1", "2", "3"});
        // Marking the whole list puts every unit code in the OR group.
        e.MarcarLista(true);
        const auto r = ArmarReporteDatos(e, cfg.lector());
        // The consolidated formula has no account layer.
        EXPECT_EQ(r.Formula, " ({Vt_orvessa.UNEGOCIO} = '   1'  OR {Vt_orvessa.UNEGOCIO} = '   2'  OR "
                             "{Vt_orvessa.UNEGOCIO} = '   3' ) ");
        EXPECT_EQ(r.VistaReporte, "Vt_orvessa");
        EXPECT_EQ(r.NombreReporte, "RP_Orvessa_Consolidado");
        EXPECT_EQ(r.Orden[0], "");
        EXPECT_EQ(r.Slot(1), "");
        EXPECT_EQ(r.Slot(7), "GRUPO=");  // no grouping clicked yet
        // The shortage slot reads the control's initial "0".
        EXPECT_EQ(r.Slot(8), "MostrarMayor=0");
        EXPECT_EQ(r.Slot(9), "TipoMayor=0");
        // The consolidated report never reads the account key.
        EXPECT_FALSE(cfg.leidas.contains("CUENTACTRODIST"));
    }
}

TEST(ArmarReporte, ConsolidatedRangesSummaryAndDescription)
{
    EstadoOrvessa e;
    e.ClickTipo(1);
    // Mixed case in control names is accepted.
    e.PonerTexto("RUBRO_DESDE", "1");
    e.PonerTexto("RUBRO_Hasta", "9");
    e.PonerTexto("PROVEEDOR_DESDE", "100");
    e.PonerTexto("PROVEEDOR_HASTA", "200");
    e.PonerTexto("ARTICULO_DESDE", "A1");
    e.PonerTexto("MARCA_DESDE", "M1");
    // Grouping option 1 sets slot 7 to group by article type and its description.
    e.ClickGrupo(1);
    e.ElegirTipoMayor(1);
    Cfg cfg;
    const auto r = ArmarReporteDatos(e, cfg.lector());
    // Rubro codes are right-justified to four characters and articles to 25, while supplier and
    // brand are left as typed. Brand filters on {v_ma_articulos.IDtipo}.
    EXPECT_EQ(r.Formula, "{V_MA_ARTICULOS.IdRUBRO} >= '   1'  AND {V_MA_ARTICULOS.IdRUBRO} <= '   9' "
                         " AND {V_MA_ARTICULOS.CUENTAPROVEEDOR} >= '100'  AND {V_MA_ARTICULOS.CUENTAPROVEEDOR} <= '200' "
                         " AND {Vt_orvessa.IDARTICULO} >= '" + QString("A1").rightJustified(25) + "' "
                         " AND {v_ma_articulos.IDtipo} >= 'M1' ");
    // The brand is summed up under the family label.
    EXPECT_EQ(r.Slot(4), " Rubro:    1-   9 Proveedor: 100-200 Articulo: " + QString("A1").rightJustified(25) + "-" +
                             QString(25, ' ') + " Familia: M1-");
    // Slot 3 lists only the typed ends, each with a D or H label, as typed and not padded.
    EXPECT_EQ(r.Slot(3), "Parametros = 'Rubro D: 1Rubro H: 9Proveedor D: 100Proveedor H: 200Articulo D: A1Marca D: M1'");
    EXPECT_EQ(r.Slot(7), R"(GRUPO={V_MA_ARTICULOS.IDTIPO} +" " + {V_TA_TIPOARTICULO.DESCRIPCION})");
    EXPECT_EQ(r.Slot(9), "TipoMayor=1");
}

// The figure is read up to the first character that is not part of a number, and written with a
// decimal comma and no trailing zeros. For example "12.50" gives 12,5, "7kg" gives 7 and "abc"
// gives 0. A blank control leaves the slot empty.
TEST(ArmarReporte, MinimumShortageFigure)
{
    const struct {
        const char *texto, *slot;
    } casos[] = {
        {"15", "MostrarMayor=15"}, {"abc", "MostrarMayor=0"}, {"", ""},     {"  ", ""},
        {"12.50", "MostrarMayor=12,5"}, {"7kg", "MostrarMayor=7"}, {".5", "MostrarMayor=0,5"},
        // The window's own decimal comma means the same as the point.
        {"12,5", "MostrarMayor=12,5"}, {",25", "MostrarMayor=0,25"}, {"3,", "MostrarMayor=3"},
    };
    // A fresh state for each case keeps earlier figures from carrying over.
    Cfg cfg;
    for (const auto& c : casos) {
        EstadoOrvessa e;
        e.ClickTipo(1);
        e.PonerTexto("FaltanteMayorA", QString::fromLatin1(c.texto));
        EXPECT_EQ(ArmarReporteDatos(e, cfg.lector()).Slot(8), QString::fromLatin1(c.slot)) << c.texto;
    }
}

// A failed range check drops the whole range part of the formula, including the valid destination
// range, and keeps only the account layer. For the consolidated type that leaves nothing.
// CampoConError holds the control's own name, such as "FECHA_Hasta", not the spelling used to set
// it.
TEST(ArmarReporte, FailedRangeCheckNamesTheFieldAndLeavesOnlyTheOtherLayers)
{
    const struct {
        int tipo;
        const char *campo, *desde, *hasta, *mensaje, *campoConError, *formula;
    } casos[] = {
        {2, "FECHA", "31/05/2024", "01/05/2024", "Fecha: la fecha Hasta (01/05/2024) es anterior a la fecha Desde (31/05/2024).",
         "FECHA_Hasta", " {Vt_pedidosreposicion.cuenta}='1101'"},
        {2, "FECHA", "", "no", "Fecha: la fecha Hasta \"no\" no es una fecha válida. Escríbala como dd/mm/aaaa.",
         "FECHA_Hasta", " {Vt_pedidosreposicion.cuenta}='1101'"},
        {2, "FECHA", "31/02/2024", "01/05/2024",
         "Fecha: la fecha Desde \"31/02/2024\" no es una fecha válida. Escríbala como dd/mm/aaaa.", "FECHA_DESDE",
         " {Vt_pedidosreposicion.cuenta}='1101'"},
        {1, "RUBRO", "9", "1", "Rubro: el valor Desde (9) es mayor que el valor Hasta (1).", "RUBRO_DESDE", ""},
        {1, "FLIA", "b", "A", "Familia: el valor Desde (b) es mayor que el valor Hasta (A).", "FLIA_DESDE", ""},
        {1, "Marca", "Z", "A", "Marca: el valor Desde (Z) es mayor que el valor Hasta (A).", "Marca_DESDE", ""},
    };
    // Both report types share one reader, since the test checks nothing about which keys were
    // read.
    Cfg cfg;
    for (const auto& c : casos) {
        EstadoOrvessa e;
        e.ClickTipo(c.tipo);
        e.PonerTexto(QString::fromLatin1(c.campo) + "_DESDE", QString::fromLatin1(c.desde));
        e.PonerTexto(QString::fromLatin1(c.campo) + "_HASTA", QString::fromLatin1(c.hasta));
        e.PonerTexto("UNEGOCIO_DESTINO", "7");
        const auto r = ArmarReporteDatos(e, cfg.lector());
        EXPECT_FALSE(r.FiltroValido());
        EXPECT_EQ(r.MensajeFiltro, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(r.CampoConError, QString::fromLatin1(c.campoConError));
        EXPECT_EQ(r.Formula, QString::fromLatin1(c.formula));
    }
}

// Every single quote in configuration values, typed text and unit codes is doubled inside its
// literal.
TEST(ArmarReporte, QuotesInValuesStayInsideTheirLiterals)
{
    Cfg cfg;
    cfg.valores = {{"NOMBRE", "O'Brien S.A."}, {"Calle", "D'Amico"}, {"NUMERO", "1"}, {"CUENTACTRODIST", "11'01"}};
    EstadoOrvessa e;
    // "7'" is right-justified to four characters, giving "  7'", and its quote is then doubled.
    e.PonerTexto("UNEGOCIO_DESTINO", "7'");
    // The unit code is the first four characters of the entry, "  '1", and its quote is doubled
    // too.
    e.LstUNeg.push_back({"  '1    -    Rara", true});
    const auto r = ArmarReporteDatos(e, cfg.lector());
    EXPECT_EQ(r.Slot(0), "Nombreempresa = 'O''Brien S.A.'");
    EXPECT_EQ(r.Slot(2), "Direccion = 'D''Amico 1'");
    EXPECT_EQ(r.Slot(3), "Parametros = 'U.Neg.Destino: 7'''");
    EXPECT_EQ(r.Formula, "{Vt_pedidosreposicion.UNEGOCIO_DESTINO} >= '  7'''  AND "
                         "{Vt_pedidosreposicion.UNEGOCIO_DESTINO} <= '  7''' "
                         " AND {Vt_pedidosreposicion.cuenta}='11''01'"
                         " AND ({Vt_pedidosreposicion.UNEGOCIO} = '  ''1' ) ");
}

// No state chosen and all states chosen both list all four. Names always follow the fixed order
// Pendiente, Finalizada, Anulada, Preparada.
TEST(ArmarReporte, StatesOrderAndReportType)
{
    const struct {
        std::array<bool, 4> estados;
        const char* formula;
    } casos[] = {
        {{false, false, false, false}, "ESTADOS = 'Pendiente,Finalizada,Anulada,Preparada'"},
        {{true, false, false, true}, "ESTADOS = 'Pendiente,Preparada'"},
        {{false, true, false, false}, "ESTADOS = 'Finalizada'"},
        {{true, true, true, true}, "ESTADOS = 'Pendiente,Finalizada,Anulada,Preparada'"},
    };
    for (const auto& c : casos) {
        EstadoOrvessa e;
        e.ChkEstado = c.estados;
        EXPECT_EQ(FormulaEstados(e), QString::fromLatin1(c.formula));
    }
    Cfg cfg;
    EstadoOrvessa e;
    e.ClickTipo(0);
    // Order option 2 sorts ascending by unit.
    e.ElegirOrden(2);
    auto r = ArmarReporteDatos(e, cfg.lector());
    EXPECT_EQ(r.Orden[0], "+{Vt_pedidosreposicion.unegocio}");
    EXPECT_EQ(r.NombreReporte, "RP_Orvessa_Resumido");
    e.OptOrden = {false, false, false};  // a template may leave no order chosen
    // With no sort option set, the first sort field is empty.
    EXPECT_EQ(ArmarReporteDatos(e, cfg.lector()).Orden[0], "");
}

TEST(EstadoOrvessa, InitialValuesAndWindowEvents)
{
    EstadoOrvessa e;
    // Lookup ignores case. The shortage control starts at "0".
    EXPECT_EQ(e.Texto("faltantemayora"), "0");
    // IndiceControl gives a control's position, or -1 when no control has that name.
    EXPECT_EQ(e.IndiceControl("marca_DESDE"), 10);
    EXPECT_EQ(e.IndiceControl("nada"), -1);
    // Setting an unknown control returns false and changes nothing.
    EXPECT_FALSE(e.PonerTexto("nada", "x"));
    EXPECT_EQ(e.frmGrupoTag, "");
    EXPECT_TRUE(e.OptGrupo[0]);

    e.ClickTipo(1);
    EXPECT_FALSE(e.frmEstadoHabilitado || e.FrmOrdenHabilitado);
    e.ClickTipo(2);  // only the hidden first type enables the frames again
    EXPECT_FALSE(e.frmEstadoHabilitado || e.FrmOrdenHabilitado);
    e.ClickTipo(0);
    EXPECT_TRUE(e.frmEstadoHabilitado && e.FrmOrdenHabilitado);

    unidades(e, {"1", "2", "3"});
    // Marking or clearing the whole list does not move the current index.
    e.LstUNegIndice = 1;
    e.MarcarLista(false);
    e.MarcarLista(true);
    EXPECT_EQ(e.LstUNegIndice, 1);
    EXPECT_TRUE(e.LstUNeg[0].Marcado && e.LstUNeg[2].Marcado);
    // With several units loaded, the unit frame is shown so the operator can choose.
    e.UnidadesCargadas();
    EXPECT_TRUE(e.frmUnidadesNegocioVisible);

    // With a single unit, UnidadesCargadas marks it and hides the frame, since there is nothing to
    // choose.
    EstadoOrvessa una;
    unidades(una, {"5"});
    una.UnidadesCargadas();
    EXPECT_TRUE(una.LstUNeg[0].Marcado);
    EXPECT_FALSE(una.frmUnidadesNegocioVisible);
}

// Without padding, "7" would sort after "10" as text and the check would fail. Right-justified to
// four characters, '   7' sorts before '  10'.
TEST(ArmarReporte, AlignedCodesKeepTheirNumericOrder)
{
    Cfg cfg;
    EstadoOrvessa e;
    e.ClickTipo(1);
    e.PonerTexto("RUBRO_DESDE", "7");
    e.PonerTexto("RUBRO_HASTA", "10");
    const auto r = ArmarReporteDatos(e, cfg.lector());
    EXPECT_TRUE(r.FiltroValido()) << r.MensajeFiltro.toStdString();
    EXPECT_EQ(r.Formula, "{V_MA_ARTICULOS.IdRUBRO} >= '   7'  AND {V_MA_ARTICULOS.IdRUBRO} <= '  10' ");
}
