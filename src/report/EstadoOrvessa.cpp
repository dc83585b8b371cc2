// The values of the report window that a run reads, with their initial values and events.
#include "report/EstadoOrvessa.h"

namespace rp::report {

// Indexed like OptTipo; the second and third types share the consolidated tag.
const std::array<QString, 3> EstadoOrvessa::TagOptTipo{
    QStringLiteral("RP_Orvessa_Resumido"), QStringLiteral("RP_Orvessa_Consolidado"),
    QStringLiteral("RP_Orvessa_Consolidado")};

// Indexed like OptGrupo and the batch words rubro, marca, familia and proveedor; ClickGrupo copies
// the chosen expression into frmGrupoTag.
const std::array<QString, 4> EstadoOrvessa::TagOptGrupo{
    QStringLiteral(R"({V_MA_ARTICULOS.IDRUBRO} +" " + {V_TA_RUBROS.DESCRIPCION})"),
    QStringLiteral(R"({V_MA_ARTICULOS.IDTIPO} +" " + {V_TA_TIPOARTICULO.DESCRIPCION})"),
    QStringLiteral(R"({V_ta_familias.IDFAMILIA} +" " + {V_TA_FAMILIAS.DESCRIPCION})"),
    QStringLiteral(R"({V_MA_ARTICULOS.CUENTAPROVEEDOR} +" " + {MA_CUENTAS.DESCRIPCION})")};

// Indexed like OptOrden; each text ends with a closing brace.
const std::array<QString, 3> EstadoOrvessa::TagOptOrden{
    QStringLiteral(".Fecha}"), QStringLiteral(".IdComprobante}"), QStringLiteral(".unegocio}")};

// Indexed like ChkEstado and the batch words pendientes, finalizados, anulados and preparados.
const std::array<QString, 4> EstadoOrvessa::ValorEstado{
    QStringLiteral("Pendiente"), QStringLiteral("Finalizada"), QStringLiteral("Anulada"),
    QStringLiteral("Preparada")};

// TabIndex follows the array order up to 11, then jumps to 48 and 53. FaltanteMayorA is the only
// field with no lookup table and the only one with an initial text, "0".
EstadoOrvessa::EstadoOrvessa()
    : txtfields{{
          {QStringLiteral("ARTICULO_DESDE"), QStringLiteral("Articulo"), QStringLiteral("V_MA_ARTICULOS"), 25, 0, {}},
          {QStringLiteral("ARTICULO_Hasta"), QStringLiteral("Hasta"), QStringLiteral("V_MA_ARTICULOS"), 25, 1, {}},
          {QStringLiteral("FECHA_DESDE"), QStringLiteral("Fecha"), QStringLiteral("FECHA"), 10, 2, {}},
          {QStringLiteral("FECHA_Hasta"), QStringLiteral("Hasta"), QStringLiteral("FECHA"), 10, 3, {}},
          {QStringLiteral("RUBRO_DESDE"), QStringLiteral("Rubro"), QStringLiteral("V_TA_RUBROS"), 4, 4, {}},
          {QStringLiteral("RUBRO_Hasta"), QStringLiteral("Hasta"), QStringLiteral("V_TA_RUBROS"), 4, 5, {}},
          {QStringLiteral("PROVEEDOR_DESDE"), QStringLiteral("Proveedor"), QStringLiteral("VT_PROVEEDORES"), 15, 6, {}},
          {QStringLiteral("PROVEEDOR_HASTA"), QStringLiteral("Hasta"), QStringLiteral("VT_PROVEEDORES"), 15, 7, {}},
          {QStringLiteral("FLIA_DESDE"), QStringLiteral("Familia"), QStringLiteral("V_TA_FAMILIAS"), 15, 8, {}},
          {QStringLiteral("FLIA_HASTA"), QStringLiteral("Hasta"), QStringLiteral("V_TA_FAMILIAS"), 15, 9, {}},
          {QStringLiteral("Marca_DESDE"), QStringLiteral("Marca"), QStringLiteral("V_TA_tipoarticulo"), 15, 10, {}},
          {QStringLiteral("Marca_HASTA"), QStringLiteral("Hasta"), QStringLiteral("V_TA_TipoArticulo"), 15, 11, {}},
          {QStringLiteral("FaltanteMayorA"), QStringLiteral("Faltante >"), QString(), 15, 48, QStringLiteral("0")},
          {QStringLiteral("UNEGOCIO_DESTINO"), QStringLiteral("Unidad de Negocio Destino  (Preparador)"),
           QStringLiteral("V_TA_UNIDADNEGOCIO"), 4, 53, {}},
      }}
{
}

int EstadoOrvessa::IndiceControl(const QString& nombre) const
{
    // Linear search, and the first match wins. The given name is trimmed but DataField is not, and
    // letter case is ignored, so " fecha_desde " finds index 2.
    for (int i = 0; i < CantidadCampos; ++i)
        if (txtfields[i].DataField.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString EstadoOrvessa::Texto(const QString& nombre) const
{
    const int i = IndiceControl(nombre);
    return i < 0 ? QString() : txtfields[i].Text;
}

bool EstadoOrvessa::PonerTexto(const QString& nombre, const QString& texto)
{
    const int i = IndiceControl(nombre);
    if (i < 0)
        return false;
    txtfields[i].Text = texto;
    return true;
}

void EstadoOrvessa::ClickTipo(int i)
{
    // There is no range check: Elegir with an index outside the group clears every button.
    Elegir(OptTipo, i);
    // Only the two extreme types touch the hidden frames; the third leaves them as they are.
    if (i == 0)
        frmEstadoHabilitado = FrmOrdenHabilitado = true;
    else if (i == 1)
        frmEstadoHabilitado = FrmOrdenHabilitado = false;
}

void EstadoOrvessa::ClickGrupo(int i)
{
    // This check guards the TagOptGrupo index; an invalid i leaves both the buttons and
    // frmGrupoTag unchanged.
    if (i < 0 || i >= static_cast<int>(TagOptGrupo.size()))
        return;
    Elegir(OptGrupo, i);
    frmGrupoTag = TagOptGrupo[i];
}

void EstadoOrvessa::ElegirOrden(int i) { Elegir(OptOrden, i); }

void EstadoOrvessa::ElegirTipoMayor(int i) { Elegir(OptTipoMayor, i); }

void EstadoOrvessa::MarcarLista(bool marca, int indice)
{
    // The current index is saved first so that -1 can keep it. For example, MarcarLista(false, 3)
    // clears every item and makes item 3 current.
    const int actual = LstUNegIndice;
    for (auto& item : LstUNeg)
        item.Marcado = marca;
    LstUNegIndice = indice == -1 ? actual : indice;
}

void EstadoOrvessa::UnidadesCargadas()
{
    // An empty list, or one with several units, stays visible and unchecked.
    if (LstUNeg.size() == 1) {
        MarcarLista(true, -1);
        frmUnidadesNegocioVisible = false;
    }
}

}  // namespace rp::report
