// Table-synonym rule and owner marker.
#include "TextoLegible.h"
#include "db/Dialecto.h"

#include <gtest/gtest.h>

using rp::db::dialecto::sinonimos;

namespace {

struct Caso {
    const char* entrada;
    bool esAdmin;
    bool confidencial;
    const char* programa;
    const char* esperado;
};

const Caso kCasos[] = {
    {"SELECT * FROM MA_CUENTAS WHERE CODIGO = 1", false, false, "rporvessa", "SELECT * FROM SS_MA_CUENTAS WHERE CODIGO = 1"},
    {"SELECT * FROM MA_CUENTAS WHERE CODIGO = 1", true, false, "rporvessa", "SELECT * FROM MA_CUENTAS WHERE CODIGO = 1"},
    {"SELECT * FROM @Admin_MA_CUENTAS", false, false, "rporvessa", "SELECT * FROM MA_CUENTAS"},
    {"SELECT * FROM @Admin_MA_CUENTAS", true, false, "rporvessa", "SELECT * FROM MA_CUENTAS"},
    {"select * from @admin_v_ta_familias a", false, true, "rporvessa", "select * from v_ta_familias a"},
    // letter case ignored; the synonym is written as the rule spells it
    {"select * from ma_cuentas where x=1", false, false, "rporvessa", "select * from SS_MA_CUENTAS where x=1"},
    // the five patterns, and the sixth of the accounts table
    {"SELECT A.X FROM V_TA_CAJAS A,(MV_ASIENTOS B) WHERE V_TA_CAJAS.X=1", false, true, "rporvessa",
     "SELECT A.X FROM SS_V_TA_CAJAS A,(SS_MV_ASIENTOS B) WHERE SS_V_TA_CAJAS.X=1"},
    {"SELECT (V_TA_DEPOSITO.X), V_TA_DEPOSITO.Y,V_TA_FAMILIAS.Z FROM (V_TA_DEPOSITO.W", false, false, "rporvessa",
     "SELECT (SS_V_TA_DEPOSITO.X), SS_V_TA_DEPOSITO.Y,SS_V_TA_FAMILIAS.Z FROM (SS_V_TA_DEPOSITO.W"},
    {"{MA_CUENTAS.CODIGO} = 1", false, false, "rporvessa", "{SS_MA_CUENTAS.CODIGO} = 1"},
    // a name at the very end, or before a line break, matches no pattern
    {"SELECT * FROM MA_CUENTAS", false, false, "rporvessa", "SELECT * FROM MA_CUENTAS"},
    {"SELECT * FROM MA_CUENTAS\nWHERE 1=1", false, false, "rporvessa", "SELECT * FROM MA_CUENTAS\nWHERE 1=1"},
    // the diary and its cost-centre twin each get their own synonym
    {"SELECT * FROM AC_CUENTASDIARIO , AC_CUENTASDIARIO_CCOSTO ", false, false, "rporvessa",
     "SELECT * FROM SS_AC_CUENTASDIARIO , SS_AC_CUENTAS_DIARIO_CCOSTO "},
    // MV_ASIENTOS with the flag off: only the marker goes
    {"SELECT * FROM MV_ASIENTOS , MA_CUENTAS , @Admin_V_TA_CAJAS X", false, false, "rporvessa",
     "SELECT * FROM MV_ASIENTOS , MA_CUENTAS , V_TA_CAJAS X"},
    {"SELECT * FROM MV_ASIENTOS , MA_CUENTAS , @Admin_V_TA_CAJAS X", false, true, "rporvessa",
     "SELECT * FROM SS_MV_ASIENTOS , SS_MA_CUENTAS , V_TA_CAJAS X"},
    // groups 2 and 4 are skipped for two other programs each
    {"SELECT * FROM V_TA_DEPOSITO , V_TA_FAMILIAS ", false, false, "RPSTKDEP", "SELECT * FROM V_TA_DEPOSITO , SS_V_TA_FAMILIAS "},
    {"SELECT * FROM V_TA_DEPOSITO , V_TA_FAMILIAS ", false, false, "abmfamilias", "SELECT * FROM SS_V_TA_DEPOSITO , V_TA_FAMILIAS "},
    // operator values inside literals are data: neither rewritten nor able to switch the rule off
    {"SELECT * FROM MA_CUENTAS WHERE D LIKE '%mv_asientos%' AND N = ' MA_CUENTAS @Admin_x'", false, false, "rporvessa",
     "SELECT * FROM SS_MA_CUENTAS WHERE D LIKE '%mv_asientos%' AND N = ' MA_CUENTAS @Admin_x'"},
    {"SELECT * FROM @Admin_MA_CUENTAS WHERE N = 'O''Brien @Admin_'", true, false, "rporvessa",
     "SELECT * FROM MA_CUENTAS WHERE N = 'O''Brien @Admin_'"},
    {"", false, false, "rporvessa", ""},
};

}  // namespace

TEST(Sinonimos, CasosDeLaRegla) {
    for (const Caso& c : kCasos)
        EXPECT_EQ(sinonimos(QString::fromUtf8(c.entrada), c.esAdmin, c.confidencial, QString::fromUtf8(c.programa)),
                  QString::fromUtf8(c.esperado))
            << c.entrada << " admin=" << c.esAdmin << " confidencial=" << c.confidencial << " programa=" << c.programa;
}
