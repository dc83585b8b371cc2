// The lookup behind each filter field of the report window, chosen by the field's Tag.
#include "lookup/ConsultaCampo.h"

#include "lookup/DescriptorTabla.h"
#include "lookup/Lib_ClsCons3.h"

namespace rp::lookup {

namespace {
// One row of the tag table: the Tag it answers, the column whose value the lookup returns, what
// goes to ConsultaSearch as its SQL argument (a table name or a whole statement), whether the tree
// window is used, and whether the returned code is trimmed.
struct LookupDeCampo {
    const char* tag;
    const char* campoDevuelto;
    const char* sql;
    bool arbol;
    bool recortar;
};

// Searched in order and the first match wins; only the families row opens the tree window, and
// only the suppliers row keeps its code untrimmed.
constexpr LookupDeCampo kLookups[] = {
    {"VT_PROVEEDORES", "CODIGO", "VT_PROVEEDORES", false, false},
    {"V_MA_ARTICULOS", "IDARTICULO", "V_MA_ARTICULOS", false, true},
    {"V_TA_RUBROS", "IDRUBRO", "V_TA_RUBROS", false, true},
    {"V_TA_FAMILIAS", "IDFAMILIA", "SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA", true, true},
    {"V_TA_TipoArticulo", "IDtipo", "V_TA_TipoArticulo", false, true},
};
}  // namespace

std::optional<QString> ConsultarCampoTabla(const QString& tag) {
    const QString t = tag.trimmed();
    for (const auto& l : kLookups) {
        // Tags match after trimming and without regard to letter case, so " v_ta_rubros" finds the
        // rubros row.
        if (t.compare(QLatin1String(l.tag), Qt::CaseInsensitive) != 0) continue;
        auto& r = Lib_ClsCons3::instancia();
        r.CampoDevuelto = QString::fromLatin1(l.campoDevuelto);
        QString campoBusqueda, where;
        r.ConsultaSearch(QString::fromLatin1(l.sql), nullptr, {}, campoBusqueda, where, {}, l.arbol, {});
        const QString valor = r.ValorDevuelto.toString();
        // An empty returned value, including a cancelled window, counts as no choice.
        if (valor.isEmpty()) return std::nullopt;
        return l.recortar ? valor.trimmed() : valor;
    }
    // A Tag outside the table is taken as a table name for the descriptor lookup. A false return
    // means no lookup ran and clave then holds a column name rather than a choice, so that case
    // and a blank key both give nothing.
    QString tabla = t, descripcion, clave, adicional;
    if (!ConsultaTabla(tabla, descripcion, clave, adicional, false, {}) || clave.trimmed().isEmpty())
        return std::nullopt;
    return clave.trimmed();
}

}  // namespace rp::lookup
