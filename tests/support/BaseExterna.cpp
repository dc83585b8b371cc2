// Direct access to SQLite files and ODBC databases, independent of the data layer under test.
#include "BaseExterna.h"

#include "TestEnv.h"
#include "db/ColacionSqlite.h"

#include <QDate>
#include <QDateTime>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <stdexcept>

namespace prueba {

namespace {

// Cuts only trailing U+0020 spaces; tabs and leading spaces stay. "ab  " becomes "ab", and a text
// of spaces alone becomes empty.
QString sinBlancosFinales(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

// The SQLite engine keeps one connection for the object's whole life, and every call to correr
// runs its text on that connection.
class Sqlite : public BaseExterna {
public:
    Sqlite(const QString& archivo, bool crear) {
        sqlite3* raw = nullptr;
        const int flags = SQLITE_OPEN_READWRITE | (crear ? SQLITE_OPEN_CREATE : 0);
        const int rc = sqlite3_open_v2(archivo.toUtf8().constData(), &raw, flags, nullptr);
        // The handle is taken over before the check, so a handle that SQLite returns from a failed
        // open is still closed by db_ when the exception leaves the constructor.
        db_.reset(raw);
        if (rc != SQLITE_OK)
            throw std::runtime_error("cannot open " + archivo.toStdString() + ": " + sqlite3_errmsg(raw));
        // The collation is registered on this connection so that statements using the program's
        // collation can be prepared here.
        rp::db::registrarColacion(raw);
    }

protected:
    // Walks the text one statement at a time. Each prepare consumes one statement and points
    // siguiente at the rest, until the end of the text. The same parameter list is bound to every
    // statement, starting from its first element. A statement with result columns replaces any
    // earlier rows and column names, even when it returns no row, so the last such statement wins.
    Resultado correr(const QString& sql, const QVariantList& parametros) override {
        const QByteArray texto = sql.toUtf8();
        const char* resto = texto.constData();
        const char* fin = resto + texto.size();
        Resultado r;
        // Changes are counted as the growth of the connection's running total over the call. If
        // the total is 10 before, a DELETE of 3 rows and then an INSERT of 1 leave it at 14, so
        // cambios is 4.
        const long antes = long(sqlite3_total_changes(db_.get()));
        while (resto < fin) {
            sqlite3_stmt* raw = nullptr;
            const char* siguiente = nullptr;
            if (sqlite3_prepare_v2(db_.get(), resto, int(fin - resto), &raw, &siguiente) != SQLITE_OK)
                throw error(sql);
            std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> st(raw, &sqlite3_finalize);
            resto = siguiente;
            // A piece holding only blanks or comments prepares to a null statement. It is skipped,
            // and resto has already moved past it.
            if (!raw) continue;
            // Extra parameters are ignored, and missing ones stay unbound, which SQLite treats as
            // NULL.
            for (int i = 0; i < sqlite3_bind_parameter_count(raw) && i < parametros.size(); ++i)
                enlazar(raw, i + 1, parametros[i]);
            std::vector<std::vector<Celda>> filas;
            int rc;
            while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
                std::vector<Celda> f;
                for (int c = 0; c < sqlite3_column_count(raw); ++c) f.push_back(celda(raw, c));
                filas.push_back(std::move(f));
            }
            // Any step result other than SQLITE_DONE aborts the rest of the text; statements that
            // already ran stay applied.
            if (rc != SQLITE_DONE) throw error(sql);
            if (sqlite3_column_count(raw) > 0) {
                r.columnas.clear();
                for (int c = 0; c < sqlite3_column_count(raw); ++c)
                    r.columnas << QString::fromUtf8(sqlite3_column_name(raw, c)).toLower();
                r.filas = std::move(filas);
            }
        }
        r.cambios = long(sqlite3_total_changes(db_.get())) - antes;
        return r;
    }

private:
    // The message is read from the connection, so it must be built right after the failing call.
    // The statement is cut to its first 2000 characters.
    std::runtime_error error(const QString& sql) const {
        return std::runtime_error(std::string(sqlite3_errmsg(db_.get())) + " in " + sql.left(2000).toStdString());
    }

    // Int and LongLong bind as 64-bit integers and Double as real. QDate binds as yyyy-MM-dd text
    // and QDateTime as yyyy-MM-dd HH:mm:ss text, the same forms that celda parses back. Anything
    // else binds as NULL when the variant is null, otherwise as its string form.
    static void enlazar(sqlite3_stmt* st, int i, const QVariant& v) {
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
                sqlite3_bind_int64(st, i, v.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(st, i, v.toDouble());
                break;
            case QMetaType::QDate:
                bindTexto(st, i, v.toDate().toString(Qt::ISODate));
                break;
            case QMetaType::QDateTime:
                bindTexto(st, i, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                break;
            default:
                if (v.isNull())
                    sqlite3_bind_null(st, i);
                else
                    bindTexto(st, i, v.toString());
        }
    }
    static void bindTexto(sqlite3_stmt* st, int i, const QString& t) {
        const QByteArray u = t.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is released when
        // this function returns.
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }

    // Values are typed by their stored kind, not by the column's declaration. The exception is
    // text or blob in a column declared exactly DATE or DATETIME (compared upper case), which
    // becomes a QDate or QDateTime; text that does not match the format gives an invalid one. An
    // integer stored in a DATE column stays qint64.
    static Celda celda(sqlite3_stmt* st, int c) {
        Celda r;
        // The kind first: reading the text may convert the stored value.
        const int tipo = sqlite3_column_type(st, c);
        const QString decl = QString::fromUtf8(sqlite3_column_decltype(st, c)).toUpper();
        switch (tipo) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                r.valor = static_cast<qint64>(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                r.valor = sqlite3_column_double(st, c);
                break;
            default:
                break;
        }
        // Every non-null value also gets its text form, so an integer 5 reads as "5". NULL yields
        // a null pointer, which leaves texto empty and valor null.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        if (t) r.texto = QString::fromUtf8(t);
        if (tipo == SQLITE_TEXT || tipo == SQLITE_BLOB) {
            if (decl == QLatin1String("DATE"))
                r.valor = QDate::fromString(r.texto, Qt::ISODate);
            else if (decl == QLatin1String("DATETIME"))
                r.valor = QDateTime::fromString(r.texto, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                r.valor = r.texto;
        }
        return r;
    }

    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db_{nullptr, &sqlite3_close_v2};
};

// An ODBC handle freed (and a connection closed) by its owner.
struct Manejador {
    SQLSMALLINT tipo;
    SQLHANDLE h = SQL_NULL_HANDLE;
    // The parent must outlive this handle: a statement needs its connection, and a connection
    // needs its environment.
    Manejador(SQLSMALLINT t, SQLHANDLE padre) : tipo(t) { SQLAllocHandle(t, padre, &h); }
    ~Manejador() {
        // A connection handle is disconnected before it is freed, because ODBC does not free a
        // handle that is still connected.
        if (tipo == SQL_HANDLE_DBC) SQLDisconnect(h);
        SQLFreeHandle(tipo, h);
    }
    // Copying is deleted so that no two owners free the same handle.
    Manejador(const Manejador&) = delete;
    Manejador& operator=(const Manejador&) = delete;
};

// The ODBC wide-character calls take non-const pointers. The string must outlive the call that
// receives the pointer.
SQLWCHAR* w(const std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(s.c_str())); }

// Reads diagnostic records from number 1 upward until one does not return SQL_SUCCESS. Only each
// message text is kept, followed by a space; the state and native codes are dropped.
std::string diagnostico(SQLSMALLINT tipo, SQLHANDLE h) {
    QString out;
    SQLWCHAR estado[6], msg[1024];
    SQLINTEGER nativo;
    SQLSMALLINT largo;
    for (SQLSMALLINT i = 1; SQLGetDiagRecW(tipo, h, i, estado, &nativo, msg, 1024, &largo) == SQL_SUCCESS; ++i)
        out += QString::fromUtf16(reinterpret_cast<const char16_t*>(msg)) + u' ';
    return out.toStdString();
}

// The ODBC engine keeps an environment and one connection for the object's life, and uses a fresh
// statement handle for each call.
class Odbc : public BaseExterna {
public:
    explicit Odbc(const QString& cadena) {
        // ODBC 3 behaviour must be declared on the environment before a connection handle is
        // allocated from it, which is why dbc_ is made afterwards, in the body.
        SQLSetEnvAttr(env_.h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        dbc_ = std::make_unique<Manejador>(SQL_HANDLE_DBC, env_.h);
        const std::u16string c = cadena.toStdU16String();
        // With SQL_DRIVER_NOPROMPT, a missing or wrong key fails instead of prompting for it. The
        // failure message is read from the connection handle.
        const SQLRETURN rc = SQLDriverConnectW(dbc_->h, nullptr, w(c), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) throw std::runtime_error("odbc connect: " + diagnostico(SQL_HANDLE_DBC, dbc_->h));
    }

protected:
    // Without parameters the text runs directly. With parameters it is prepared, each value is
    // bound by position, and then it is executed. Afterwards every result of the text is visited:
    // sets with columns replace the rows and names kept so far, and the row counts of the other
    // results are added up.
    Resultado correr(const QString& sql, const QVariantList& parametros) override {
        Manejador st(SQL_HANDLE_STMT, dbc_->h);
        const std::u16string t = sql.toStdU16String();
        // Buffers of the parameters stay alive until the statement has run.
        const auto n = parametros.size();
        // The vectors are sized once and never grow, so the addresses given to SQLBindParameter
        // stay valid through SQLExecute. Each parameter uses only the slot of its own kind.
        std::vector<std::u16string> textos(n);
        std::vector<qint64> enteros(n);
        std::vector<double> reales(n);
        std::vector<SQL_DATE_STRUCT> fechas(n);
        std::vector<SQL_TIMESTAMP_STRUCT> momentos(n);
        std::vector<SQLLEN> largos(n);
        SQLRETURN rc;
        if (n == 0) {
            rc = SQLExecDirectW(st.h, w(t), SQL_NTS);
        } else {
            if (!SQL_SUCCEEDED(SQLPrepareW(st.h, w(t), SQL_NTS))) throw error(st, sql);
            for (qsizetype i = 0; i < n; ++i) {
                const QVariant& v = parametros[i];
                const auto k = static_cast<SQLUSMALLINT>(i + 1);
                switch (v.typeId()) {
                    case QMetaType::Int:
                    case QMetaType::LongLong:
                        enteros[i] = v.toLongLong();
                        rc = SQLBindParameter(st.h, k, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &enteros[i], 0,
                                              nullptr);
                        break;
                    case QMetaType::Double:
                        reales[i] = v.toDouble();
                        rc = SQLBindParameter(st.h, k, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &reales[i], 0,
                                              nullptr);
                        break;
                    case QMetaType::QDate: {
                        const QDate d = v.toDate();
                        fechas[i] = {static_cast<SQLSMALLINT>(d.year()), static_cast<SQLUSMALLINT>(d.month()),
                                     static_cast<SQLUSMALLINT>(d.day())};
                        // Column size 10 fits the yyyy-MM-dd form.
                        rc = SQLBindParameter(st.h, k, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0,
                                              &fechas[i], 0, nullptr);
                        break;
                    }
                    case QMetaType::QDateTime: {
                        const QDateTime m = v.toDateTime();
                        // With fraction 0, column size 19 and 0 decimals, timestamps travel in
                        // whole seconds and any milliseconds are dropped.
                        momentos[i] = {static_cast<SQLSMALLINT>(m.date().year()),
                                       static_cast<SQLUSMALLINT>(m.date().month()),
                                       static_cast<SQLUSMALLINT>(m.date().day()),
                                       static_cast<SQLUSMALLINT>(m.time().hour()),
                                       static_cast<SQLUSMALLINT>(m.time().minute()),
                                       static_cast<SQLUSMALLINT>(m.time().second()),
                                       0};
                        rc = SQLBindParameter(st.h, k, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                                              &momentos[i], 0, nullptr);
                        break;
                    }
                    default:
                        textos[i] = v.toString().toStdU16String();
                        // The length is in bytes, not characters: "abc" is 3 UTF-16 units, so 6
                        // bytes. A null variant sends SQL_NULL_DATA instead.
                        largos[i] = v.isNull() ? SQL_NULL_DATA : static_cast<SQLLEN>(textos[i].size() * sizeof(char16_t));
                        // The column size is the length in UTF-16 units, raised to 1 so that an
                        // empty text still declares a valid size.
                        rc = SQLBindParameter(st.h, k, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                              std::max<SQLULEN>(1, textos[i].size()), 0,
                                              const_cast<char16_t*>(textos[i].c_str()), largos[i], &largos[i]);
                }
                if (!SQL_SUCCEEDED(rc)) throw error(st, sql);
            }
            rc = SQLExecute(st.h);
        }
        // SQL_NO_DATA is accepted because, under ODBC 3, an UPDATE or DELETE that touches no row
        // reports it.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) throw error(st, sql);
        Resultado r;
        // Each pass handles one result. SQLMoreResults moves to the next and returns SQL_NO_DATA
        // after the last one, which ends the loop.
        do {
            SQLSMALLINT columnas = 0;
            SQLNumResultCols(st.h, &columnas);
            if (columnas > 0) {
                r.columnas.clear();
                std::vector<SQLSMALLINT> tipos;
                for (SQLUSMALLINT c = 1; c <= columnas; ++c) {
                    SQLWCHAR nombre[256];
                    SQLSMALLINT largo = 0, tipo = 0, dec = 0, nul = 0;
                    SQLULEN tam = 0;
                    SQLDescribeColW(st.h, c, nombre, 256, &largo, &tipo, &tam, &dec, &nul);
                    // largo is the name's length in characters, so no terminator is needed.
                    r.columnas << QString::fromUtf16(reinterpret_cast<const char16_t*>(nombre), largo).toLower();
                    tipos.push_back(tipo);
                }
                r.filas.clear();
                while (SQL_SUCCEEDED(SQLFetch(st.h))) {
                    std::vector<Celda> f;
                    // The column kinds read once from SQLDescribeColW decide how each cell's text
                    // is typed.
                    for (SQLUSMALLINT c = 1; c <= columnas; ++c) f.push_back(celda(st.h, c, tipos[c - 1]));
                    r.filas.push_back(std::move(f));
                }
            } else {
                SQLLEN cambios = 0;
                SQLRowCount(st.h, &cambios);
                // Counts below zero, which drivers give when the count is unknown, are not added.
                if (cambios > 0) r.cambios += long(cambios);
            }
            rc = SQLMoreResults(st.h);
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) throw error(st, sql);
        } while (SQL_SUCCEEDED(rc));
        return r;
    }

private:
    // Reads the diagnostics of the statement handle, so it must be called before that handle is
    // freed.
    static std::runtime_error error(const Manejador& st, const QString& sql) {
        return std::runtime_error(diagnostico(SQL_HANDLE_STMT, st.h) + " in " + sql.left(2000).toStdString());
    }

    // The value as wide text, read in pieces so that long texts arrive whole, then typed by its column.
    static Celda celda(SQLHSTMT st, SQLUSMALLINT c, SQLSMALLINT tipo) {
        Celda r;
        QString t;
        bool nulo = false;
        for (;;) {
            char16_t buf[4096];
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(st, c, SQL_C_WCHAR, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc)) break;
            if (ind == SQL_NULL_DATA) {
                nulo = true;
                break;
            }
            // One unit is kept back for the terminating null the driver writes, so at most 4095
            // units arrive per call. For a 5000-unit text, the first call reports 10000 bytes,
            // more than fits, so 4095 units are taken with SQL_SUCCESS_WITH_INFO. The second call
            // reports 1810 bytes (905 units) with SQL_SUCCESS, and the loop ends.
            const qsizetype cabe = qsizetype(sizeof buf / sizeof(char16_t)) - 1;
            const qsizetype largo = (ind == SQL_NO_TOTAL || ind / qsizetype(sizeof(char16_t)) > cabe)
                                        ? cabe
                                        : qsizetype(ind / qsizetype(sizeof(char16_t)));
            t += QString::fromUtf16(buf, largo);
            if (rc != SQL_SUCCESS_WITH_INFO) break;
        }
        // A NULL cell returns with a null valor and an empty texto, as in the SQLite reader.
        if (nulo) return r;
        r.texto = t;
        switch (tipo) {
            case SQL_TYPE_DATE:
                r.valor = QDate::fromString(t, Qt::ISODate);
                break;
            case SQL_TYPE_TIMESTAMP:
                // Only the first 19 characters are parsed, so fractional seconds are dropped.
                r.valor = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                break;
            case SQL_INTEGER:
            case SQL_BIGINT:
            case SQL_SMALLINT:
            case SQL_TINYINT:
                // Text that does not parse gives 0, both here and for the real kinds below.
                r.valor = t.toLongLong();
                break;
            case SQL_NUMERIC:
            case SQL_DECIMAL:
            case SQL_DOUBLE:
            case SQL_FLOAT:
            case SQL_REAL:
                r.valor = t.toDouble();
                break;
            default:
                r.valor = t;
        }
        return r;
    }

    // Declared before dbc_, so it is destroyed after it: the connection is closed and freed before
    // its environment.
    Manejador env_{SQL_HANDLE_ENV, SQL_NULL_HANDLE};
    std::unique_ptr<Manejador> dbc_;
};

}  // namespace

std::unique_ptr<BaseExterna> BaseExterna::sqlite(const QString& archivo, bool crear) {
    return std::make_unique<Sqlite>(archivo, crear);
}

std::unique_ptr<BaseExterna> BaseExterna::odbc(const QString& cadena) { return std::make_unique<Odbc>(cadena); }

// Throws when the run has no server; otherwise it connects through the server's ODBC text for the
// named database.
std::unique_ptr<BaseExterna> BaseExterna::postgres(const QString& base) {
    const auto s = testenv::pgServer();
    if (!s) throw std::runtime_error("no PostgreSQL server for this run");
    return odbc(s->odbc(base));
}

void BaseExterna::ejecutar(const QStringList& sqls) {
    // Each text runs on its own, in order. The first failure throws, and the texts before it stay
    // applied.
    for (const QString& s : sqls) correr(s, {});
}

FilasTexto BaseExterna::filas(const QString& sql, const QVariantList& parametros) {
    FilasTexto out;
    // Only the text form of each cell is kept, with NULL as empty.
    for (const auto& f : correr(sql, parametros).filas) {
        QStringList l;
        for (const Celda& c : f) l << c.texto;
        out.push_back(l);
    }
    return out;
}

FilasValores BaseExterna::valores(const QString& sql, const QVariantList& parametros) {
    const Resultado r = correr(sql, parametros);
    FilasValores out;
    for (const auto& f : r.filas) {
        FilaValores m;
        // Keys are the lower-case column names. If two columns share a name, only the later value
        // is kept, because insert replaces.
        for (qsizetype c = 0; c < r.columnas.size(); ++c) m.insert(r.columnas[c], f[size_t(c)].valor);
        out.push_back(m);
    }
    return out;
}

QString BaseExterna::uno(const QString& sql, const QVariantList& parametros) {
    const FilasTexto f = filas(sql, parametros);
    // Empty when there is no row, when the first row has no column, and when the first value is
    // NULL.
    return f.empty() || f.front().isEmpty() ? QString() : f.front().front();
}

// A row of "ab  " and "3" followed by a row of "c" and "" gives "ab|3\nc|". cambios is filled even
// when no row comes back.
QString BaseExterna::texto(const QString& sql, long* cambios) {
    const Resultado r = correr(sql, {});
    QStringList lineas;
    for (const auto& f : r.filas) {
        QStringList v;
        for (const Celda& c : f) v << sinBlancosFinales(c.texto);
        lineas << v.join(u'|');
    }
    if (cambios) *cambios = r.cambios;
    return lineas.join(u'\n');
}

QString normalizar(const QString& valor) {
    bool ok = false;
    const double d = valor.toDouble(&ok);
    // Text that is not a number, is empty, or has blanks around it is returned unchanged.
    if (!ok || valor.trimmed() != valor || valor.isEmpty()) return valor;
    // A whole value loses its decimals, so "15.0" and "15" both give "15", while "2.5" gives
    // "2.50".
    if (d == static_cast<double>(static_cast<long long>(d))) return QString::number(static_cast<long long>(d));
    return QString::number(d, 'f', 2);
}

FilasTexto normalizar(FilasTexto filas) {
    for (auto& f : filas)
        for (auto& v : f) v = normalizar(v);
    return filas;
}

}  // namespace prueba
