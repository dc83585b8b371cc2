// What a run hands the report engine, computed from the window's state.
#include "report/ArmarReporte.h"

#include "platform/Utiles.h"
#include "report/ArmarFiltro.h"

#include <QRegularExpression>

namespace rp::report {

namespace {

// Right-aligns trimmed codes with blanks to a fixed width, so both range ends compare as the
// formula will.
QString alinear(const QString& texto, int ancho) { return rp::Utiles::instancia().AlinearCodigo(texto, ancho); }

// One range of the consolidated report's article block.
struct RangoArticulo {
    QString campo;       // field reference; "%1" stands for the view
    const char* desde;   // data-field names
    const char* hasta;
    // Example: width 4 turns rubro "7" into "   7".
    int alineado;        // code width, 0 when the text is kept as trimmed
    // The summary label goes before the stored ends in Resumen; the from and to labels go before
    // the typed ends in Descripcion.
    const char* etiquetaResumen;
    const char* etiquetaDesde;
    const char* etiquetaHasta;
};

// Option 0 or option 2 selects the summary report. Option 1 without them selects the consolidated
// one.
bool tipoResumido(const EstadoOrvessa& e) { return e.OptTipo[0] || e.OptTipo[2]; }

}  // namespace

QString FormulaEstados(const EstadoOrvessa& estado)
{
    const QString inicio = QStringLiteral("ESTADOS = '");
    QString r = inicio;
    for (std::size_t i = 0; i < estado.ChkEstado.size(); ++i) {
        if (!estado.ChkEstado[i])
            continue;
        // The comma goes in only once a value follows the opening quote. Example: boxes 0 and 2
        // checked give "ESTADOS = '" + ValorEstado[0] + "," + ValorEstado[2] + "'".
        if (r.trimmed() != inicio)
            r += QLatin1Char(',');
        r += EstadoOrvessa::ValorEstado[i];
    }
    r += QLatin1Char('\'');
    // No box checked leaves the bare assignment, which is replaced by all four states.
    if (r == QLatin1String("ESTADOS = ''"))
        r = QStringLiteral("ESTADOS = 'Pendiente,Finalizada,Anulada,Preparada'");
    return r;
}

QString NumeroInicial(const QString& texto)
{
    // Both separators read as the decimal one: the window writes numbers with a comma, and
    // "12,5" must not silently become 12.
    static const QRegularExpression inicio(QStringLiteral(R"(^\d*([.,]\d*)?)"));
    // Example: "12,50kg" captures "12,50", becomes 12.5 and is returned as "12,5"; the 'g' format
    // drops trailing zeros. "abc" or "." gives "0".
    QString t = inicio.match(texto.trimmed()).captured(0);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = (t.isEmpty() || t == QLatin1String(".")) ? 0.0 : t.toDouble();
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString MensajeRango(const EstadoOrvessa& estado, const FalloRango& fallo, const QString& desde,
                     const QString& hasta)
{
    const int iDesde = estado.IndiceControl(desde);
    // The caption loses its "&" marks. When no control carries that data-field name, the name
    // itself is shown.
    const QString campo = iDesde >= 0 ? QString(estado.txtfields[iDesde].Etiqueta).remove(QLatin1Char('&')).trimmed()
                                      : desde;
    const QString d = estado.Recortado(desde), h = estado.Recortado(hasta);
    switch (fallo.motivo) {
    case FalloRango::FechaIncorrecta:
        return QStringLiteral("%1: la fecha %2 \"%3\" no es una fecha válida. Escríbala como dd/mm/aaaa.")
            .arg(campo, fallo.hasta ? QStringLiteral("Hasta") : QStringLiteral("Desde"), fallo.hasta ? h : d);
    case FalloRango::FechasInvertidas:
        return QStringLiteral("%1: la fecha Hasta (%2) es anterior a la fecha Desde (%3).").arg(campo, h, d);
    case FalloRango::TextosInvertidos:
        return QStringLiteral("%1: el valor Desde (%2) es mayor que el valor Hasta (%3).").arg(campo, d, h);
    case FalloRango::OperadorIncorrecto: break;
    }
    // Reached for OperadorIncorrecto, which has no specific wording.
    return QStringLiteral("%1: el rango no es correcto.").arg(campo);
}

ReporteArmado ArmarReporteDatos(const EstadoOrvessa& estado, const LectorCfg& cfg)
{
    ReporteArmado r;
    // The two fields of each range, in the order of r.rangos, to lead the operator to the field.
    std::vector<std::pair<QString, QString>> camposRango;
    const bool resumido = tipoResumido(estado);
    const bool consolidado = !resumido && estado.OptTipo[1];

    // The view is settled first because every field reference below embeds it.
    r.VistaReporte = estado.VistaReporte;
    if (resumido)
        r.VistaReporte = QStringLiteral("Vt_pedidosreposicion");
    else if (consolidado)
        r.VistaReporte = QStringLiteral("Vt_orvessa");
    const QString& vista = r.VistaReporte;

    const QString fechaD = estado.Recortado(QStringLiteral("FECHA_DESDE"));
    const QString fechaH = estado.Recortado(QStringLiteral("FECHA_Hasta"));
    // The date range is always entry 0 and is checked as dates. Its blank operator means AND.
    r.rangos.push_back({fechaD, fechaH, QLatin1Char('{') + vista + QStringLiteral(".Fecha}"), adDate, true, {}});
    camposRango.emplace_back(QStringLiteral("FECHA_DESDE"), QStringLiteral("FECHA_Hasta"));
    if (!fechaD.isEmpty())
        r.Descripcion += QStringLiteral("Fecha D: ") + fechaD;
    if (!fechaH.isEmpty())
        r.Descripcion += QStringLiteral("Fecha H: ") + fechaH;

    if (consolidado) {
        static const RangoArticulo articulos[] = {
            {QStringLiteral("{V_MA_ARTICULOS.IdRUBRO}"), "RUBRO_DESDE", "RUBRO_Hasta", 4, " Rubro: ", "Rubro D: ",
             "Rubro H: "},
            {QStringLiteral("{V_MA_ARTICULOS.CUENTAPROVEEDOR}"), "PROVEEDOR_DESDE", "PROVEEDOR_HASTA", 0,
             " Proveedor: ", "Proveedor D: ", "Proveedor H: "},
            {QStringLiteral("{%1.IDARTICULO}"), "ARTICULO_DESDE", "ARTICULO_Hasta", 25, " Articulo: ", "Articulo D: ",
             "Articulo H: "},
            {QStringLiteral("{v_ma_articulos.IDFAMILIA}"), "FLIA_DESDE", "FLIA_HASTA", 0, " Familia: ", "Familia D: ",
             "Familia H: "},
            // The brand range is summed up under the family label, as the layouts expect.
            {QStringLiteral("{v_ma_articulos.IDtipo}"), "Marca_DESDE", "Marca_HASTA", 0, " Familia: ", "Marca D: ",
             "Marca H: "},
        };
        for (const auto& a : articulos) {
            const QString d = estado.Recortado(QLatin1String(a.desde));
            const QString h = estado.Recortado(QLatin1String(a.hasta));
            // Aligned codes are padded on both ends, and Resumen shows these padded ends, while
            // Descripcion keeps the text as typed.
            RangoFiltro rango{a.alineado ? alinear(d, a.alineado) : d, a.alineado ? alinear(h, a.alineado) : h,
                              a.campo.contains(QLatin1String("%1")) ? a.campo.arg(vista) : a.campo, adChar, true, {}};
            if (!(rango.Desde + rango.Hasta).trimmed().isEmpty())
                r.Resumen += QLatin1String(a.etiquetaResumen) + rango.Desde + QLatin1Char('-') + rango.Hasta;
            if (!d.isEmpty())
                r.Descripcion += QLatin1String(a.etiquetaDesde) + d;
            if (!h.isEmpty())
                r.Descripcion += QLatin1String(a.etiquetaHasta) + h;
            r.rangos.push_back(std::move(rango));
            camposRango.emplace_back(QLatin1String(a.desde), QLatin1String(a.hasta));
        }
    }

    const QString destino = estado.Recortado(QStringLiteral("UNEGOCIO_DESTINO"));
    // One destination sets both ends, so the range selects that code alone. A blank destination
    // pads to four blanks, which the builder treats as not given, so it adds no condition.
    const QString destinoAlineado = alinear(destino, 4);
    r.rangos.push_back({destinoAlineado, destinoAlineado, QLatin1Char('{') + vista + QStringLiteral(".UNEGOCIO_DESTINO}"),
                        adChar, true, {}});
    camposRango.emplace_back(QStringLiteral("UNEGOCIO_DESTINO"), QStringLiteral("UNEGOCIO_DESTINO"));
    if (!destino.isEmpty())
        r.Descripcion += QStringLiteral("U.Neg.Destino: ") + destino;

    QString formula;
    QString motivo;
    FalloRango fallo;
    // On failure formula stays empty and the build still goes on. The caller must test
    // FiltroValido before using the result.
    if (!ArmarFiltro(r.rangos, formula, &motivo, &fallo)) {
        // The builder names the formula's field; the operator needs the window's.
        if (fallo.indice >= 0 && fallo.indice < static_cast<int>(camposRango.size())) {
            const auto& [desde, hasta] = camposRango[static_cast<std::size_t>(fallo.indice)];
            r.MensajeFiltro = MensajeRango(estado, fallo, desde, hasta);
            // The field to focus is the end the builder blamed.
            r.CampoConError = fallo.hasta ? hasta : desde;
        } else {
            r.MensajeFiltro = motivo;
        }
    }

    // The consolidated report gets no sort field from here. The first checked order option wins,
    // and Orden[1] stays empty.
    if (!estado.OptTipo[1]) {
        for (std::size_t i = 0; i < estado.OptOrden.size(); ++i) {
            if (estado.OptOrden[i]) {
                r.Orden[0] = QStringLiteral("+{") + vista + EstadoOrvessa::TagOptOrden[i];
                break;
            }
        }
    }

    // Configuration values go through LiteralFormula, so a quote in the company name or address
    // cannot end the literal.
    r.Titulos[0] = QStringLiteral("Nombreempresa = '") + LiteralFormula(cfg(QStringLiteral("NOMBRE")).trimmed()) +
                   QLatin1Char('\'');
    const QString calle = cfg(QStringLiteral("Calle")).trimmed();
    const QString numero = cfg(QStringLiteral("NUMERO")).trimmed();
    r.Titulos[2] = QStringLiteral("Direccion = '") + LiteralFormula(calle + QLatin1Char(' ') + numero) + QLatin1Char('\'');
    // Slot 3 is set only when the operator typed something. Slot 4 receives Resumen as it stands.
    if (!r.Descripcion.isEmpty())
        r.Titulos[3] = QStringLiteral("Parametros = '") + LiteralFormula(r.Descripcion) + QLatin1Char('\'');
    r.Titulos[4] = r.Resumen;

    if (resumido) {
        r.Titulos[1] = QStringLiteral("TituloParametro = 'Reporte de Faltantes de Mercaderia'");
        r.Extra[2] = FormulaEstados(estado);
        // " AND" is added only after an existing range condition, so the formula never starts with
        // an operator. Example: "X" becomes "X AND {Vt_pedidosreposicion.cuenta}='C'".
        if (!formula.trimmed().isEmpty())
            formula += QStringLiteral(" AND");
        formula += QStringLiteral(" {") + vista + QStringLiteral(".cuenta}='") +
                   LiteralFormula(cfg(QStringLiteral("CUENTACTRODIST"))) + QLatin1Char('\'');
    } else if (consolidado) {
        r.Extra[2] = QStringLiteral("GRUPO=") + estado.frmGrupoTag;
        const QString faltante = estado.Recortado(QStringLiteral("FaltanteMayorA"));
        if (!faltante.isEmpty())
            r.Extra[3] = QStringLiteral("MostrarMayor=") + NumeroInicial(faltante);
        // "0" when the first shortage option is checked, else "1".
        r.Extra[4] = QStringLiteral("TipoMayor=") + QLatin1String(estado.OptTipoMayor[0] ? "0" : "1");
    }

    QString unidades;
    for (const auto& item : estado.LstUNeg) {
        if (!item.Marcado)
            continue;
        // Each checked unit is matched on the first four characters of its list text.
        const QString condicion = QLatin1Char('{') + vista + QStringLiteral(".UNEGOCIO} = '") +
                                  LiteralFormula(item.Texto.left(4)) + QStringLiteral("' ");
        if (unidades.trimmed().isEmpty())
            unidades = QStringLiteral(" AND (") + condicion;
        else
            unidades += QStringLiteral(" OR ") + condicion;
    }
    if (!unidades.trimmed().isEmpty()) {
        unidades += QStringLiteral(") ");
        // With no earlier condition, mid(4) drops the leading " AND": " AND (c ) " becomes " (c )
        // ".
        if (formula.trimmed().isEmpty())
            unidades = unidades.mid(4);
        formula += unidades;
    }

    r.Formula = formula;
    // Index 0 for the summary report, index 1 for every other run.
    r.NombreReporte = EstadoOrvessa::TagOptTipo[resumido ? 0 : 1];
    return r;
}

}  // namespace rp::report
