// Table descriptors: the description, key and third column of each lookup table, and ConsultaTabla.
#include "lookup/DescriptorTabla.h"

#include "lookup/Lib_ClsCons3.h"
#include "platform/Carpetas.h"
#include "startup/ModGlobal.h"
#include "startup/Parametros.h"

#include <QFileInfo>
#include <QStringList>

namespace rp::lookup {

namespace {
// Name comparisons here ignore letter case, so the mixed spellings in the rows below match any
// spelling of the table.
bool igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
bool empieza(const QString& a, const char* b) { return a.startsWith(QLatin1String(b), Qt::CaseInsensitive); }
// True when the name equals any entry; an empty list gives false.
bool enLista(const QString& a, std::initializer_list<const char*> lista) {
    for (const char* b : lista)
        if (igual(a, b)) return true;
    return false;
}

// "ID" + the part of the name after `prefijo` as the caller spelled it, without a final "S".
QString claveDerivada(const QString& tabla, int largoPrefijo, bool quitarS = true) {
    // Example: "V_TA_Rubros" with prefix length 5 gives "IDRubros", then "IDRubro". "MA_ARTICULOS"
    // with 3 gives "IDARTICULO". With quitarS false, "P_TA_Areas" stays "IDAreas".
    QString k = QStringLiteral("ID") + tabla.mid(largoPrefijo);
    // Only one trailing S is removed, upper or lower case.
    if (quitarS && (k.endsWith(QLatin1Char('S')) || k.endsWith(QLatin1Char('s')))) k.chop(1);
    return k;
}

// Sets all three output names at once; an empty QString for the third means the table has no third
// column.
void fijar(QString& d, QString& c, QString& a, const QString& desc, const QString& clave, const QString& adic) {
    d = desc;
    c = clave;
    a = adic;
}
}  // namespace

void DescribirTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoClave, QString& CampoAdicional) {
    // The copy is taken before Tabla may be rewritten, so every later test reads the name the
    // caller passed.
    const QString t = Tabla;
    const auto S = [](const char* s) { return QString::fromLatin1(s); };
    auto& d = CampoDescripcion;
    auto& c = CampoClave;
    auto& a = CampoAdicional;

    // The voucher names are the only ones that change Tabla; both point at VT_TA_Cpte.
    if (enLista(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        Tabla = S("VT_TA_Cpte");
        fijar(d, c, a, S("Descripcion"), S("Codigo"), {});
    } else if (igual(t, "V_TA_PERCEPCION")) {
        fijar(d, c, a, S("DESCRIPCION"), S("IDPERCEPCION"), {});
    } else if (igual(t, "V_TA_RETENCIONES")) {
        fijar(d, c, a, S("DESCRIPCION"), S("IDRETENCION"), {});
    } else if (igual(t, "V_TA_UNIDADNEGOCIO")) {
        fijar(d, c, a, S("DESCRIPCION"), S("CODIGO"), {});
    } else if (igual(t, "V_ta_PoliticaPrecios")) {
        fijar(d, c, a, S("Descripcion"), S("codigo"), {});
    } else if (igual(t, "V_TA_CATEGORIAARTICULO")) {
        fijar(d, c, a, S("DESCRIPCION"), S("idcategoria"), {});
    } else if (enLista(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                           "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                           "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // Most of this group derive the key from the name after "V_TA_". The three overridden
        // below would otherwise derive another name; for example, "V_TA_CPRA_VTA" would give
        // "IDCPRA_VTA".
        QString clave = claveDerivada(t, 5);
        if (igual(t, "V_TA_CPRA_VTA"))
            clave = S("IDCOND_CPRA_VTA");
        else if (igual(t, "V_TA_TipoArticulo"))
            clave = S("IDTIPO");
        else if (igual(t, "V_TA_Cajas"))
            clave = S("IDCajas");
        // Technicians show their NOMBRE; every other table in this group shows DESCRIPCION.
        fijar(d, c, a, igual(t, "V_TA_Tecnicos") ? S("NOMBRE") : S("DESCRIPCION"), clave, {});
    } else if (enLista(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                           "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                           "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                           "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        // Keys derive after the five-letter prefix: "P_TA_FormasDePago" gives "IDFormasDePago" and
        // "P_MA_Empresas" gives "IDEmpresa". Only "P_TA_Areas" keeps its final S.
        fijar(d, c, a, igual(t, "P_MA_Empresas") ? S("NombreEmpresa") : S("Descripcion"),
              claveDerivada(t, 5, !igual(t, "P_TA_Areas")), {});
    } else if (igual(t, "P_SINDICATOS")) {
        fijar(d, c, a, S("Descripcion"), S("IdSindicato"), {});
    } else if (igual(t, "P_TA_Funciones")) {
        // Derived without dropping the S, giving "IDFunciones".
        fijar(d, c, a, S("DESCRIPCION"), claveDerivada(t, 5, false), {});
    } else if (enLista(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros",
                           "TA_CPRA_VTA"})) {
        // Same rule on the three-letter prefix: "TA_Rubros" gives "IDRubro" and "TA_Deposito"
        // gives "IDDeposito".
        QString clave = claveDerivada(t, 3);
        if (igual(t, "TA_TipoArticulo"))
            clave = S("IDTIPO");
        else if (igual(t, "TA_CPRA_VTA"))
            clave = S("IDCOND_CPRA_VTA");
        fijar(d, c, a, S("DESCRIPCION"), clave, {});
    } else if (igual(t, "P_MA_Clientes")) {
        fijar(d, c, a, S("RAZON_SOCIAL"), S("IDCLIENTE"), {});
    } else if (igual(t, "TA_Cpte")) {
        fijar(d, c, a, S("DESCRIPCION"), S("CODIGO"), S("DESCRIPCION"));
    } else if (igual(t, "V_TA_VENDEDORES")) {
        fijar(d, c, a, S("NOMBRE"), S("idvendedor"), S("NOMBRE"));
    } else if (igual(t, "V_MA_ARTICULOS")) {
        fijar(d, c, a, S("DESCRIPCION"), claveDerivada(t, 5), S("DESCRIPCION"));
    } else if (igual(t, "V_MV_COTIZAR")) {
        fijar(d, c, a, S("COT_OBSERVACIONES"), S("IDARTICULO"), S("COT_OBSERVACIONES"));
    } else if (igual(t, "MA_ARTICULOS")) {
        fijar(d, c, a, S("DESCRIPCION"), claveDerivada(t, 3), S("DESCRIPCION"));
    } else if (igual(t, "MA_MODELOS")) {
        fijar(d, c, a, S("NOMBRE"), S("NOMBRE"), S("NOMBRE"));
    } else if (igual(t, "MA_CHOFERES")) {
        fijar(d, c, a, S("APELLIDO"), S("CODIGO"), S("NOMBRES"));
    } else if (igual(t, "MA_DESTINATARIOS")) {
        fijar(d, c, a, S("NOMBRE"), S("CODIGO"), S("NOMBRE"));
    } else if (igual(t, "MA_VEHICULOS")) {
        // The description holds several columns separated by commas, which ConsultaTabla places as
        // they are before the key in its select list.
        fijar(d, c, a, S("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO"), S("PATENTE"), S("MODELO"));
    } else if (igual(t, "MV_EJERCICIOS")) {
        fijar(d, c, a, S("DESCRIPCION"), S("PERIODO"), S("DESCRIPCION"));
    } else if (igual(t, "TA_USUARIOS")) {
        fijar(d, c, a, S("NOMBRE"), S("NOMBRE"), {});
    } else if (empieza(t, "TA_")) {
        fijar(d, c, a, S("DESCRIPCION"), S("CODIGO"), S("DESCRIPCION"));
    } else if (empieza(t, "MA_") && (empieza(t, "MA_PRO") || empieza(t, "MA_VEN") || empieza(t, "MA_TRA") ||
                                     empieza(t, "MA_CON") || empieza(t, "MA_AGE"))) {
        fijar(d, c, a, S("Razon_Social"), S("Codigo"), S("Razon_Social"));
    } else if (empieza(t, "MA_CLI")) {
        fijar(d, c, a, S("Razon_Social"), S("Codigo"), S("Codigo_sucursal"));
    } else if (empieza(t, "MA_")) {
        fijar(d, c, a, S("Descripcion"), S("Codigo"), S("Descripcion"));
    } else if (empieza(t, "[MA_CA")) {
        fijar(d, c, a, S("nombre"), S("Codigo"), S("nombre"));
    } else if (empieza(t, "MV_PRO")) {
        fijar(d, c, a, S("ASUNTO"), S("ID"), S("ASUNTO"));
    }
}

// DescribirTabla runs first, so Tabla and the column names in the statement are the described
// ones. Condicion is appended after the table name as given, so it must be empty or start with a
// clause such as "where".
bool ConsultaTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoClave, QString& CampoAdicional,
                   bool MostrarConsulta, QString Condicion) {
    DescribirTabla(Tabla, CampoDescripcion, CampoClave, CampoAdicional);
    auto& req = Lib_ClsCons3::instancia();
    // The program's file name without folder and extension, compared with three program names
    // below without regard to case.
    const QString programa = QFileInfo(NombrePrograma()).completeBaseName();
    // The mask-file path is taken whenever consultas.kdt exists in the program folder, unless the
    // program is one of the three listed; MostrarConsulta then does not matter.
    const bool conArchivo =
        startup::ExisteArchivo(startup::ModGlobal().CarpetaAplicacion + QStringLiteral("consultas.kdt")) &&
        !QStringList{QStringLiteral("morafe"), QStringLiteral("quz"), QStringLiteral("zivorov")}.contains(
            programa, Qt::CaseInsensitive);
    if (conArchivo) {
        // Client and supplier views are keyed on CODIGO here, whatever the descriptor said.
        if (igual(Tabla, "VT_CLIENTES") || igual(Tabla, "VT_PROVEEDORES")) CampoClave = QStringLiteral("CODIGO");
        const QString sentencia = QStringLiteral("select ") + CampoDescripcion + QLatin1Char(',') + CampoClave +
                                  QStringLiteral(" from ") + Tabla + QLatin1Char(' ') + Condicion;
        req.CampoDevuelto = CampoClave;
        QString campoBusqueda;
        // The table name goes as the SQL argument and the composed statement as the optional one;
        // Condicion is also passed as the Where argument, which ConsultaSearch may rewrite.
        req.ConsultaSearch(Tabla, nullptr, {}, campoBusqueda, Condicion, sentencia, false, {});
    } else if (MostrarConsulta) {
        // An unknown table leaves the description empty; " * " keeps the statement well formed,
        // e.g. "select  * ,Codigo from T ".
        if (CampoDescripcion.trimmed().isEmpty()) CampoDescripcion = QStringLiteral(" * ");
        req.CampoDevuelto = CampoClave;
        QString campoBusqueda, where;
        req.ConsultaSearch(QStringLiteral("select ") + CampoDescripcion + QLatin1Char(',') + CampoClave +
                               QStringLiteral(" from ") + Tabla + QLatin1Char(' ') + Condicion,
                           nullptr, {}, campoBusqueda, where, {}, false, {});
    } else {
        // No lookup ran: the outputs keep the described column names, which the caller tells apart
        // by this false.
        return false;
    }
    const QString valor = req.ValorDevuelto.toString();
    // An empty choice becomes a null QString, so the key column name never survives as if it had
    // been chosen.
    CampoClave = valor.isEmpty() ? QString() : valor;
    return true;
}

}  // namespace rp::lookup
