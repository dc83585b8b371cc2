// The table descriptors: description, key and third column for each kind of table name.
#include "lookup/DescriptorTabla.h"

#include <gtest/gtest.h>

using rp::lookup::DescribirTabla;

// Each case gives the name passed in, then the expected table, description, key and third column
// after DescribirTabla. The table name itself can be rewritten: both comprobante spellings become
// VT_TA_Cpte. For rubros, the key's letter case follows the spelling passed in (IDRubro, IDrubro,
// IDRUBRO). Some tables list several description columns, as MA_VEHICULOS does.
TEST(DescriptorTabla, NamesForEachTable) {
    struct Caso {
        const char* tabla;
        const char* tablaDespues;
        const char* descripcion;
        const char* clave;
        const char* adicional;
    } casos[] = {
        {"TA_COMPROBANTES", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"v_ta_cpte", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
        {"V_TA_UNIDADNEGOCIO", "V_TA_UNIDADNEGOCIO", "DESCRIPCION", "CODIGO", ""},
        {"V_TA_Rubros", "V_TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"v_ta_rubros", "v_ta_rubros", "DESCRIPCION", "IDrubro", ""},
        {"V_TA_RUBROS", "V_TA_RUBROS", "DESCRIPCION", "IDRUBRO", ""},
        {"V_TA_Cajas", "V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
        {"V_TA_tipoarticulo", "V_TA_tipoarticulo", "DESCRIPCION", "IDTIPO", ""},
        {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
        {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
        {"P_TA_Grupos", "P_TA_Grupos", "Descripcion", "IDGrupo", ""},
        {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", ""},
        {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
        {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
        {"TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", ""},
        {"TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
        {"TA_Cpte", "TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_ARTICULOS", "MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
        {"MA_VEHICULOS", "MA_VEHICULOS", "PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", "PATENTE", "MODELO"},
        {"TA_USUARIOS", "TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
        {"TA_CCOSTO", "TA_CCOSTO", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
        {"MA_PROVEEDORES", "MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CONTACTOS", "MA_CONTACTOS", "Razon_Social", "Codigo", "Razon_Social"},
        {"MA_CLIENTES", "MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
        {"MA_CUENTAS", "MA_CUENTAS", "Descripcion", "Codigo", "Descripcion"},
        {"[MA_CAMIONES]", "[MA_CAMIONES]", "nombre", "Codigo", "nombre"},
        {"MV_PROYECTOS", "MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
        // Tables no row knows keep what the caller had.
        {"VT_CLIENTES", "VT_CLIENTES", "d", "c", "a"},
        {"[MA_OTRA]", "[MA_OTRA]", "d", "c", "a"},
        {"MV_ASIENTOS", "MV_ASIENTOS", "d", "c", "a"},
    };
    for (const auto& c : casos) {
        // The outputs start as "d", "c" and "a", so an unknown table shows them untouched. Every
        // known table sets all three, including the third to an empty string where the case
        // expects "".
        QString t = QString::fromLatin1(c.tabla), d = QStringLiteral("d"), k = QStringLiteral("c"),
                a = QStringLiteral("a");
        DescribirTabla(t, d, k, a);
        // Each expectation streams the input name, so a failure names its case.
        EXPECT_EQ(t, QString::fromLatin1(c.tablaDespues)) << c.tabla;
        EXPECT_EQ(d, QString::fromLatin1(c.descripcion)) << c.tabla;
        EXPECT_EQ(k, QString::fromLatin1(c.clave)) << c.tabla;
        EXPECT_EQ(a, QString::fromLatin1(c.adicional)) << c.tabla;
    }
}
