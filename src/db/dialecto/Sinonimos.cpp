// Table-synonym rule for users who are not administrators, and removal of the owner marker.
#include "db/Dialecto.h"
#include "db/dialecto/Lexico.h"

#include <array>

namespace rp::db::dialecto {

namespace {

struct Grupo {
    const char* tabla;
    const char* sinonimo;
    std::array<const char*, 2> programasExentos;  // other programs of the suite that read the table itself
};

// In this order: a later table never matches inside an earlier synonym, whose names begin "SS_".
constexpr std::array<Grupo, 7> kGrupos{{
    {"MA_CUENTAS", "SS_MA_CUENTAS", {}},
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO", {"rpstkdep", "abmdepositos"}},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS", {}},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS", {"abmfamilias", "rplistafam"}},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS", {}},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO", {}},
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO", {}},
}};

const QString kMarca = QStringLiteral("@Admin_");

QString quitarMarca(const QString& sql) { return reemplazarFuera(sql, kMarca, {}); }

bool exento(const Grupo& g, const QString& programa) {
    for (const char* p : g.programasExentos)
        if (p && programa.compare(QLatin1String(p), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// Text inside string literals is left alone: a value typed by the operator must neither lose an
// "@Admin_" it contains nor, by naming MV_ASIENTOS, switch the redirection off for the statement.
QString sinonimos(const QString& sql, bool esAdmin, bool confidencial, const QString& programa) {
    if (esAdmin) return quitarMarca(sql);
    if (buscarFuera(sql, QStringLiteral("MV_ASIENTOS")) >= 0 && !confidencial) return quitarMarca(sql);
    QString s = sql;
    for (const Grupo& g : kGrupos) {
        if (exento(g, programa)) continue;
        const QString t = QLatin1String(g.tabla), ss = QLatin1String(g.sinonimo);
        s = reemplazarFuera(s, u' ' + t + u' ', u' ' + ss + u' ');
        s = reemplazarFuera(s, u'(' + t + u' ', u'(' + ss + u' ');
        s = reemplazarFuera(s, u' ' + t + u'.', u' ' + ss + u'.');
        s = reemplazarFuera(s, u'(' + t + u'.', u'(' + ss + u'.');
        s = reemplazarFuera(s, u',' + t + u'.', u',' + ss + u'.');
        if (&g == &kGrupos[0]) {
            s = reemplazarFuera(s, u'{' + t + u'.', u'{' + ss + u'.');
            s = reemplazarFuera(s, kMarca + t, t);
        }
    }
    return quitarMarca(s);
}

}  // namespace rp::db::dialecto
