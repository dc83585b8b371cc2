// A database connection: resolves the connection string, runs statements and transaction batches.
#include "db/Conexion.h"

#include "db/Backend.h"
#include "db/BackendOdbc.h"
#include "db/BackendSqlite.h"
#include "db/Dialecto.h"
#include "db/Recordset.h"
#include "db/ResolucionConexion.h"

#include <QRegularExpression>

namespace rp::db {

// The state behind a connection. backend is null while the connection is closed, and abierta()
// tests exactly that. The timeout and isolation level are kept even while closed and are applied
// to each new backend when Open runs.
struct Conexion::Impl {
    std::unique_ptr<Backend> backend;
    QString cadena;
    Motor motor = Motor::Ninguno;
    int tiempoEspera = 30;
    QString baseDefecto;
    int aislamiento = 4096;
    // The connection's own copy of the failure list, refilled from the backend's list whenever a
    // call throws.
    std::vector<ErrorEntrada> errores;
};

namespace {

[[noreturn]] void cerrada() {
    throw ErrorSistema(num::ConexionInvalida,
                       QStringLiteral("Operation is not allowed when the object is closed."),
                       QStringLiteral("ADODB.Connection"));
}

// What a transaction text asks for, for engines that do not take T-SQL's batch form.
enum class Orden { Ninguna, Comenzar, Confirmar, Revertir };

// The BEGIN pattern removes only the keywords and any spaces or tabs after them, and hands the
// rest of the text back in resto. The COMMIT/ROLLBACK pattern must cover the whole text. So
// "COMMIT TRAN;" gives Confirmar, but "COMMIT; SELECT 1" gives Ninguna and runs unchanged.
Orden ordenDe(const QString& sql, QString* resto) {
    static const QRegularExpression comenzar(QStringLiteral("^\\s*BEGIN\\s+TRAN(SACTION)?\\b[ \\t]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression terminar(QStringLiteral("^\\s*(COMMIT|ROLLBACK)(\\s+TRAN(SACTION)?)?\\s*;?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const auto m = comenzar.match(sql); m.hasMatch()) {
        *resto = sql.mid(m.capturedEnd());
        return Orden::Comenzar;
    }
    if (const auto m = terminar.match(sql); m.hasMatch())
        return m.captured(1).compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0 ? Orden::Confirmar : Orden::Revertir;
    return Orden::Ninguna;
}

// The statements of a batch: the program separates them with a lone carriage return.
QStringList sentenciasDe(const QString& lote) {
    // Splits only on a carriage return with no line feed after it, so CRLF line breaks inside a
    // statement survive. "A\rB\r\nC" gives "A" and "B\r\nC".
    static const QRegularExpression sep(QStringLiteral("\\r(?!\\n)"));
    QStringList r;
    for (const QString& s : lote.split(sep))
        if (!s.trimmed().isEmpty()) r << s.trimmed();
    return r;
}

// Runs one backend operation; its failure replaces the connection's error list.
template <class D, class F>
auto registrando(D& d, F&& f) -> decltype(f()) {
    // The list is cleared before the closed check, so using a closed connection also leaves it
    // empty. A backend failure copies the backend's entries here and rethrows the same exception.
    d.errores.clear();
    if (!d.backend) cerrada();
    try {
        return f();
    } catch (const ErrorSistema&) {
        d.errores = d.backend->errores();
        throw;
    }
}

}  // namespace

Conexion::Conexion() : d(std::make_unique<Impl>()) {}
Conexion::~Conexion() = default;

void Conexion::Open(const QString& connectionString, const QString& usuario, const QString& clave) {
    d->errores.clear();
    // Opening twice throws instead of silently dropping the current backend.
    if (abierta())
        throw ErrorSistema(num::YaAbierta, QStringLiteral("Operation is not allowed when the object is open."),
                           QStringLiteral("ADODB.Connection"));
    d->cadena = connectionString;
    try {
        const Destino destino = resolverConexion(connectionString, usuario, clave);
        if (destino.embebida())
            d->backend = std::make_unique<BackendSqlite>(destino.archivo);
        else
            d->backend = std::make_unique<BackendOdbc>(destino.textoOdbc, destino.motor);
        d->motor = destino.motor;
        // The stored timeout and isolation level go to the new backend first, and
        // recordarBaseAbierta runs only when everything before it has succeeded.
        d->backend->setTiempoEspera(d->tiempoEspera);
        if (auto* o = dynamic_cast<BackendOdbc*>(d->backend.get())) o->setAislamiento(d->aislamiento);
        recordarBaseAbierta(connectionString);
    } catch (const ErrorSistema& e) {
        // If the backend constructor threw, backend is still null. In that case, or when the
        // backend gave no entries, one 08001 entry is built from the exception so that errores()
        // is never empty after a failed Open.
        d->errores = d->backend ? d->backend->errores() : std::vector<ErrorEntrada>{};
        if (d->errores.empty()) d->errores.push_back({QStringLiteral("08001"), e.numero(), e.descripcion(), 0, e.fuente()});
        // On failure the connection goes back to closed, so a later Open is allowed.
        d->backend.reset();
        d->motor = Motor::Ninguno;
        throw;
    }
}

void Conexion::Close() {
    if (!abierta())
        throw ErrorSistema(num::YaCerrada, QStringLiteral("Operation is not allowed when the object is closed."),
                           QStringLiteral("ADODB.Connection"));
    d->backend.reset();
    d->motor = Motor::Ninguno;
}

bool Conexion::abierta() const { return d->backend != nullptr; }
Motor Conexion::motor() const { return d->motor; }
QString Conexion::ConnectionString() const { return d->cadena; }

void Conexion::setCommandTimeout(int segundos) {
    // The value is kept even while closed and is applied on the next Open.
    d->tiempoEspera = segundos;
    if (d->backend) d->backend->setTiempoEspera(segundos);
}
int Conexion::CommandTimeout() const { return d->tiempoEspera; }

void Conexion::setDefaultDatabase(const QString& nombre) {
    if (!abierta()) cerrada();
    // Only SQL Server switches databases on a connection; the others were opened on theirs.
    if (auto* o = dynamic_cast<BackendOdbc*>(d->backend.get()); o && d->motor == Motor::SqlServer)
        registrando(*d, [&] { o->setCatalogo(nombre); });
    // The name is recorded even when no catalog switch happened.
    d->baseDefecto = nombre;
}
QString Conexion::DefaultDatabase() const { return d->baseDefecto; }

void Conexion::setIsolationLevel(int nivel) {
    d->aislamiento = nivel;
    if (auto* o = dynamic_cast<BackendOdbc*>(d->backend.get())) o->setAislamiento(nivel);
}
int Conexion::IsolationLevel() const { return d->aislamiento; }

std::unique_ptr<Cursor> Conexion::abrirCursor(const QString& sql, const QVariantList& parametros, long* rowsAffected) {
    // The SQL is adapted to the engine's dialect before it reaches the backend. Parameters and the
    // count pass through unchanged.
    return registrando(*d, [&] { return d->backend->ejecutar(dialecto::adaptar(sql, d->motor), parametros, rowsAffected); });
}

std::unique_ptr<Recordset> Conexion::Execute(const QString& sql, long* rowsAffected) {
    d->errores.clear();  // the list tells of this statement only
    if (!abierta()) cerrada();
    if (rowsAffected) *rowsAffected = 0;
    QString resto;
    // Transaction texts are intercepted only for SQLite and PostgreSQL. Other engines get the text
    // as written.
    const Orden orden = (d->motor == Motor::Sqlite || d->motor == Motor::PostgreSql) ? ordenDe(sql, &resto) : Orden::Ninguna;
    if (orden == Orden::Confirmar) {
        CommitTrans();
        return nullptr;
    }
    if (orden == Orden::Revertir) {
        RollbackTrans();
        return nullptr;
    }
    if (orden == Orden::Comenzar) {
        // The transaction is begun first, and then each statement of the remaining batch runs on
        // its own, with the counts summed. Any cursors are thrown away, and nothing here commits,
        // so the transaction stays open.
        BeginTrans();
        long total = 0;
        for (const QString& s : sentenciasDe(resto)) {
            long n = 0;
            abrirCursor(s, {}, &n);
            total += n;
        }
        if (rowsAffected) *rowsAffected = total;
        return nullptr;
    }
    auto cursor = abrirCursor(sql, {}, rowsAffected);
    // A statement that yields no columns returns null instead of an empty Recordset.
    if (!cursor) return nullptr;
    auto rs = std::make_unique<Recordset>();
    rs->abrirSobre(std::move(cursor), *this, sql);
    return rs;
}

void Conexion::BeginTrans() {
    registrando(*d, [&] { return d->backend->comenzar(); });
}

void Conexion::CommitTrans() {
    registrando(*d, [&] { return d->backend->confirmar(); });
}

void Conexion::RollbackTrans() {
    registrando(*d, [&] { return d->backend->revertir(); });
}

std::vector<ErrorEntrada>& Conexion::errores() { return d->errores; }
const std::vector<ErrorEntrada>& Conexion::errores() const { return d->errores; }

QStringList Conexion::tablas() {
    return registrando(*d, [&] { return d->backend->tablas(); });
}

QStringList Conexion::columnas(const QString& tabla) {
    return registrando(*d, [&] { return d->backend->columnas(tabla); });
}

Backend* Conexion::backend() { return d->backend.get(); }

}  // namespace rp::db
