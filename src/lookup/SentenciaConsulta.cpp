// The statement a lookup runs: from a caller's SELECT, from the query-mask file, or by probing the table.
#include "lookup/SentenciaConsulta.h"

#include "platform/Utiles.h"

#include <cmath>

namespace rp::lookup {

namespace {
// Case-insensitive substring test, so the word can appear anywhere in the text.
bool contiene(const QString& texto, const char* parte) {
    return texto.contains(QLatin1String(parte), Qt::CaseInsensitive);
}
bool igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Steps of the table path: the caller's statement, the depot's fixed columns, or the probed ones.
void caminoTabla(const QString& SQL, const QString& SentenciaOpcional, const FuentesSentencia& f, SentenciaArmada& r) {
    // A caller's ready statement is used outright; neither `top` nor the Where is added to it.
    if (!SentenciaOpcional.isEmpty()) {
        r.sentencia = SentenciaOpcional;
        return;
    }
    QString columnas;
    // The depot table skips probing and uses a fixed column list and search field.
    if (igual(SQL, "V_TA_DEPOSITO")) {
        columnas = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio,");
        r.CampoBusqueda = QStringLiteral("IDDEPOSITO");
    } else {
        // Without a columnasTabla source the list stays empty, and the statement ends up as SELECT
        // TOP n *.
        const QStringList campos = f.columnasTabla ? f.columnasTabla(SQL) : QStringList{};
        const bool especial = igual(SQL, "v_mv_mutuales") || igual(SQL, "V_MV_TROPA_STOCK");
        // Each kept column goes in front of those before it, except that a plain column is
        // appended only while nothing is kept yet. The last description-like column read becomes
        // CampoBusqueda. For example, CODIGO, NOMBRE, PRECIO gives "PRECIO,NOMBRE,CODIGO," with
        // CampoBusqueda NOMBRE.
        for (const QString& c : campos) {
            // ID and the two timestamp columns are skipped, except for the two special views.
            // There they are kept and also become the search column.
            if (igual(c, "ID") || igual(c, "FECHAHORA_MODIFICACION") || igual(c, "FECHAHORA_GRABACION")) {
                if (!especial) continue;
                columnas = c + QLatin1Char(',') + columnas;
                r.CampoBusqueda = c;
            } else if (igual(c, "DESCRIPCION") || igual(c, "NOMBRE") || igual(c, "DETALLE")) {
                columnas = c + QLatin1Char(',') + columnas;
                r.CampoBusqueda = c;
            } else if (columnas.trimmed().isEmpty()) {
                columnas = c + QLatin1Char(',');
                r.CampoBusqueda = c;
            } else {
                columnas = c + QLatin1Char(',') + columnas;
            }
        }
    }
    if (columnas.trimmed().isEmpty())
        columnas = QStringLiteral(" * ");
    else
        columnas.chop(1);
    // r.Where already holds the Where as wrapped by ArmarSentenciaConsulta. The word WHERE is
    // added only when it has text.
    const QString condicion = QLatin1Char(' ') + r.Where;
    const QString x = condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
    r.sentencia = QStringLiteral("SELECT TOP ") + QString::number(f.top) + QLatin1Char(' ') + columnas +
                  QStringLiteral(" FROM ") + SQL + x + condicion;
    // A table whose every column is left out has no search column: no order then, instead of an
    // "ORDER BY" with nothing after it that every engine refuses.
    if (!r.CampoBusqueda.isEmpty()) r.sentencia += QStringLiteral(" ORDER BY ") + r.CampoBusqueda;
}
}  // namespace

// Rounds the setting with nearbyint. A text that does not read as a number, a non-finite value,
// zero, or a magnitude above 9e15 gives 1000. Negative values pass through.
qint64 LimiteFilas(const QString& valorTopConsArt) {
    bool ok = false;
    const double v = Utiles::instancia().TextoANumero(valorTopConsArt, &ok);
    const double n = ok && std::isfinite(v) ? std::nearbyint(v) : 0;
    if (n == 0 || std::fabs(n) > 9e15) return 1000;
    return static_cast<qint64>(n);
}

SentenciaArmada ArmarSentenciaConsulta(const QString& SQL, const QString& CampoBusqueda, const QString& Where,
                                       const QString& SentenciaOpcional, const FuentesSentencia& f) {
    const auto& u = Utiles::instancia();
    SentenciaArmada r;
    r.CampoBusqueda = CampoBusqueda;
    r.Where = Where;
    // A Where of two or more non-blank characters that does not start with "(" is wrapped: "A=1"
    // becomes " (A=1) ". A one-character Where is left as it is.
    if (r.Where.trimmed().size() > 1 && !r.Where.startsWith(QLatin1Char('(')))
        r.Where = QStringLiteral(" (") + r.Where + QStringLiteral(") ");

    // Any text containing SELECT is taken as a full statement. Only the article view is swapped
    // for VT_MA_ARTICULOS, and the Where is appended, with WHERE prefixed when the Where lacks
    // that word.
    if (contiene(SQL, "SELECT")) {
        r.sentencia = SQL;
        if (contiene(r.sentencia, "V_MA_ARTICULOS"))
            r.sentencia =
                u.CambiarTabla(r.sentencia, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("VT_MA_ARTICULOS"));
        if (!r.Where.trimmed().isEmpty()) {
            if (!contiene(r.Where, "WHERE")) r.Where = QStringLiteral(" WHERE ") + r.Where;
            r.sentencia += r.Where;
        }
        return r;
    }
    if (!f.usarMascaras) {
        caminoTabla(SQL, SentenciaOpcional, f, r);
        return r;
    }

    // Without a buscarMascara source, the default result is SinArchivo, so SQL itself becomes the
    // statement.
    const ResultadoMascara m = f.buscarMascara ? f.buscarMascara(SQL) : ResultadoMascara{};
    switch (m.estado) {
        case ResultadoMascara::Estado::SinArchivo:
            r.sentencia = SQL;
            return r;
        case ResultadoMascara::Estado::Danado:
            r.fin = SentenciaArmada::Fin::ArchivoDanado;
            r.mensaje = m.mensaje;
            return r;
        case ResultadoMascara::Estado::SinRegistro:
            caminoTabla(SQL, SentenciaOpcional, f, r);
            return r;
        case ResultadoMascara::Estado::Encontrado:
            break;
    }

    // "|A|B|" becomes "A,B": the bars turn into commas, then one leading and one trailing comma
    // are dropped.
    QString tabla = LimpiarCampoMascara(m.registro.MascaraTabla);
    QString columnas = LimpiarCampoMascara(m.registro.MascaraCampos);
    columnas.replace(QLatin1Char('|'), QLatin1Char(','));
    columnas = columnas.trimmed();
    if (columnas.startsWith(QLatin1Char(','))) columnas.remove(0, 1);
    if (columnas.endsWith(QLatin1Char(','))) columnas.chop(1);
    if (columnas.isEmpty()) columnas = QStringLiteral("*");

    // With no search field given, the first mask column is used. A mask with one column, or none
    // (giving *), has no comma and ends as SinConfigurar.
    if (r.CampoBusqueda.isEmpty()) {
        if (!columnas.contains(QLatin1Char(','))) {
            r.fin = SentenciaArmada::Fin::SinConfigurar;
            r.mensaje = QStringLiteral("Debe configurar la consulta para esta tabla");
            return r;
        }
        r.CampoBusqueda = columnas.left(columnas.indexOf(QLatin1Char(',')));
    }

    QString condicion = LimpiarCampoMascara(m.registro.MascaraCondicion).trimmed();
    // The mask's condition wins; the caller's Where is used only when the mask has none.
    if (condicion.isEmpty() && !r.Where.trimmed().isEmpty()) condicion = r.Where;

    // Default filters apply only when neither the mask nor the caller gave a condition. The
    // article view is read through VT_MA_ARTICULOS.
    if (igual(tabla, "VT_PROVEEDORES") || igual(tabla, "VT_CLIENTES")) {
        if (condicion.isEmpty()) condicion = QStringLiteral("Dada_De_Baja = 0");
    } else if (igual(tabla, "V_MA_ARTICULOS")) {
        tabla = QStringLiteral("VT_MA_ARTICULOS");
        if (condicion.isEmpty()) condicion = QStringLiteral("SUSPENDIDO = 0");
    }

    const bool conOrden = !r.CampoBusqueda.isEmpty();
    // Example with top 1000: "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS
    // with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION".
    const QString w = conOrden ? QStringLiteral("  with(nolock) ") : QStringLiteral(" with(nolock) ");
    const QString x = condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ");
    const QString y = conOrden ? QStringLiteral(" ORDER BY ") + r.CampoBusqueda : QString();
    r.sentencia = QStringLiteral("SELECT TOP ") + QString::number(f.top) + QLatin1Char(' ') + columnas +
                  QStringLiteral(" FROM ") + tabla + w + x + condicion + y;
    return r;
}

}  // namespace rp::lookup
