// Engines for the tests: sqlite3 and unixODBC handles, each closed by its owner.
#include "BasesPrueba.h"

#include "db/ColacionSqlite.h"

#include <QStringList>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace prueba {

namespace {

// Builds one output line: values joined by "|", each with trailing spaces cut and leading ones
// kept, so {"ab  ", " c"} gives "ab| c". Only the space character is cut, not tabs.
QString fila(const QStringList& valores) {
    QStringList v;
    for (const QString& s : valores) {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == u' ') --n;
        v << s.left(n);
    }
    return v.join(u'|');
}

class BaseSqlite : public Base {
public:
    explicit BaseSqlite(const QString& archivo) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open(archivo.toUtf8().constData(), &raw);
        // The handle is stored before the check because sqlite3_open can return one even on
        // failure. It must still be closed, and sqlite3_errmsg reads the message from it.
        db_.reset(raw);
        if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(raw));
        // The collation from ColacionSqlite is registered on every opened file before any
        // statement runs.
        rp::db::registrarColacion(raw);
    }
    // Walks the text one statement at a time, using the tail pointer that sqlite3_prepare_v2
    // returns. filas is the growth of sqlite3_total_changes, so it counts changes from every
    // statement: two single-row INSERTs give 2.
    QString ejecutar(const QString& sql, long* filas) override {
        const QByteArray texto = sql.toUtf8();
        const char* resto = texto.constData();
        const char* fin = resto + texto.size();
        QString ultimas;
        const long antes = long(sqlite3_total_changes(db_.get()));
        while (resto < fin) {
            sqlite3_stmt* raw = nullptr;
            const char* siguiente = nullptr;
            // The length is in UTF-8 bytes, the same unit as resto and fin.
            if (sqlite3_prepare_v2(db_.get(), resto, int(fin - resto), &raw, &siguiente) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db_.get()));
            // Owning the statement here finalizes it even when stepping throws.
            std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> s(raw, &sqlite3_finalize);
            resto = siguiente;
            // A tail of only blanks or comments prepares to a null statement. resto has already
            // moved on, so the loop still ends.
            if (!raw) continue;
            QStringList lineas;
            int rc;
            while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
                QStringList v;
                for (int i = 0; i < sqlite3_column_count(raw); ++i)
                    v << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, i)));
                lineas << fila(v);
            }
            if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_.get()));
            // Only statements with result columns replace ultimas. A trailing INSERT therefore
            // keeps the rows of an earlier SELECT, while a SELECT with no rows empties them.
            if (sqlite3_column_count(raw) > 0) ultimas = lineas.join(u'\n');
        }
        if (filas) *filas = long(sqlite3_total_changes(db_.get())) - antes;
        return ultimas;
    }

private:
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db_{nullptr, &sqlite3_close_v2};
};

// Owns one ODBC handle. A connection handle is disconnected before it is freed, and copying is
// barred so each handle is freed once.
struct Manejador {
    SQLSMALLINT tipo;
    SQLHANDLE h = SQL_NULL_HANDLE;
    Manejador(SQLSMALLINT t, SQLHANDLE padre) : tipo(t) { SQLAllocHandle(t, padre, &h); }
    ~Manejador() {
        if (tipo == SQL_HANDLE_DBC) SQLDisconnect(h);
        SQLFreeHandle(tipo, h);
    }
    Manejador(const Manejador&) = delete;
    Manejador& operator=(const Manejador&) = delete;
};

// Passes UTF-16 text as SQLWCHAR, which is 16 bits wide under unixODBC by default. The string must
// outlive the returned pointer.
const SQLWCHAR* w(const std::u16string& s) { return reinterpret_cast<const SQLWCHAR*>(s.c_str()); }

QString diagnostico(SQLSMALLINT tipo, SQLHANDLE h) {
    QString out;
    SQLWCHAR estado[6], msg[1024];
    SQLINTEGER nativo;
    SQLSMALLINT largo;
    // Reads diagnostic records from 1 until one is missing, each message followed by a space. A
    // message is cut at 1024 characters.
    for (SQLSMALLINT i = 1; SQLGetDiagRecW(tipo, h, i, estado, &nativo, msg, 1024, &largo) == SQL_SUCCESS; ++i)
        out += QString::fromUtf16(reinterpret_cast<const char16_t*>(msg)) + u' ';
    return out;
}

class BaseOdbc : public Base {
public:
    explicit BaseOdbc(const QString& cadena) {
        // ODBC requires the version to be set on the environment before a connection handle is
        // allocated from it.
        SQLSetEnvAttr(env_.h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        dbc_ = std::make_unique<Manejador>(SQL_HANDLE_DBC, env_.h);
        const std::u16string c = cadena.toStdU16String();
        // With SQL_DRIVER_NOPROMPT, an incomplete text fails instead of asking for more.
        const SQLRETURN rc = SQLDriverConnectW(dbc_->h, nullptr, const_cast<SQLWCHAR*>(w(c)), SQL_NTS, nullptr, 0,
                                               nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) throw std::runtime_error(diagnostico(SQL_HANDLE_DBC, dbc_->h).toStdString());
    }
    QString ejecutar(const QString& sql, long* filas) override {
        // One statement handle serves each call and is freed on return.
        Manejador st(SQL_HANDLE_STMT, dbc_->h);
        const std::u16string t = sql.toStdU16String();
        SQLRETURN rc = SQLExecDirectW(st.h, const_cast<SQLWCHAR*>(w(t)), SQL_NTS);
        // SQL_NO_DATA, for instance from a statement that touches no rows, is not treated as an
        // error.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throw std::runtime_error(diagnostico(SQL_HANDLE_STMT, st.h).toStdString());
        QString ultimas;
        long cambios = 0;
        do {
            SQLSMALLINT columnas = 0;
            SQLNumResultCols(st.h, &columnas);
            if (columnas > 0) {
                QStringList lineas;
                while (SQL_SUCCEEDED(SQLFetch(st.h))) {
                    QStringList v;
                    for (SQLUSMALLINT i = 1; i <= columnas; ++i) {
                        // 8192 UTF-16 units are offered as 16384 bytes, and longer values come
                        // back cut.
                        std::vector<char16_t> buf(8192);
                        SQLLEN ind = 0;
                        SQLGetData(st.h, i, SQL_C_WCHAR, buf.data(), SQLLEN(buf.size() * 2), &ind);
                        v << (ind == SQL_NULL_DATA ? QString() : QString::fromUtf16(buf.data()));
                    }
                    lineas << fila(v);
                }
                ultimas = lineas.join(u'\n');
            } else {
                SQLLEN n = 0;
                SQLRowCount(st.h, &n);
                // Only positive row counts are added, since a driver reports -1 when it does not
                // know the count.
                if (n > 0) cambios += long(n);
            }
            rc = SQLMoreResults(st.h);
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
                throw std::runtime_error(diagnostico(SQL_HANDLE_STMT, st.h).toStdString());
        } while (SQL_SUCCEEDED(rc));
        if (filas) *filas = cambios;
        return ultimas;
    }

private:
    // env_ is declared before dbc_, so the connection is freed before the environment it came
    // from.
    Manejador env_{SQL_HANDLE_ENV, SQL_NULL_HANDLE};
    std::unique_ptr<Manejador> dbc_;
};

}  // namespace

std::unique_ptr<Base> abrirSqlite(const QString& archivo) { return std::make_unique<BaseSqlite>(archivo); }
std::unique_ptr<Base> abrirOdbc(const QString& cadena) { return std::make_unique<BaseOdbc>(cadena); }

}  // namespace prueba
