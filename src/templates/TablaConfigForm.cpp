// The rows of TA_CONFIG_FORM on the main session.
#include "templates/TablaConfigForm.h"

#include "db/DB_Dll.h"
#include "platform/Utiles.h"
#include "startup/ModGlobal.h"

namespace rp::templates {

namespace {

// A text inside quotes of a statement: its quotes doubled, so a name or value with an apostrophe
// is stored as typed and cannot end the literal.
QString literal(const QString& texto) { return QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")); }

// Used with the largo limits, so saving and looking up cut a text the same way.
QString cortar(const QString& texto, int n) { return Utiles::instancia().Recortar(texto, n); }

// Begins the save's transaction holding the lock that makes a second save of the same moment wait
// for this one's commit: without it both could delete the old rows and both insert theirs.
void comenzar(db::Conexion& cnn) {
    switch (cnn.motor()) {
        case db::Motor::Sqlite:
            // The write lock from the start: waiting for it (the busy time-out) is safe, while a
            // deferred transaction could be refused half-way.
            cnn.Execute(QStringLiteral("BEGIN IMMEDIATE"));
            break;
        case db::Motor::PostgreSql:
            // Conflicts with itself only: readers of templates are not held up.
            cnn.BeginTrans();
            cnn.Execute(QStringLiteral("LOCK TABLE TA_CONFIG_FORM IN SHARE ROW EXCLUSIVE MODE"));
            break;
        case db::Motor::Oracle:
            cnn.BeginTrans();
            cnn.Execute(QStringLiteral("LOCK TABLE TA_CONFIG_FORM IN EXCLUSIVE MODE"));
            break;
        default:
            // Readers use with(nolock) and are not held up.
            cnn.BeginTrans();
            // TABLOCKX with HOLDLOCK keeps an exclusive table lock until the transaction ends. The
            // COUNT is there only to take the lock.
            cnn.Execute(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WITH (TABLOCKX, HOLDLOCK)"));
            break;
    }
}

// Only ErrorSistema is swallowed here, so the caller still returns the error that made it roll
// back.
void revertir(db::Conexion& cnn) {
    try {
        cnn.RollbackTrans();
    } catch (const db::ErrorSistema&) {
        // The connection is gone: the server has dropped the transaction with it.
    }
}

// Prefers the connection's first recorded error and falls back to otro, which is the exception's
// description or empty.
QString primerError(const db::Conexion& cnn, const QString& otro = {}) {
    return cnn.errores().empty() ? otro : cnn.errores().front().descripcion;
}

}  // namespace

// The combined text is cut to 100 characters, so two keys that share their first 100 characters
// point to the same rows.
QString ClaveConfig(const QString& ventana, const QString& sufijo) {
    return cortar(ventana + sufijo, largo::Formulario);
}

// Template suffixes contain "@" and get an empty owner. The user name is cut to 50 characters,
// like its column.
QString DuenoConfig(const QString& sufijo) {
    return sufijo.contains(QLatin1Char('@')) ? QString() : cortar(startup::ModGlobal().UsuarioSesion, largo::Usuario);
}

// W "Grid" and nombre "Base" give "@Grid@Base".
QString SufijoPlantilla(const QString& W, const QString& nombre) {
    return QLatin1Char('@') + W + QLatin1Char('@') + nombre;
}

QString GrabarFilasConfig(const QString& clave, const QString& dueno, const QString& filtro,
                          const std::vector<FilaConfig>& filas, db::DB_Dll* sesion) {
    QStringList sentencias;
    // The delete and every insert are built before the transaction starts, so no text work happens
    // while the table is locked.
    QString borrar = QStringLiteral("DELETE TA_CONFIG_FORM WHERE FORMULARIO = '") + literal(clave) +
                     QStringLiteral("' AND USUARIO= '") + literal(dueno) + QLatin1Char('\'');
    // With a filter, only rows whose NOMBRE equals it are deleted. The inserts are not filtered
    // here.
    if (!filtro.isEmpty()) borrar += QStringLiteral(" and Nombre = '") + literal(filtro) + QLatin1Char('\'');
    sentencias << borrar;
    for (const FilaConfig& f : filas) {
        // Valor is not cut. clave and dueno arrive already cut by ClaveConfig and DuenoConfig.
        const QStringList valores = {clave,
                                     dueno,
                                     cortar(f.TipoObjeto, largo::Columna),
                                     cortar(f.Nombre, largo::Columna),
                                     cortar(f.Propiedad, largo::Columna),
                                     cortar(f.DataField, largo::Columna),
                                     f.Valor};
        QStringList literales;
        for (const QString& v : valores) literales << literal(v);
        sentencias << QStringLiteral(
                          "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                          "VALUES ('") +
                          literales.join(QStringLiteral("','")) + QStringLiteral("')");
    }

    if (!sesion) sesion = &db::DB_Dll::principal();
    auto& cnn = sesion->gCnn();
    try {
        // A failure here still rolls back, because BeginTrans may have succeeded before the lock
        // statement failed.
        comenzar(cnn);
    } catch (const db::ErrorSistema& e) {
        const QString error = primerError(cnn, e.descripcion());
        revertir(cnn);
        return error;
    }
    // Failures are detected through the connection's error list after each statement. The first
    // one rolls back the delete and every earlier insert.
    for (QString& sql : sentencias) {
        sesion->EjecutaConsultaSQL(sql);
        if (!cnn.errores().empty()) {
            const QString error = primerError(cnn);
            revertir(cnn);
            return error;
        }
    }
    try {
        cnn.CommitTrans();
    } catch (const db::ErrorSistema& e) {
        const QString error = primerError(cnn, e.descripcion());
        revertir(cnn);
        return error;
    }
    return {};
}

// The four identifying columns are cut as on writing, so a long name still finds its row. A query
// that did not open and a query with no row both give nothing.
std::optional<QString> LeerValorConfig(const QString& clave, const QString& dueno, const FilaConfig& fila) {
    QString sql = QStringLiteral("SELECT * FROM TA_CONFIG_FORM  with(nolock)  WHERE FORMULARIO = '") + literal(clave) +
                  QStringLiteral("' AND USUARIO = '") + literal(dueno) + QStringLiteral("' AND TIPOOBJETO = '") +
                  literal(cortar(fila.TipoObjeto, largo::Columna)) + QStringLiteral("' AND NOMBRE='") +
                  literal(cortar(fila.Nombre, largo::Columna)) + QStringLiteral("' AND DATAFIELD='") +
                  literal(cortar(fila.DataField, largo::Columna)) + QStringLiteral("' AND PROPIEDAD='") +
                  literal(cortar(fila.Propiedad, largo::Columna)) + QStringLiteral("' order by id");
    auto& sesion = db::DB_Dll::principal();
    db::Recordset rs;
    sesion.AbrirRecordset(sql, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdUnspecified, true);
    if (rs.State() == 0) return std::nullopt;
    std::optional<QString> valor;
    if (!rs.EOF_()) valor = rs.Fields(QStringLiteral("Valor")).toString();
    sesion.CierraRecordset(rs);
    return valor;
}

QStringList NombresPlantillas(const QString& W) {
    // group by gives one key per template, even though a template holds many rows.
    QString sql = QStringLiteral("select formulario from ta_config_form where formulario like '%@") + literal(W) +
                  QStringLiteral("@%' group by formulario");
    auto& sesion = db::DB_Dll::principal();
    db::Recordset rs;
    sesion.AbrirRecordset(sql, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdUnspecified, true);
    QStringList nombres;
    if (rs.State() == 0) return nombres;
    const QString marca = QLatin1Char('@') + W + QLatin1Char('@');
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString formulario = rs.Fields(QStringLiteral("formulario")).toString().trimmed();
        const qsizetype p = formulario.indexOf(marca, 0, Qt::CaseInsensitive);
        // The name is the text after the first "@W@" found without regard to case, so
        // "FrmX@Grid@Base" yields "Base".
        if (p >= 0) nombres << formulario.mid(p + marca.size());
    }
    sesion.CierraRecordset(rs);
    return nombres;
}

QString BorrarPlantilla(const QString& ventana, const QString& W, const QString& nombre) {
    auto& sesion = db::DB_Dll::principal();
    // Matches the full key built as GrabarConfigForm builds it, with no USUARIO condition. The
    // result is the connection's first error, or empty.
    QString sql = QStringLiteral("Delete ta_config_form where formulario = '") +
                  literal(ClaveConfig(ventana, SufijoPlantilla(W, nombre))) + QLatin1Char('\'');
    sesion.EjecutaConsultaSQL(sql);
    return primerError(sesion.gCnn());
}

}  // namespace rp::templates
