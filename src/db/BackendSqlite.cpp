// The embedded engine: SQLite files through the native API, with the suite's text collation.
#include "db/BackendSqlite.h"

#include "db/ColacionSqlite.h"
#include "platform/ArchivoIni.h"
#include "platform/Variante.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

namespace rp::db {

namespace {

// Names the source of every error entry built here, so entries from this engine can be told apart
// from ones that come through ODBC.
const QString kFuente = QStringLiteral("SQLite");

// Deleter that finalizes the statement, so a prepared statement is released on every path out of
// ejecutar and when a cursor drops it, including when an exception unwinds.
struct BorrarSentencia {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Sentencia = std::unique_ptr<sqlite3_stmt, BorrarSentencia>;

// ADO data type code of a declared column type.
int tipoDeclarado(const QString& decl) {
    // The checks run in order and the first match wins: BIGINT is tested before INT because
    // "BIGINT" contains "INT", and DATE is matched exactly before the DATE/TIME test, so "DATE"
    // gives 7 but "DATETIME" or "TIMESTAMP" gives 135. A name that matches nothing, such as
    // "VARCHAR(20)" or "TEXT", gives 200.
    const QString t = decl.toUpper();
    // An empty declaration gives 0, which CursorSqlite::tipo reads as "not declared" and replaces
    // with the storage class of the current row.
    if (t.isEmpty()) return 0;
    if (t.contains("BIGINT")) return 20;
    if (t.contains("INT")) return 3;
    if (t.contains("BOOL") || t == "BIT") return 11;
    if (t.contains("MONEY")) return 6;
    if (t.contains("DEC") || t.contains("NUMERIC")) return 131;
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB")) return 5;
    if (t == "DATE") return 7;
    if (t.contains("DATE") || t.contains("TIME")) return 135;
    if (t.contains("BLOB") || t.contains("BINARY")) return 205;
    return 200;
}

// Used only when a column has no declared type: it maps the storage class of the value in the
// current row, so the same column can report different types on different rows.
int tipoAlmacenado(int tipoSqlite) {
    switch (tipoSqlite) {
        case SQLITE_INTEGER: return 20;
        case SQLITE_FLOAT: return 5;
        case SQLITE_BLOB: return 205;
        default: return 200;
    }
}

// Binds one parameter at the 1-based index i. An invalid or null variant binds SQL NULL. Dates are
// bound as ISO text, and date-times as "yyyy-MM-dd HH:mm:ss" with a space, which is one of the
// forms CursorSqlite::valor parses back. Any type not listed, such as ULongLong or QString, is
// bound as UTF-8 text.
void enlazar(sqlite3_stmt* s, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(s, i);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Bool: sqlite3_bind_int(s, i, v.toBool() ? 1 : 0); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short: sqlite3_bind_int64(s, i, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: sqlite3_bind_double(s, i, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because b, like t
            // below, is a local that is destroyed when the case ends.
            sqlite3_bind_blob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

}  // namespace

// The first switch handles the specific extended codes exactly. Every other code is sorted by its
// low byte, which holds the primary result code. For example, another constraint code such as
// SQLITE_CONSTRAINT_TRIGGER is caught by the second switch as SQLITE_CONSTRAINT, and nativo keeps
// the raw extended code.
ErrorEntrada entradaSqlite(int codigo, const QString& mensaje) {
    ErrorEntrada e;
    e.descripcion = mensaje;
    e.fuente = kFuente;
    e.nativo = codigo;
    switch (codigo) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            e = {QStringLiteral("23000"), num::Integridad, mensaje, nativo::ClaveDuplicada, kFuente};
            return e;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
        case SQLITE_CONSTRAINT_CHECK:
            e = {QStringLiteral("23000"), num::Integridad, mensaje, nativo::Referencia, kFuente};
            return e;
        case SQLITE_CONSTRAINT_NOTNULL:
            e = {QStringLiteral("23000"), num::Integridad, mensaje, 515, kFuente};
            return e;
        case SQLITE_TOOBIG:
            e = {QStringLiteral("22001"), num::Integridad, mensaje, nativo::Truncamiento, kFuente};
            return e;
        default: break;
    }
    switch (codigo & 0xFF) {
        case SQLITE_CONSTRAINT:
            e.estadoSql = QStringLiteral("23000");
            e.numero = num::Integridad;
            return e;
        case SQLITE_ERROR:
            // A plain SQLITE_ERROR carries no detail in its code, so the kind of failure is picked
            // from the start of SQLite's message text.
            if (mensaje.startsWith(QLatin1String("no such table")) || mensaje.startsWith(QLatin1String("no such view"))) {
                e.estadoSql = QStringLiteral("42S02");
                e.numero = num::ObjetoFaltante;
                e.nativo = nativo::ObjetoInvalido;
            } else if (mensaje.startsWith(QLatin1String("no such column"))) {
                e.estadoSql = QStringLiteral("42S22");
                e.numero = num::ErrorComando;
                e.nativo = 207;
            } else {
                e.estadoSql = QStringLiteral("42000");
                e.numero = num::ErrorComando;
                if (mensaje.contains(QLatin1String("syntax error")) || mensaje.startsWith(QLatin1String("near ")) ||
                    mensaje.startsWith(QLatin1String("incomplete input")))
                    e.nativo = nativo::Sintaxis;
            }
            return e;
        default:
            e.estadoSql = QStringLiteral("HY000");
            e.numero = num::FalloGeneral;
            return e;
    }
}

// Streams the rows of one prepared statement; the connection stays alive while the cursor does.
class CursorSqlite : public Cursor {
public:
    // Column names and declared types are read once at construction. The shared db_ keeps the
    // connection open even if the cursor outlives its backend, and backend_ is used only to raise
    // errors. A column that is an expression has no declared type, so it gets 0 here.
    CursorSqlite(BackendSqlite& b, Sentencia s) : db_(b.db_), backend_(&b), s_(std::move(s)) {
        const int n = sqlite3_column_count(s_.get());
        for (int i = 0; i < n; ++i) {
            nombres_ << QString::fromUtf8(sqlite3_column_name(s_.get(), i));
            tipos_.push_back(tipoDeclarado(QString::fromUtf8(sqlite3_column_decltype(s_.get(), i))));
        }
    }
    int columnas() const override { return int(nombres_.size()); }
    QString nombre(int i) const override { return nombres_.value(i); }
    int tipo(int i) const override {
        if (tipos_[i] != 0) return tipos_[i];
        // Before the first row, or after the last, there is no value to inspect, so 200 is
        // reported.
        return enFila_ ? tipoAlmacenado(sqlite3_column_type(s_.get(), i)) : 200;
    }
    bool siguiente() override {
        // After SQLITE_DONE or an error the statement is released, so any later call returns false
        // instead of stepping a finished statement.
        if (!s_) return false;
        const int rc = sqlite3_step(s_.get());
        if (rc == SQLITE_ROW) return enFila_ = true;
        enFila_ = false;
        if (rc == SQLITE_DONE) {
            s_.reset();
            return false;
        }
        // The code and message are taken before the statement is finalized, so the thrown entry
        // describes the failed step.
        const int ext = sqlite3_extended_errcode(db_.get());
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_.get()));
        s_.reset();
        backend_->lanzar({entradaSqlite(ext, msg)});
    }
    QVariant valor(int i) const override {
        // Gives an invalid QVariant when there is no current row or the index is out of range, and
        // nulo() for an SQL NULL.
        if (!enFila_ || i < 0 || i >= columnas()) return {};
        sqlite3_stmt* s = s_.get();
        switch (sqlite3_column_type(s, i)) {
            case SQLITE_NULL: return nulo();
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(s, i);
                // An integer in a column declared BOOL or BIT (type 11) is returned as a bool, so
                // 0 becomes false and any other value becomes true.
                return tipos_[i] == 11 ? QVariant(v != 0) : QVariant(v);
            }
            case SQLITE_FLOAT: return sqlite3_column_double(s, i);
            case SQLITE_BLOB:
                return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
            default: break;
        }
        const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                            sqlite3_column_bytes(s, i));
        // Text is converted only when the declared type says it is a date. If the text will not
        // parse, it is returned as the plain string.
        if (tipos_[i] == 7) {
            const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            if (d.isValid()) return d;
        } else if (tipos_[i] == 135) {
            // Parsing falls back step by step: first ISO with a 'T', then "yyyy-MM-dd HH:mm:ss" as
            // enlazar writes it, then just the first ten characters as a date at midnight.
            QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
            if (!dt.isValid()) dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
                if (d.isValid()) dt = d.startOfDay();
            }
            if (dt.isValid()) return dt;
        }
        return t;
    }

private:
    std::shared_ptr<sqlite3> db_;
    BackendSqlite* backend_;
    Sentencia s_;
    QStringList nombres_;
    std::vector<int> tipos_;
    bool enFila_ = false;
};

BackendSqlite::BackendSqlite(const QString& archivo) {
    // The file is checked first so that a missing database gives a message naming the file and the
    // INI section. The open below uses READWRITE without CREATE, so it would not create a file
    // either.
    if (!QFileInfo(archivo).isFile())
        lanzar({{QStringLiteral("08001"), num::FalloGeneral,
                 QStringLiteral("No se encuentra la base de datos %1. Copie alli el archivo, o indique el servidor de "
                                "la base en la seccion [Servidores] de %2 (docs/BASES_DE_DATOS.md)")
                     .arg(archivo, ArchivoIni::RutaArchivo(QStringLiteral("RO000vo.INI"))),
                 SQLITE_CANTOPEN, kFuente}});
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(archivo.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // The handle gets its closing deleter even when the open fails, because sqlite3_open_v2 can
    // hand back a handle together with an error code.
    db_.reset(raw, [](sqlite3* p) { sqlite3_close_v2(p); });
    if (rc != SQLITE_OK) {
        const QString msg = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("sin memoria");
        lanzar({{QStringLiteral("08001"), num::FalloGeneral,
                 QStringLiteral("No se puede abrir la base de datos %1: %2").arg(archivo, msg), rc, kFuente}});
    }
    // Extended result codes are switched on so that entradaSqlite receives the specific constraint
    // codes it maps.
    sqlite3_extended_result_codes(raw, 1);
    registrarColacion(raw);
    // Waits up to 30 seconds on a locked database; setTiempoEspera falls back to this same value.
    sqlite3_busy_timeout(raw, 30000);
    sqlite3_exec(raw, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    // Report scans read most of the file: pages come straight from the mapped file instead of
    // being copied into the cache, and the cache holds the sort's and the indexes' pages.
    // The mapping is capped so a big file does not count against the run's memory past that.
    sqlite3_exec(raw, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    // A negative cache_size is counted in KiB, so -32768 gives a page cache of about 32 MiB.
    sqlite3_exec(raw, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    // A file that is not a database shows only at its first read.
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        fallar(sqlite3_extended_errcode(raw));
}

BackendSqlite::~BackendSqlite() = default;

void BackendSqlite::fallar(int codigo) {
    lanzar({entradaSqlite(codigo, QString::fromUtf8(sqlite3_errmsg(db_.get())))});
}

std::unique_ptr<Cursor> BackendSqlite::ejecutar(const QString& sql, const QVariantList& parametros,
                                                long* rowsAffected) {
    // errores_ is cleared first, so after a failure it describes only this call.
    errores_.clear();
    const QByteArray texto = sql.toUtf8();
    const char* resto = texto.constData();
    const char* fin = resto + texto.size();
    long cuenta = 0;
    int enlazados = 0;
    // rowsAffected is zeroed first, so it stays valid if a statement throws.
    if (rowsAffected) *rowsAffected = 0;
    // Several statements may come in one text: each runs in turn; the last one that yields
    // columns is handed back as a cursor.
    while (resto < fin) {
        sqlite3_stmt* raw = nullptr;
        const char* siguiente = nullptr;
        if (sqlite3_prepare_v2(db_.get(), resto, int(fin - resto), &raw, &siguiente) != SQLITE_OK)
            fallar(sqlite3_extended_errcode(db_.get()));
        Sentencia s(raw);
        resto = siguiente;
        // A null statement with SQLITE_OK means only blanks or comments were left; resto has
        // already moved past them.
        if (!s) continue;  // only blanks or comments
        const int n = sqlite3_bind_parameter_count(s.get());
        // Parameters are used in order across all the statements: enlazados carries on from one
        // statement to the next. Any placeholder beyond the end of the list gets an invalid
        // QVariant, which binds as NULL.
        for (int i = 1; i <= n; ++i, ++enlazados) enlazar(s.get(), i, parametros.value(enlazados));
        bool ultima = true;
        // A statement counts as last when only whitespace and semicolons follow it.
        for (const char* p = resto; p < fin; ++p)
            if (!QChar::isSpace(uchar(*p)) && *p != ';') {
                ultima = false;
                break;
            }
        // A query that is not last is stepped to the end and its rows are thrown away. For
        // example, in "SELECT 1; UPDATE t SET ...", the SELECT runs with no cursor returned and
        // the call returns null.
        if (sqlite3_column_count(s.get()) > 0 && ultima) {
            // The cursor's own rows are not counted, so rowsAffected holds only the changes made
            // by the statements before it.
            if (rowsAffected) *rowsAffected = cuenta;
            return std::make_unique<CursorSqlite>(*this, std::move(s));
        }
        // Counted by the difference, so statements that change no rows (DDL) add nothing.
        const int antes = sqlite3_total_changes(db_.get());
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) fallar(sqlite3_extended_errcode(db_.get()));
        cuenta += sqlite3_total_changes(db_.get()) - antes;
    }
    if (rowsAffected) *rowsAffected = cuenta;
    return nullptr;
}

void BackendSqlite::comenzar() {
    // A plain BEGIN. Running it while a transaction is already open fails inside ejecutar and
    // throws.
    ejecutar(QStringLiteral("BEGIN"));
}

void BackendSqlite::confirmar() {
    if (sqlite3_get_autocommit(db_.get())) return;  // nothing open (a failure already ended it)
    ejecutar(QStringLiteral("COMMIT"));
}

void BackendSqlite::revertir() {
    if (sqlite3_get_autocommit(db_.get())) return;
    ejecutar(QStringLiteral("ROLLBACK"));
}

void BackendSqlite::setTiempoEspera(int segundos) {
    // Zero or a negative number restores the 30-second default; otherwise seconds become
    // milliseconds, so 5 becomes 5000.
    sqlite3_busy_timeout(db_.get(), segundos > 0 ? segundos * 1000 : 30000);
}

QStringList BackendSqlite::tablas() {
    QStringList r;
    auto c = ejecutar(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY name"));
    while (c && c->siguiente()) r << c->valor(0).toString();
    return r;
}

QStringList BackendSqlite::columnas(const QString& tabla) {
    QStringList r;
    auto c = ejecutar(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tabla});
    while (c && c->siguiente()) r << c->valor(0).toString();
    return r;
}

}  // namespace rp::db
