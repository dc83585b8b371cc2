// Database servers reached through ODBC: statements, streaming cursors, every diagnostic record.
#include "db/BackendOdbc.h"

#include "platform/Variante.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace rp::db {

// w() and q() reinterpret SQLWCHAR buffers as char16_t and back, which is only valid when both
// types have the same size.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide characters");

// Holds the environment and connection handles. It is shared between the backend and every cursor,
// so the handles are released when the last owner goes away: first disconnect, then free the
// connection, then free the environment, the reverse of allocation.
struct EnlaceOdbc {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool conectado = false;
    // Becomes false between comenzar and confirmar or revertir, while a manual transaction is
    // open.
    bool autocommit = true;
    int extensiones = -1;  // the driver's SQL_GETDATA_EXTENSIONS, asked once
    EnlaceOdbc() = default;
    EnlaceOdbc(const EnlaceOdbc&) = delete;
    EnlaceOdbc& operator=(const EnlaceOdbc&) = delete;
    ~EnlaceOdbc() {
        if (conectado) SQLDisconnect(dbc);
        if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

namespace {

// Deleter for statement handles, so a handle is freed on every way out, including a throw.
struct BorrarStmt {
    void operator()(void* h) const { SQLFreeHandle(SQL_HANDLE_STMT, h); }
};
using Stmt = std::unique_ptr<void, BorrarStmt>;

// The pointer is valid only while the QString it came from is alive and unchanged.
const SQLWCHAR* w(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }
// Copies n UTF-16 units, or up to the terminator when n is -1.
QString q(const SQLWCHAR* s, int n = -1) { return QString::fromUtf16(reinterpret_cast<const char16_t*>(s), n); }
bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Source name written into each error entry; any engine other than the three named ones is
// reported as SQL Server.
QString fuenteDe(Motor m) {
    switch (m) {
        case Motor::PostgreSql: return QStringLiteral("PostgreSQL ODBC");
        case Motor::Oracle: return QStringLiteral("Oracle ODBC");
        case Motor::Sqlite: return QStringLiteral("SQLite ODBC");
        default: return QStringLiteral("SQL Server ODBC");
    }
}

bool perdida(const QString& estado, const QString& texto) {
    // SQLSTATE class 08 is the standard connection-exception class.
    if (estado.startsWith(QLatin1String("08"))) return true;
    // Drivers that report a dead link under a general state say so in words.
    static const char* const senales[] = {"server closed the connection", "no connection to the server",
                                          "could not send data", "could not receive data", "connection is down",
                                          "connection is closed", "terminating connection", "failed to send",
                                          "communication link failure"};
    for (const char* s : senales)
        if (texto.contains(QLatin1String(s), Qt::CaseInsensitive)) return true;
    return false;
}

// Maps one diagnostic record onto the numbers the program tests.
ErrorEntrada entradaOdbc(const QString& estado, int32_t nativoDriver, const QString& texto, Motor motor) {
    // Every record starts as a general failure that keeps the driver's native number; only the
    // three cases below change it.
    ErrorEntrada e{estado, num::FalloGeneral, texto, nativoDriver, fuenteDe(motor)};
    const bool pg = motor == Motor::PostgreSql;  // its native error is always 1: the state says it all
    const QString clase = estado.left(2);
    // Missing objects are checked first, then integrity and truncation (class 23 or 22001), then
    // command errors (class 42 or 37). For PostgreSQL, the native number is filled in from the
    // state, so callers that test native numbers see the same values as on other engines; for
    // example, state 23505 gives Integridad with native ClaveDuplicada.
    if (estado == "42S02" || estado == "42P01" || (!pg && nativoDriver == nativo::ObjetoInvalido)) {
        e.numero = num::ObjetoFaltante;
        if (pg) e.nativo = nativo::ObjetoInvalido;
    } else if (clase == "23" || estado == "22001" ||
               (!pg && (nativoDriver == nativo::ClaveDuplicada || nativoDriver == nativo::Referencia ||
                        nativoDriver == nativo::Truncamiento))) {
        e.numero = num::Integridad;
        if (pg) {
            if (estado == "23505") e.nativo = nativo::ClaveDuplicada;
            else if (estado == "23503" || estado == "23514") e.nativo = nativo::Referencia;
            else if (estado == "22001") e.nativo = nativo::Truncamiento;
            else if (estado == "23502") e.nativo = 515;
        }
    } else if (clase == "42" || clase == "37") {
        e.numero = num::ErrorComando;
        if (pg) {
            if (estado == "42601") e.nativo = nativo::Sintaxis;
            else if (estado == "42703") e.nativo = 207;
        }
    }
    return e;
}

// Converts an ODBC SQL type into the ADO type code reported by Cursor::tipo; any type not listed
// is reported as 200, the same code as SQL_VARCHAR.
int tipoAdo(SQLSMALLINT t) {
    switch (t) {
        case SQL_CHAR: return 129;
        case SQL_VARCHAR: return 200;
        case SQL_LONGVARCHAR: return 201;
        case SQL_WCHAR: return 130;
        case SQL_WVARCHAR: return 202;
        case SQL_WLONGVARCHAR: return 203;
        case SQL_DECIMAL: return 14;
        case SQL_NUMERIC: return 131;
        case SQL_INTEGER: return 3;
        case SQL_SMALLINT: return 2;
        case SQL_TINYINT: return 16;
        case SQL_BIGINT: return 20;
        case SQL_REAL: return 4;
        case SQL_FLOAT:
        case SQL_DOUBLE: return 5;
        case SQL_BIT: return 11;
        case SQL_TYPE_DATE: return 133;
        case SQL_TYPE_TIME: return 134;
        case SQL_TYPE_TIMESTAMP: return 135;
        case SQL_BINARY: return 128;
        case SQL_VARBINARY: return 204;
        case SQL_LONGVARBINARY: return 205;
        case SQL_GUID: return 72;
        default: return 200;
    }
}

// Every diagnostic record of a handle, in order.
std::vector<ErrorEntrada> diagnosticos(SQLSMALLINT tipo, SQLHANDLE h, Motor motor, bool* linkPerdido) {
    std::vector<ErrorEntrada> r;
    // Diagnostic records are numbered from 1; the loop ends at the first number the driver has no
    // record for, or on a failed call.
    for (SQLSMALLINT i = 1;; ++i) {
        // Six wide characters: the five-character SQLSTATE plus its terminator.
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativoDriver = 0;
        SQLWCHAR texto[2048];
        SQLSMALLINT largo = 0;
        const SQLRETURN rc = SQLGetDiagRecW(tipo, h, i, estado, &nativoDriver, texto, SQLSMALLINT(std::size(texto)), &largo);
        if (rc == SQL_NO_DATA || rc == SQL_INVALID_HANDLE || rc == SQL_ERROR) break;
        const QString st = q(estado, 5);
        // When the message was cut off, largo holds the full length, so it is clipped to the 2047
        // characters the buffer can hold.
        const QString tx = q(texto, std::min<int>(largo, int(std::size(texto)) - 1));
        // Only ever sets the flag to true; the caller must start it at false.
        if (linkPerdido && perdida(st, tx)) *linkPerdido = true;
        r.push_back(entradaOdbc(st, nativoDriver, tx, motor));
    }
    return r;
}

// Buffers of the bound parameters; they must outlive the execution.
struct Parametro {
    // Each bound parameter has its own slot; which member is used depends on the value's type.
    std::u16string texto;
    qint64 entero = 0;
    double real = 0;
    SQL_TIMESTAMP_STRUCT fecha{};
    unsigned char bit = 0;
    SQLLEN indicador = 0;
};

}  // namespace

// Streams the rows of one executed statement. With a driver that lets SQLGetData reach any column
// of a block of rows, the cursor binds its columns and fetches blocks of rows (one driver call per
// block instead of one per value); columns of unbounded length (long texts, binaries), and bound
// values longer than their buffer, are read whole with SQLGetData from their row. Other drivers get
// one SQLGetData per value.
class CursorOdbc : public Cursor {
public:
    // Describes the n result columns; reading in blocks is off unless the caller asks for it, so
    // catalog queries such as tablas() read one value at a time.
    CursorOdbc(BackendOdbc& b, Stmt s, SQLSMALLINT n, bool enBloques = false)
        : enlace_(b.enlace_), backend_(&b), s_(std::move(s)) {
        std::vector<SQLULEN> tamanos;
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLWCHAR nombre[256];
            SQLSMALLINT largo = 0, tipo = 0, decimales = 0, nulos = 0;
            SQLULEN tam = 0;
            SQLDescribeColW(s_.get(), i, nombre, 256, &largo, &tipo, &tam, &decimales, &nulos);
            // The name buffer holds 255 characters plus a terminator, so longer names are cut to
            // 255.
            nombres_ << q(nombre, std::min<int>(largo, 255));
            tiposSql_.push_back(tipo);
            tamanos.push_back(tam);
        }
        if (enBloques) enlazar(tamanos);
    }
    int columnas() const override { return int(nombres_.size()); }
    QString nombre(int i) const override { return nombres_.value(i); }
    int tipo(int i) const override { return tipoAdo(tiposSql_.at(size_t(i))); }
    bool siguiente() override {
        // Clearing the row first means valor() returns an invalid QVariant after the end or after
        // a failure.
        fila_.clear();
        if (!s_) return false;
        if (bloque_.empty()) {
            const SQLRETURN rc = SQLFetch(s_.get());
            if (rc == SQL_NO_DATA) {
                // Freeing the statement at the end makes every later call return false right away.
                s_.reset();
                return false;
            }
            if (!ok(rc)) fallar();
            // Columns are read in ascending order, the only order SQLGetData must support when a
            // driver offers no extensions.
            for (int i = 0; i < columnas(); ++i) fila_ << leer(i);
            return true;
        }
        // The block path starts with actual_ and obtenidas_ at 0, so the first call fetches. With
        // a block of 3 rows: obtenidas_ becomes 3 and rows 0, 1 and 2 are served, and on the
        // fourth call actual_ reaches 3 and the next block is fetched.
        if (++actual_ >= obtenidas_) {
            // Reset before the fetch because the driver writes the fetched count into obtenidas_
            // through SQL_ATTR_ROWS_FETCHED_PTR; a successful fetch that reports 0 rows also ends
            // the stream.
            obtenidas_ = 0;
            actual_ = 0;
            const SQLRETURN rc = SQLFetch(s_.get());
            if (rc == SQL_NO_DATA || (ok(rc) && obtenidas_ == 0)) {
                s_.reset();
                return false;
            }
            if (!ok(rc)) fallar();
            // An error on any row of the block fails the whole fetch, not only that row.
            for (SQLULEN r = 0; r < obtenidas_; ++r)
                if (estados_[r] == SQL_ROW_ERROR) fallar();
        }
        // Each new row must be positioned again before unbound columns can be read with
        // SQLGetData.
        posicionada_ = false;
        for (int i = 0; i < columnas(); ++i) fila_ << leerDelBloque(i);
        return true;
    }
    QVariant valor(int i) const override { return fila_.value(i); }

private:
    // A bound column: its C type and one buffer of `ancho` bytes per row of the block.
    struct Enlace {
        // Kept at 0, with width 0, for binaries, long texts and wide texts, so these columns take
        // no room in the block.
        SQLSMALLINT tipoC = 0;  // 0: not bound, read with SQLGetData
        SQLLEN ancho = 0;
        std::vector<char> datos;
        std::vector<SQLLEN> indicadores;
    };

    std::shared_ptr<EnlaceOdbc> enlace_;
    BackendOdbc* backend_;
    Stmt s_;
    QStringList nombres_;
    std::vector<SQLSMALLINT> tiposSql_;
    QVariantList fila_;
    std::vector<Enlace> bloque_;  // empty: one SQLGetData per value
    // Row status array the driver fills on each fetch; it is used only in block mode.
    std::vector<SQLUSMALLINT> estados_;
    SQLULEN obtenidas_ = 0;  // rows in the current block
    SQLULEN actual_ = 0;     // current row within the block
    bool posicionada_ = false;

    [[noreturn]] void fallar() {
        // Moving the handle out ends the cursor, since siguiente then returns false, but keeps the
        // handle alive until the backend has read its diagnostics; the handle is freed as the
        // throw unwinds this frame.
        Stmt s = std::move(s_);
        backend_->fallar(SQL_HANDLE_STMT, s.get());
    }

    void enlazar(const std::vector<SQLULEN>& tamanos) {
        // Texts up to this many characters are bound; longer ones come whole through SQLGetData.
        constexpr SQLULEN kTextoEnlazado = 4000;
        // All integer types are bound as 64-bit and all floating types as double. Decimals are
        // bound as wide text of 64 characters, and texts with a known size of 1 to 4000 as wide
        // text with room for a terminator. Binaries, long texts and texts of unknown size stay
        // unbound.
        std::vector<Enlace> enlaces(tamanos.size());
        SQLLEN porFila = 0;
        for (size_t i = 0; i < enlaces.size(); ++i) {
            Enlace& e = enlaces[i];
            switch (tiposSql_[i]) {
                case SQL_INTEGER:
                case SQL_SMALLINT:
                case SQL_TINYINT:
                case SQL_BIGINT: e = {SQL_C_SBIGINT, SQLLEN(sizeof(qint64)), {}, {}}; break;
                case SQL_REAL:
                case SQL_FLOAT:
                case SQL_DOUBLE: e = {SQL_C_DOUBLE, SQLLEN(sizeof(double)), {}, {}}; break;
                case SQL_BIT: e = {SQL_C_BIT, 1, {}, {}}; break;
                case SQL_TYPE_DATE: e = {SQL_C_TYPE_DATE, SQLLEN(sizeof(SQL_DATE_STRUCT)), {}, {}}; break;
                case SQL_TYPE_TIME: e = {SQL_C_TYPE_TIME, SQLLEN(sizeof(SQL_TIME_STRUCT)), {}, {}}; break;
                case SQL_TYPE_TIMESTAMP:
                    e = {SQL_C_TYPE_TIMESTAMP, SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT)), {}, {}};
                    break;
                case SQL_DECIMAL:
                case SQL_NUMERIC: e = {SQL_C_WCHAR, 64 * 2, {}, {}}; break;
                case SQL_BINARY:
                case SQL_VARBINARY:
                case SQL_LONGVARBINARY:
                case SQL_LONGVARCHAR:
                case SQL_WLONGVARCHAR: break;
                default:
                    if (tamanos[i] > 0 && tamanos[i] <= kTextoEnlazado)
                        e = {SQL_C_WCHAR, SQLLEN(tamanos[i] + 1) * 2, {}, {}};
                    break;
            }
            porFila += e.ancho;
        }
        // Blocks of about 1 MB, between 16 and 512 rows.
        const SQLULEN filas = SQLULEN(std::clamp<SQLLEN>((1 << 20) / std::max<SQLLEN>(porFila, 1), 16, 512));
        // If the driver refuses a block size, bloque_ stays empty and the cursor falls back to one
        // SQLGetData per value.
        if (!ok(SQLSetStmtAttr(s_.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(filas), 0))) return;
        SQLULEN tamBloque = 0;
        // The size is read back because the driver may substitute a different one; the status
        // array and buffers are sized to what it actually uses.
        if (!ok(SQLGetStmtAttr(s_.get(), SQL_ATTR_ROW_ARRAY_SIZE, &tamBloque, 0, nullptr)) || tamBloque < 1) return;
        estados_.assign(tamBloque, SQL_ROW_SUCCESS);
        // The driver keeps the addresses of estados_ and obtenidas_ and writes to them on each
        // fetch, so they must stay in place while the statement lives.
        SQLSetStmtAttr(s_.get(), SQL_ATTR_ROW_STATUS_PTR, estados_.data(), 0);
        SQLSetStmtAttr(s_.get(), SQL_ATTR_ROWS_FETCHED_PTR, &obtenidas_, 0);
        for (size_t i = 0; i < enlaces.size(); ++i) {
            Enlace& e = enlaces[i];
            if (!e.tipoC) continue;
            // Column-wise binding: each column has one array of width × rows bytes, and row r
            // starts at r × width.
            e.datos.resize(size_t(e.ancho) * tamBloque);
            e.indicadores.resize(tamBloque);
            if (!ok(SQLBindCol(s_.get(), SQLUSMALLINT(i + 1), e.tipoC, e.datos.data(), e.ancho, e.indicadores.data())))
                fallar();
        }
        // bloque_ is set only after every column is bound, so a failed bind leaves the cursor in
        // per-value mode as it throws.
        bloque_ = std::move(enlaces);
        actual_ = 0;
        obtenidas_ = 0;
    }

    // Makes the current row of the block the one SQLGetData reads.
    void posicionar() {
        if (posicionada_) return;
        // With a block of one row, the fetched row is already the current one, so SQLSetPos is
        // skipped; the flag makes it run at most once per row.
        if (estados_.size() > 1 &&
            !ok(SQLSetPos(s_.get(), SQLSETPOSIROW(actual_ + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
            fallar();
        posicionada_ = true;
    }

    QVariant leerDelBloque(int i) {
        const Enlace& e = bloque_[size_t(i)];
        if (!e.tipoC) {
            posicionar();
            return leer(i);
        }
        const SQLLEN ind = e.indicadores[actual_];
        if (ind == SQL_NULL_DATA) return nulo();
        // Row actual_ of this column starts at actual_ × width bytes into the column's buffer.
        const char* p = e.datos.data() + e.ancho * SQLLEN(actual_);
        switch (e.tipoC) {
            case SQL_C_SBIGINT: return QVariant(*reinterpret_cast<const qint64*>(p));
            case SQL_C_DOUBLE: return QVariant(*reinterpret_cast<const double*>(p));
            case SQL_C_BIT: return QVariant(*p != 0);
            case SQL_C_TYPE_DATE: {
                const auto* d = reinterpret_cast<const SQL_DATE_STRUCT*>(p);
                return QVariant(QDate(d->year, d->month, d->day));
            }
            case SQL_C_TYPE_TIME: {
                const auto* t = reinterpret_cast<const SQL_TIME_STRUCT*>(p);
                return QVariant(QTime(t->hour, t->minute, t->second));
            }
            case SQL_C_TYPE_TIMESTAMP: {
                const auto* t = reinterpret_cast<const SQL_TIMESTAMP_STRUCT*>(p);
                // ODBC fractions are nanoseconds; dividing by 1000000 gives milliseconds.
                return QDateTime(QDate(t->year, t->month, t->day),
                                 QTime(t->hour, t->minute, t->second, int(t->fraction / 1000000)));
            }
            default: break;
        }
        // A text (or a decimal written as one) longer than its buffer: read it whole from the row.
        if (ind == SQL_NO_TOTAL || ind > e.ancho - 2) {
            posicionar();
            return leer(i);
        }
        // The indicator is a byte count, so the text has ind / 2 UTF-16 characters.
        const QStringView texto(reinterpret_cast<const char16_t*>(p), ind / 2);
        const SQLSMALLINT t = tiposSql_[size_t(i)];
        if (t == SQL_DECIMAL || t == SQL_NUMERIC) return decimal(texto);
        return texto.toString();
    }

    // Some drivers write decimals with the workstation's comma.
    static QVariant decimal(QStringView texto) {
        // The first parse uses the C locale. If it fails, commas become dots, so "12,5" gives
        // 12.5; text that still does not parse gives 0.
        const QStringView t = texto.trimmed();
        bool bien = false;
        const double v = t.toDouble(&bien);
        return bien ? v : t.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }

    QVariant leer(int i) {
        const SQLUSMALLINT col = SQLUSMALLINT(i + 1);
        SQLLEN ind = 0;
        // Integer and floating columns go through 64-bit and double buffers. Binaries, texts and
        // decimals go through trozos; decimals are then parsed into a double.
        switch (tiposSql_[size_t(i)]) {
            case SQL_INTEGER:
            case SQL_SMALLINT:
            case SQL_TINYINT:
            case SQL_BIGINT: {
                qint64 v = 0;
                if (!ok(SQLGetData(s_.get(), col, SQL_C_SBIGINT, &v, 0, &ind))) fallar();
                return ind == SQL_NULL_DATA ? nulo() : QVariant(v);
            }
            case SQL_REAL:
            case SQL_FLOAT:
            case SQL_DOUBLE: {
                double v = 0;
                if (!ok(SQLGetData(s_.get(), col, SQL_C_DOUBLE, &v, 0, &ind))) fallar();
                return ind == SQL_NULL_DATA ? nulo() : QVariant(v);
            }
            case SQL_BIT: {
                unsigned char v = 0;
                if (!ok(SQLGetData(s_.get(), col, SQL_C_BIT, &v, 0, &ind))) fallar();
                return ind == SQL_NULL_DATA ? nulo() : QVariant(v != 0);
            }
            case SQL_TYPE_DATE: {
                SQL_DATE_STRUCT d{};
                if (!ok(SQLGetData(s_.get(), col, SQL_C_TYPE_DATE, &d, sizeof d, &ind))) fallar();
                return ind == SQL_NULL_DATA ? nulo() : QVariant(QDate(d.year, d.month, d.day));
            }
            case SQL_TYPE_TIME: {
                SQL_TIME_STRUCT t{};
                if (!ok(SQLGetData(s_.get(), col, SQL_C_TYPE_TIME, &t, sizeof t, &ind))) fallar();
                return ind == SQL_NULL_DATA ? nulo() : QVariant(QTime(t.hour, t.minute, t.second));
            }
            case SQL_TYPE_TIMESTAMP: {
                SQL_TIMESTAMP_STRUCT t{};
                if (!ok(SQLGetData(s_.get(), col, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &ind))) fallar();
                if (ind == SQL_NULL_DATA) return nulo();
                return QDateTime(QDate(t.year, t.month, t.day),
                                 QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)));
            }
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY: return trozos(col, SQL_C_BINARY);
            case SQL_DECIMAL:
            case SQL_NUMERIC: {
                const QVariant t = trozos(col, SQL_C_WCHAR);
                if (esNulo(t)) return t;
                return decimal(t.toString());
            }
            default: return trozos(col, SQL_C_WCHAR);
        }
    }

    // Texts and binaries of any length, read in pieces.
    QVariant trozos(SQLUSMALLINT col, SQLSMALLINT tipoC) {
        QByteArray datos;
        char buf[8192];
        // For wide text, the driver puts a 2-byte terminator at the end of each piece, so only
        // 8190 of the 8192 bytes are data; binaries have no terminator.
        const SQLLEN terminador = tipoC == SQL_C_WCHAR ? 2 : 0;
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(s_.get(), col, tipoC, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA) break;
            if (!ok(rc)) fallar();
            if (ind == SQL_NULL_DATA) return nulo();
            const SQLLEN cabe = SQLLEN(sizeof buf) - terminador;
            // A 10000-character text is 20000 bytes: the first piece appends 8190 bytes (ind
            // 20000), the second 8190 (ind 11810), and the third 3620 with SQL_SUCCESS, which ends
            // the loop, for 20000 bytes in total.
            const SQLLEN n = (ind == SQL_NO_TOTAL || ind > cabe) ? cabe : ind;
            datos.append(buf, n);
            // SQL_SUCCESS marks the last piece, and SQL_SUCCESS_WITH_INFO a truncated one that has
            // more to come; SQL_NO_DATA also ends the loop when the value was already read in
            // full.
            if (rc == SQL_SUCCESS) break;
        }
        if (tipoC == SQL_C_BINARY) return datos;
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(datos.constData()), datos.size() / 2);
    }
};

BackendOdbc::BackendOdbc(const QString& textoOdbc, Motor motor) : enlace_(std::make_shared<EnlaceOdbc>()), motor_(motor) {
    EnlaceOdbc& e = *enlace_;
    // Without an environment handle there is nothing to read diagnostics from, so a fixed entry is
    // thrown. When the constructor throws, the shared EnlaceOdbc frees whatever handles were
    // already allocated; conectado is still false then, so no disconnect is attempted.
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e.env)))
        lanzar({{QStringLiteral("HY001"), num::FalloGeneral, QStringLiteral("No se puede iniciar ODBC"), 0, fuenteDe(motor)}});
    // The ODBC 3 version must be set on the environment before a connection handle can be
    // allocated from it.
    SQLSetEnvAttr(e.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, e.env, &e.dbc))) fallar(SQL_HANDLE_ENV, e.env);
    SQLSetConnectAttr(e.dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    SQLWCHAR salida[1024];
    SQLSMALLINT largo = 0;
    // SQL_DRIVER_NOPROMPT makes an incomplete connection text fail rather than open a driver
    // dialog.
    const SQLRETURN rc = SQLDriverConnectW(e.dbc, nullptr, const_cast<SQLWCHAR*>(w(textoOdbc)), SQL_NTS, salida,
                                           SQLSMALLINT(std::size(salida)), &largo, SQL_DRIVER_NOPROMPT);
    if (!ok(rc)) fallar(SQL_HANDLE_DBC, e.dbc);
    e.conectado = true;
}

BackendOdbc::~BackendOdbc() = default;

void BackendOdbc::fallar(short tipoHandle, void* handle) {
    bool linkPerdido = false;
    auto entradas = diagnosticos(tipoHandle, handle, motor_, &linkPerdido);
    // When no record mentions a lost link, the driver's SQL_ATTR_CONNECTION_DEAD attribute is
    // asked as a second check.
    if (!linkPerdido && enlace_->conectado) {
        SQLUINTEGER muerta = SQL_CD_FALSE;
        if (ok(SQLGetConnectAttr(enlace_->dbc, SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr)) && muerta == SQL_CD_TRUE)
            linkPerdido = true;
    }
    if (linkPerdido) {
        // perdido_ is never cleared, so vivo() returns false from now on. Every entry then becomes
        // a general failure, which callers treat as a reason to reconnect.
        perdido_ = true;
        for (auto& en : entradas) en.numero = num::FalloGeneral;
    } else if (tipoHandle == SQL_HANDLE_STMT) {
        // A statement that failed on a live link is a command error (bad data, deadlock, time-out),
        // never a reason to reconnect.
        for (auto& en : entradas)
            if (en.numero == num::FalloGeneral) en.numero = num::ErrorComando;
    }
    // lanzar stores the entries as errores() and throws the first one.
    lanzar(std::move(entradas));
}

bool BackendOdbc::enBloques() {
    EnlaceOdbc& e = *enlace_;
    // The driver is asked only once, and the answer is cached in the shared link; a failed query
    // counts as no extensions.
    if (e.extensiones < 0) {
        SQLUINTEGER ext = 0;
        e.extensiones = ok(SQLGetInfo(e.dbc, SQL_GETDATA_EXTENSIONS, &ext, sizeof ext, nullptr)) ? int(ext) : 0;
    }
    // All four are required: SQLGetData on any column, in any order, within rowsets larger than
    // one row, and with bound columns present.
    const int todas = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND;
    return (e.extensiones & todas) == todas;
}

bool BackendOdbc::vivo() {
    if (perdido_ || !enlace_->conectado) return false;
    SQLUINTEGER muerta = SQL_CD_FALSE;
    // A failed query of the attribute counts as alive.
    if (ok(SQLGetConnectAttr(enlace_->dbc, SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr)) && muerta == SQL_CD_TRUE)
        return false;
    return true;
}

std::unique_ptr<Cursor> BackendOdbc::ejecutar(const QString& sql, const QVariantList& parametros, long* rowsAffected) {
    errores_.clear();
    if (rowsAffected) *rowsAffected = 0;
    SQLHSTMT raw = SQL_NULL_HSTMT;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, enlace_->dbc, &raw))) fallar(SQL_HANDLE_DBC, enlace_->dbc);
    Stmt s(raw);
    // A time-out of 0 or less leaves the driver's default.
    if (tiempoEspera_ > 0)
        SQLSetStmtAttr(raw, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(tiempoEspera_)), 0);

    // The vector is sized once and never resized, so the addresses handed to SQLBindParameter stay
    // valid until the statement has run.
    std::vector<Parametro> buf(size_t(parametros.size()));
    for (qsizetype i = 0; i < parametros.size(); ++i) {
        const QVariant& v = parametros[i];
        Parametro& p = buf[size_t(i)];
        const SQLUSMALLINT n = SQLUSMALLINT(i + 1);
        SQLRETURN rc;
        // Invalid and null values are both sent as a NULL wide text of length 1.
        if (!v.isValid() || v.isNull()) {
            p.indicador = SQL_NULL_DATA;
            rc = SQLBindParameter(raw, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0, &p.indicador);
        } else if (v.typeId() == QMetaType::Bool) {
            p.entero = v.toBool() ? 1 : 0;
            // Booleans go to the server as the integers 0 and 1.
            rc = SQLBindParameter(raw, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_INTEGER, 0, 0, &p.entero, 0, nullptr);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
                   v.typeId() == QMetaType::Long || v.typeId() == QMetaType::Short) {
            p.entero = v.toLongLong();
            rc = SQLBindParameter(raw, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &p.entero, 0, nullptr);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            p.real = v.toDouble();
            rc = SQLBindParameter(raw, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &p.real, 0, nullptr);
        } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
            // A date becomes midnight of that day. Precision 19 sends no fractional seconds, and
            // the fraction field stays 0 because the struct is zero-initialized.
            const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            p.fecha.year = SQLSMALLINT(dt.date().year());
            p.fecha.month = SQLUSMALLINT(dt.date().month());
            p.fecha.day = SQLUSMALLINT(dt.date().day());
            p.fecha.hour = SQLUSMALLINT(dt.time().hour());
            p.fecha.minute = SQLUSMALLINT(dt.time().minute());
            p.fecha.second = SQLUSMALLINT(dt.time().second());
            rc = SQLBindParameter(raw, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &p.fecha,
                                  sizeof p.fecha, nullptr);
        } else {
            // Every other type, unsigned 64-bit integers included, is sent as wide text. The
            // column size is at least 1, so an empty string binds; the indicator is the length in
            // bytes.
            p.texto = v.toString().toStdU16String();
            p.indicador = SQLLEN(p.texto.size() * 2);
            rc = SQLBindParameter(raw, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                  std::max<SQLULEN>(1, p.texto.size()), 0, p.texto.data(), p.indicador, &p.indicador);
        }
        if (!ok(rc)) fallar(SQL_HANDLE_STMT, raw);
    }

    SQLRETURN rc = SQLExecDirectW(raw, const_cast<SQLWCHAR*>(w(sql)), SQL_NTS);
    // SQL_NO_DATA, as from a statement that touched no rows, is accepted rather than treated as a
    // failure.
    if (rc != SQL_NO_DATA && !ok(rc)) fallar(SQL_HANDLE_STMT, raw);
    long cuenta = 0;
    // A batch may bring several results: counts add up, the first row set is handed back.
    for (;;) {
        // For "insert; insert; select" with 2 and 3 rows affected, the loop adds up 5 and returns
        // a cursor on the select, which now owns the statement handle. Counts of 0 or -1 (unknown)
        // are not added.
        if (rc != SQL_NO_DATA) {
            SQLSMALLINT columnas = 0;
            SQLNumResultCols(raw, &columnas);
            if (columnas > 0) {
                if (rowsAffected) *rowsAffected = cuenta;
                return std::make_unique<CursorOdbc>(*this, std::move(s), columnas, enBloques());
            }
            SQLLEN filas = 0;
            if (ok(SQLRowCount(raw, &filas)) && filas > 0) cuenta += long(filas);
        }
        rc = SQLMoreResults(raw);
        if (rc == SQL_NO_DATA) break;
        if (!ok(rc)) fallar(SQL_HANDLE_STMT, raw);
    }
    if (rowsAffected) *rowsAffected = cuenta;
    return nullptr;
}

void BackendOdbc::comenzar() {
    errores_.clear();
    // Turning autocommit off opens a manual transaction, which lasts until confirmar or revertir.
    if (!ok(SQLSetConnectAttr(enlace_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        fallar(SQL_HANDLE_DBC, enlace_->dbc);
    enlace_->autocommit = false;
}

void BackendOdbc::confirmar() {
    errores_.clear();
    // Outside a manual transaction there is nothing to commit.
    if (enlace_->autocommit) return;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, enlace_->dbc, SQL_COMMIT);
    std::vector<ErrorEntrada> fallo;
    // Diagnostics are read before autocommit is switched back on, because the next call on the
    // connection handle replaces its diagnostic records; passing perdido_ marks the link as lost
    // when a record reports it.
    if (!ok(rc)) fallo = diagnosticos(SQL_HANDLE_DBC, enlace_->dbc, motor_, &perdido_);
    SQLSetConnectAttr(enlace_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    // Autocommit is restored whether or not the commit succeeded, and only then is the failure
    // thrown.
    enlace_->autocommit = true;
    if (!ok(rc)) lanzar(std::move(fallo));
}

void BackendOdbc::revertir() {
    errores_.clear();
    if (enlace_->autocommit) return;
    // Failures of the rollback and of restoring autocommit are not reported; autocommit is marked
    // on regardless.
    SQLEndTran(SQL_HANDLE_DBC, enlace_->dbc, SQL_ROLLBACK);
    SQLSetConnectAttr(enlace_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    enlace_->autocommit = true;
}

void BackendOdbc::setCatalogo(const QString& nombre) {
    errores_.clear();
    // Switches the connection's current database.
    if (!ok(SQLSetConnectAttrW(enlace_->dbc, SQL_ATTR_CURRENT_CATALOG, const_cast<SQLWCHAR*>(w(nombre)), SQL_NTS)))
        fallar(SQL_HANDLE_DBC, enlace_->dbc);
}

void BackendOdbc::setAislamiento(int nivelAdo) {
    SQLULEN nivel = 0;
    // ADO isolation codes map to ODBC levels; any other value leaves the level unchanged, and a
    // refused setting is ignored.
    switch (nivelAdo) {
        case 256: nivel = SQL_TXN_READ_UNCOMMITTED; break;
        case 4096: nivel = SQL_TXN_READ_COMMITTED; break;
        case 65536: nivel = SQL_TXN_REPEATABLE_READ; break;
        case 1048576: nivel = SQL_TXN_SERIALIZABLE; break;
        default: return;
    }
    SQLSetConnectAttr(enlace_->dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(nivel), 0);
}

QStringList BackendOdbc::tablas() {
    errores_.clear();
    SQLHSTMT raw = SQL_NULL_HSTMT;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, enlace_->dbc, &raw))) fallar(SQL_HANDLE_DBC, enlace_->dbc);
    Stmt s(raw);
    const QString tipos = QStringLiteral("TABLE,VIEW");
    if (!ok(SQLTablesW(raw, nullptr, 0, nullptr, 0, nullptr, 0, const_cast<SQLWCHAR*>(w(tipos)), SQL_NTS)))
        fallar(SQL_HANDLE_STMT, raw);
    // SQLTables returns five columns, the third being TABLE_NAME; the cursor reads them one value
    // at a time.
    CursorOdbc c(*this, std::move(s), 5);
    QStringList r;
    while (c.siguiente()) r << c.valor(2).toString();
    return r;
}

QStringList BackendOdbc::columnas(const QString& tabla) {
    errores_.clear();
    SQLHSTMT raw = SQL_NULL_HSTMT;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, enlace_->dbc, &raw))) fallar(SQL_HANDLE_DBC, enlace_->dbc);
    Stmt s(raw);
    // PostgreSQL keeps unquoted names in lower case.
    const QString nombre = motor_ == Motor::PostgreSql ? tabla.trimmed().toLower() : tabla.trimmed();
    // Only the table name is given, so matching tables in any catalog or schema contribute their
    // columns.
    if (!ok(SQLColumnsW(raw, nullptr, 0, nullptr, 0, const_cast<SQLWCHAR*>(w(nombre)), SQL_NTS, nullptr, 0)))
        fallar(SQL_HANDLE_STMT, raw);
    SQLSMALLINT n = 0;
    SQLNumResultCols(raw, &n);
    // The column count comes from the driver; the fourth column is COLUMN_NAME.
    CursorOdbc c(*this, std::move(s), n);
    QStringList r;
    while (c.siguiente()) r << c.valor(3).toString();
    return r;
}

QList<QPair<QString, QString>> BackendOdbc::fuentesDatos() {
    QList<QPair<QString, QString>> r;
    SQLHENV env = SQL_NULL_HENV;
    // Uses its own environment handle, so the list can be read without any connection; if no
    // environment can be allocated, the list is empty.
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return r;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLWCHAR nombre[SQL_MAX_DSN_LENGTH + 1];
    SQLWCHAR driver[512];
    SQLSMALLINT ln = 0, ld = 0;
    SQLUSMALLINT dir = SQL_FETCH_FIRST;
    // The loop runs until the driver reports no more sources or fails; each entry pairs the source
    // name with its driver description.
    while (ok(SQLDataSourcesW(env, dir, nombre, SQLSMALLINT(std::size(nombre)), &ln, driver,
                              SQLSMALLINT(std::size(driver)), &ld))) {
        r.append({q(nombre, std::min<int>(ln, SQL_MAX_DSN_LENGTH)), q(driver, std::min<int>(ld, 511))});
        dir = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return r;
}

}  // namespace rp::db
