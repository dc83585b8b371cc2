// Session settings read from the configuration table, and the access-log row of each start.
#include "startup/SesionConfiguracion.h"

#include "db/DB_Dll.h"
#include "db/Reintento.h"
#include "platform/Carpetas.h"
#include "platform/InfoEquipo.h"
#include "platform/Utiles.h"
#include "startup/Configuracion.h"
#include "startup/ModGlobal.h"
#include "startup/Script.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace rp::startup {

namespace {
// Doubles each single quote so the text can sit inside a quoted SQL literal: O'Brien becomes
// O''Brien. The parameter is taken by value, so the caller's string is left as it was.
QString literal(QString texto) { return texto.replace(QLatin1Char('\''), QStringLiteral("''")); }

// Blanks around the text and letter case are ignored, so " si " counts as yes. Any other text,
// empty included, is neither yes nor no.
bool esSi(const QString& v) { return v.trimmed().compare(QStringLiteral("SI"), Qt::CaseInsensitive) == 0; }
bool esNo(const QString& v) { return v.trimmed().compare(QStringLiteral("NO"), Qt::CaseInsensitive) == 0; }

// How each configuration key becomes a session value.
enum class Regla { Texto, Si, NoEsNo, NoVacioNiNo, Entero, Moneda };
// Pairs a configuration key name with the rule that turns its stored text into the session value.
struct ClaveSesion {
    const char* clave;
    Regla regla;
};

// Read before the user's row. leerUsuario reads USAFACTURAPROFORMA from this block, and
// SS_CONFIDENCIALIDAD is copied to the database layer right after the block is read.
constexpr ClaveSesion kAntesDelUsuario[] = {
    {"MostrarStockenConsultas", Regla::Si}, {"TituloClientes", Regla::Texto}, {"TituloProveedores", Regla::Texto},
    {"EXIGECLAVECONSULTALIKEARTICULOS", Regla::Si}, {"UsaConsultaLike", Regla::Si},
    {"CantidadDecimales", Regla::Texto}, {"SS_CONFIDENCIALIDAD", Regla::Si}, {"UsaMultilesMonedas", Regla::Si},
    {"UsaFacturaProforma", Regla::Si}, {"USACCOSTO", Regla::Si}, {"USA_STK_STOCK_UDKG", Regla::Si},
};
// Read after the user's row and before the focus colours.
constexpr ClaveSesion kAntesDeColores[] = {
    {"UNIDADDEMEDIDA_M3", Regla::Texto}, {"UNIDADDEMEDIDA_BL", Regla::Texto}, {"UNIDADDEMEDIDA_KG", Regla::Texto},
    {"PERIODO", Regla::Entero}, {"RazonSocialPorUneg", Regla::Si}, {"VALIDACODIGOBARRA", Regla::Si},
};
// NoEsNo is true unless the text says NO, so an empty value counts as on. NoVacioNiNo is true only
// for a non-blank text that is not NO.
constexpr ClaveSesion kDespuesDeColores[] = {
    {"ModuloOrdenDeTrabajo", Regla::NoEsNo}, {"V_ModificaCPrecio", Regla::NoVacioNiNo},
    {"C_ModificaCPrecio", Regla::NoVacioNiNo}, {"MADERERA", Regla::NoVacioNiNo}, {"MAD_TIRAS", Regla::Si},
    {"MAD_P2", Regla::Si}, {"MAD_ML", Regla::Si}, {"MAD_M2", Regla::Si}, {"MAD_HOJAS", Regla::Si},
    {"MAD_ML_P2", Regla::Si}, {"MAD_M2_P2", Regla::Si}, {"MAD_ML_M2", Regla::Si},
    {"CuentaCtroDist", Regla::Texto}, {"MaxDto", Regla::Moneda}, {"MaxDtoProforma", Regla::Moneda},
    {"PideClave_StockNeg", Regla::NoVacioNiNo}, {"PideClave_MarkUpBase", Regla::NoVacioNiNo},
    {"PideClave_LimiteCredito", Regla::NoVacioNiNo}, {"SS_BloqueoActivo", Regla::Si},
    {"UTILIZARFECHADIA", Regla::Si}, {"AsignacionAutomaticaDeLoteING", Regla::Si},
    {"AsignacionAutomaticaDeLoteINGOP", Regla::Si},
};

// Whole number of a stored value, rounded half to even; false when it does not fit the type.
template <class T>
bool aEntero(double v, T& salida) {
    const double r = std::nearbyint(v);
    // The negated test also rejects NaN, because every comparison with NaN is false. For example,
    // 3e9 fails the int32_t upper bound and salida is left untouched.
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max()))) return false;
    salida = static_cast<T>(r);
    return true;
}

// Keys are stored upper-cased, so a look-up such as "USAFACTURAPROFORMA" must use upper case
// whatever case the table uses.
void guardar(const QString& clave, const QVariant& valor) { ModGlobal().Configuracion.insert(clave.toUpper(), valor); }

// Each key runs as its own silent step, so a key whose read fails is skipped and the loop goes on.
// The range [desde, hasta) is half-open.
void leerClaves(const ClaveSesion* desde, const ClaveSesion* hasta) {
    const auto& u = Utiles::instancia();
    for (const auto* c = desde; c != hasta; ++c) {
        db::ejecutarPasosSilencioso({[&] {
            const QString clave = QString::fromLatin1(c->clave);
            const QString v = Cfg(clave);
            switch (c->regla) {
                case Regla::Texto: guardar(clave, v.trimmed()); break;
                case Regla::Si: guardar(clave, esSi(v)); break;
                case Regla::NoEsNo: guardar(clave, !esNo(v)); break;
                case Regla::NoVacioNiNo: guardar(clave, !v.trimmed().isEmpty() && !esNo(v)); break;
                case Regla::Entero: {
                    int32_t n = 0;
                    // A number that does not fit int32_t stores nothing and keeps any earlier
                    // value of the key.
                    if (aEntero(u.TextoANumero(v), n)) guardar(clave, n);
                    break;
                }
                case Regla::Moneda: guardar(clave, u.TextoAMoneda(v)); break;
            }
        }});
    }
}

// The business unit starts as "   1" (three blanks, then 1) and is replaced only by a non-blank
// UNegocio from the user's row. Whatever results is stored at the end, even when the query fails.
void leerUsuario() {
    const auto& u = Utiles::instancia();
    auto& g = ModGlobal();
    auto& sesion = db::DB_Dll::principal();
    QString sql = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = '") + literal(g.UsuarioSesion) +
                  QLatin1Char('\'');
    db::Recordset rs;
    g.UNegocio = QStringLiteral("   1");
    db::ejecutarPasosSilencioso({[&] { sesion.AbrirRecordset(sql, rs, &sesion.gCnn()); }});
    db::ejecutarPasosSilencioso({[&] {
        // State 0 means the recordset did not open. Then, as when no row matches, the defaults
        // stay.
        if (rs.State() == 0 || rs.EOF_()) return;
        const QString unidad = u.ATexto(rs.Fields(QStringLiteral("UNegocio")));
        if (!unidad.trimmed().isEmpty()) g.UNegocio = unidad;
        // The user's verproforma column can only change the setting when the configuration already
        // enables proforma invoicing. A null column keeps true. SI, true or any non-zero number
        // turns it on, so "-1" counts as on.
        if (g.Configuracion.value(QStringLiteral("USAFACTURAPROFORMA")).toBool()) {
            const QVariant ver = rs.Fields(QStringLiteral("verproforma"));
            if (!ver.isNull()) {
                const QString t = ver.toString().trimmed();
                guardar(QStringLiteral("UsaFacturaProforma"),
                        esSi(t) || t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || u.TextoANumero(t) != 0);
            }
        }
    }});
    // Closing is a separate step, so it still runs when reading the fields failed.
    db::ejecutarPasosSilencioso({[&] { sesion.CierraRecordset(rs); }});
    guardar(QStringLiteral("UNegocio"), g.UNegocio);
}

void leerColor(const char* clave, uint32_t& color) {
    db::ejecutarPasosSilencioso({[&] {
        int32_t n = 0;
        if (aEntero(Utiles::instancia().TextoAMoneda(Cfg(QString::fromLatin1(clave))), n))
            color = static_cast<uint32_t>(n);
    }});
}
}  // namespace

// Carpeta is unused. The first block must come before leerUsuario, which reads USAFACTURAPROFORMA.
// Confidentiality is set on the database layer before the user query and every later read.
void CargarConfiguracionSesion(const QString& /*Carpeta*/) {
    const auto& u = Utiles::instancia();
    auto& g = ModGlobal();
    g.TablaConfiguracion = QStringLiteral("ta_configuracion");
    leerClaves(std::begin(kAntesDelUsuario), std::end(kAntesDelUsuario));
    db::DB_Dll::Confidencialidad() = g.Configuracion.value(QStringLiteral("SS_CONFIDENCIALIDAD")).toBool();
    leerUsuario();
    leerClaves(std::begin(kAntesDeColores), std::end(kAntesDeColores));
    // A colour is kept only when its value, read as currency and rounded, fits int32_t; otherwise
    // the current colour stays.
    leerColor("CFondo", g.ColorFondoFoco);
    leerColor("CLetra", g.ColorLetraFoco);
    // Only the background falls back, to 0xFFFF00. A zero text colour is kept as it is.
    if (g.ColorFondoFoco == 0) g.ColorFondoFoco = 0xFFFF00;
    leerClaves(std::begin(kDespuesDeColores), std::end(kDespuesDeColores));
    db::ejecutarPasosSilencioso({[&] {
        // Fallback chain: CONDIVAEMPRESA, then CONDIVA, then 1. When both read as zero, 1.0 is
        // stored under CONDIVAEMPRESA.
        double iva = u.TextoANumero(Cfg(QStringLiteral("CONDIVAEMPRESA")));
        if (iva == 0) iva = u.TextoANumero(Cfg(QStringLiteral("CONDIVA")));
        if (iva == 0) iva = 1;
        guardar(QStringLiteral("CONDIVAEMPRESA"), iva);
    }});
    db::ejecutarPasosSilencioso({[&] {
        // A blank value becomes "1000". The value is stored as text, not as a number.
        QString top = Cfg(QStringLiteral("Top_Default")).trimmed();
        if (top.isEmpty()) top = QStringLiteral("1000");
        guardar(QStringLiteral("Top_Default"), top);
    }});
}

// Only quotes are doubled. The process is matched with LIKE inside %…%, so a % or _ in it works as
// a wildcard.
QString SentenciaTarea(const QString& usuario, const QString& proceso) {
    return QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
           QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
           QStringLiteral(" WHERE (TA_TAREAS.USUARIO = '") + literal(usuario) +
           QStringLiteral(" ') AND (TA_MENU.Proceso LIKE '%") + literal(proceso) + QStringLiteral("%')");
}

// The task name comes from the first matching menu row. Failing that, program RO000VO gives "Menu
// Principal". A user equal to the database name or the supervisor account gives the program name.
// Anyone else leaves the task empty.
bool RegistrarAcceso(const QString& Proceso) {
    const auto& u = Utiles::instancia();
    auto& g = ModGlobal();
    auto& sesion = db::DB_Dll::principal();
    const QString programa = NombrePrograma();
    const QString proceso = Proceso.isEmpty() ? programa : Proceso;
    // The session user is copied from the connection first, because both the task query and the
    // log row use it.
    g.UsuarioSesion = sesion.gUsuario;

    QString tarea;
    db::Recordset rs;
    QString sql = SentenciaTarea(g.UsuarioSesion, proceso);
    db::ejecutarPasosSilencioso({[&] { sesion.AbrirRecordset(sql, rs, &sesion.gCnn()); }});
    db::ejecutarPasosSilencioso({[&] {
        if (rs.State() != 0 && !rs.EOF_()) {
            tarea = u.ATexto(rs.Fields(QStringLiteral("Nombre")));
        } else if (programa.compare(QStringLiteral("RO000VO"), Qt::CaseInsensitive) == 0) {
            tarea = QStringLiteral("Menu Principal");
        } else if (sesion.gUsuario.compare(sesion.gDBName, Qt::CaseInsensitive) == 0 ||
                   sesion.gUsuario.compare(QStringLiteral("SUPERVISOR DORVAK MC"), Qt::CaseInsensitive) == 0) {
            tarea = programa;
        }
    }});
    db::ejecutarPasosSilencioso({[&] { sesion.CierraRecordset(rs); }});

    ResultadoScript r;
    // Starts as failed, so a failure before GActualizarDatoScript returns false.
    r.Fallo = true;
    db::ejecutarPasosSilencioso({[&] {
        // Every column except NombreUsuario is trimmed and upper-cased. Ingreso is local time as
        // text, with a two-digit year and minute precision.
        const std::pair<const char*, QString> columnas[] = {
            {"Maquina", InfoEquipo::instancia().NombreEquipo().trimmed().toUpper()},
            {"Usuario", g.UsuarioSesion.trimmed().toUpper()},
            {"Formulario", proceso.trimmed().toUpper()},
            {"Tarea", tarea.trimmed().toUpper()},
            {"Ingreso", QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm"))},
            {"NombreUsuario", g.UsuarioSesion},
        };
        // Only the first of the six columns is passed with primero set to true.
        bool primero = true;
        for (auto [campo, valor] : columnas) {
            AgregarCampo(QString::fromLatin1(campo), valor, QStringLiteral("'"), primero);
            primero = false;
        }
        QStringList script{QStringLiteral(" ")};
        QString condicion;
        // Builds the Control_Acceso statement from the collected fields. GActualizarDatoScript
        // runs it, and its Fallo flag gives the return value.
        ArmarSentencia(ListaCampos(), script, QStringLiteral("Control_Acceso"), false, condicion, false);
        GActualizarDatoScript(script, r, false, false, true);
    }});
    return !r.Fallo;
}

}  // namespace rp::startup
