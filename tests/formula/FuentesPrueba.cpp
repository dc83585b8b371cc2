// SQLite and ODBC access for the translation tests; nothing of the data layer under test is used.
#include "FuentesPrueba.h"

#include "db/ColacionSqlite.h"

#include <QDateTime>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <stdexcept>

namespace prueba {

namespace {

// SQLite source: opens a file, registers the collation, and turns every failure into
// std::runtime_error.
class Sqlite : public Fuente {
public:
    explicit Sqlite(const QString& archivo) {
        if (sqlite3_open(archivo.toUtf8().constData(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite open");
        // Registered right after opening, so any later statement that names the collation can be
        // prepared.
        rp::db::registrarColacion(db_);
    }
    ~Sqlite() override { sqlite3_close(db_); }

    // sqlite3_exec runs every statement in the text, with no parameters. The error text is copied
    // into m before sqlite3_free releases it.
    void ejecutar(const QString& sql) override {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string m = err ? err : "sqlite";
            sqlite3_free(err);
            throw std::runtime_error(m);
        }
    }

    // Prepares the statement, binds the parameters, steps through every row, then converts each
    // value by its storage class and declared type.
    std::vector<Fila> consultar(const QString& sql, const QVariantList& parametros) override {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql.toStdString());
        // Finalizes the statement on every way out of this method, including the throws below.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guarda(st, sqlite3_finalize);
        for (int i = 0; i < parametros.size(); ++i) {
            const QVariant& v = parametros[i];
            // Only LongLong and Double are bound as numbers; any other type, a plain int included,
            // goes through the text branch.
            switch (v.typeId()) {
            case QMetaType::LongLong: sqlite3_bind_int64(st, i + 1, v.toLongLong()); break;
            case QMetaType::Double: sqlite3_bind_double(st, i + 1, v.toDouble()); break;
            default: {
                const QByteArray t = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because t is destroyed at the end
                // of this block.
                sqlite3_bind_text(st, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        std::vector<Fila> filas;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Fila f;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // Lower-cased to match the Fila convention of lower-case column names.
                const QString nombre = QString::fromUtf8(sqlite3_column_name(st, c)).toLower();
                // Comes from the table's declaration; an expression column has none, so its text
                // stays a QString.
                const QString decl = QString::fromUtf8(sqlite3_column_decltype(st, c)).toUpper();
                QVariant v;
                // The storage class is checked value by value, so one column can yield different
                // types in different rows.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER: v = static_cast<qint64>(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: v = sqlite3_column_double(st, c); break;
                default: {
                    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                    // A text that does not parse gives an invalid QDate or QDateTime, not an
                    // error.
                    if (decl == "DATE") v = QDate::fromString(t, Qt::ISODate);
                    else if (decl == "DATETIME") v = QDateTime::fromString(t, "yyyy-MM-dd HH:mm:ss");
                    else v = t;
                }
                }
                f.insert(nombre, v);
            }
            filas.push_back(f);
        }
        // Anything other than SQLITE_DONE means a step failed partway, and the rows gathered so
        // far are discarded.
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        return filas;
    }

private:
    sqlite3* db_ = nullptr;
};

// ODBC source holding one environment handle and one connection handle for its whole lifetime.
class Odbc : public Fuente {
public:
    explicit Odbc(const QString& cadena) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        // ODBC requires the version attribute to be set on the environment before a connection
        // handle is allocated from it.
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        QByteArray c = cadena.toUtf8();
        // SQL_DRIVER_NOPROMPT makes the driver fail instead of asking for missing connection
        // details.
        const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(c.data()), SQL_NTS, nullptr, 0,
                                              nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) throw std::runtime_error("odbc connect: " + diagnostico(SQL_HANDLE_DBC, dbc_));
    }
    // Frees in the reverse order of creation: connection, then environment.
    ~Odbc() override {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    // Goes through consultar with no parameters and drops any rows.
    void ejecutar(const QString& sql) override { consultar(sql, {}); }

    std::vector<Fila> consultar(const QString& sql, const QVariantList& parametros) override {
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
        // Frees the statement handle on every way out, including throws.
        std::unique_ptr<void, void (*)(void*)> guarda(st, [](void* h) { SQLFreeHandle(SQL_HANDLE_STMT, h); });
        // Kept in a named variable so the pointer passed to SQLPrepareW remains valid.
        const std::u16string texto = sql.toStdU16String();
        if (!SQL_SUCCEEDED(SQLPrepareW(st, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(texto.c_str())), SQL_NTS)))
            throw std::runtime_error(diagnostico(SQL_HANDLE_STMT, st) + " in " + sql.toStdString());
        // Buffers stay alive until the statement has run.
        std::vector<std::u16string> textos(parametros.size());
        // Sized once and never resized, so the element addresses handed to SQLBindParameter stay
        // valid until SQLExecute reads them.
        std::vector<qint64> enteros(parametros.size());
        std::vector<double> reales(parametros.size());
        std::vector<SQL_DATE_STRUCT> fechas(parametros.size());
        std::vector<SQL_TIMESTAMP_STRUCT> momentos(parametros.size());
        std::vector<SQLLEN> largos(parametros.size());
        for (int i = 0; i < parametros.size(); ++i) {
            const QVariant& v = parametros[i];
            // ODBC parameter numbers start at 1.
            const SQLUSMALLINT n = static_cast<SQLUSMALLINT>(i + 1);
            SQLRETURN rc;
            switch (v.typeId()) {
            case QMetaType::LongLong:
                enteros[i] = v.toLongLong();
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &enteros[i], 0, nullptr);
                break;
            case QMetaType::Double:
                reales[i] = v.toDouble();
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &reales[i], 0, nullptr);
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                fechas[i] = {static_cast<SQLSMALLINT>(d.year()), static_cast<SQLUSMALLINT>(d.month()),
                             static_cast<SQLUSMALLINT>(d.day())};
                // 10 is the length of "yyyy-mm-dd".
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &fechas[i], 0, nullptr);
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime t = v.toDateTime();
                momentos[i] = {static_cast<SQLSMALLINT>(t.date().year()), static_cast<SQLUSMALLINT>(t.date().month()),
                               static_cast<SQLUSMALLINT>(t.date().day()), static_cast<SQLUSMALLINT>(t.time().hour()),
                               static_cast<SQLUSMALLINT>(t.time().minute()), static_cast<SQLUSMALLINT>(t.time().second()), 0};
                // 19 is the length of "yyyy-mm-dd hh:mm:ss"; the fraction field is zero.
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                                      &momentos[i], 0, nullptr);
                break;
            }
            default:
                textos[i] = v.toString().toStdU16String();
                // The length is in bytes: "abc" gives 3 units and 6 bytes. largos also serves as
                // the length indicator.
                largos[i] = static_cast<SQLLEN>(textos[i].size() * sizeof(char16_t));
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                      std::max<SQLULEN>(1, textos[i].size()), 0,
                                      const_cast<char16_t*>(textos[i].c_str()), largos[i], &largos[i]);
            }
            if (!SQL_SUCCEEDED(rc)) throw std::runtime_error("bind: " + diagnostico(SQL_HANDLE_STMT, st));
        }
        const SQLRETURN rc = SQLExecute(st);
        // SQL_NO_DATA is accepted, as from a DELETE or UPDATE that touches no rows.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throw std::runtime_error(diagnostico(SQL_HANDLE_STMT, st) + " in " + sql.toStdString());
        std::vector<Fila> filas;
        SQLSMALLINT columnas = 0;
        SQLNumResultCols(st, &columnas);
        // A statement with no result set returns an empty list.
        if (columnas == 0) return filas;
        std::vector<QString> nombres;
        std::vector<SQLSMALLINT> tipos;
        for (SQLUSMALLINT c = 1; c <= columnas; ++c) {
            SQLWCHAR nombre[256];
            SQLSMALLINT largo = 0, tipo = 0, dec = 0, nul = 0;
            SQLULEN tam = 0;
            SQLDescribeColW(st, c, nombre, 256, &largo, &tipo, &tam, &dec, &nul);
            nombres.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(nombre), largo).toLower());
            tipos.push_back(tipo);
        }
        // Every value is fetched as wide text, then converted according to its column's SQL type.
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            Fila f;
            for (SQLUSMALLINT c = 1; c <= columnas; ++c) {
                char16_t buf[2048];
                SQLLEN ind = 0;
                SQLGetData(st, c, SQL_C_WCHAR, buf, sizeof buf, &ind);
                QVariant v;
                if (ind != SQL_NULL_DATA) {
                    const QString t = QString::fromUtf16(buf, static_cast<qsizetype>(ind / sizeof(char16_t)));
                    switch (tipos[c - 1]) {
                    case SQL_TYPE_DATE: v = QDate::fromString(t, Qt::ISODate); break;
                    // left(19) drops any fractional seconds before parsing.
                    case SQL_TYPE_TIMESTAMP: v = QDateTime::fromString(t.left(19), "yyyy-MM-dd HH:mm:ss"); break;
                    case SQL_INTEGER:
                    case SQL_BIGINT:
                    // Integer types become qint64; NUMERIC and DECIMAL become double, along with
                    // the floating types.
                    case SQL_SMALLINT: v = t.toLongLong(); break;
                    case SQL_NUMERIC:
                    case SQL_DECIMAL:
                    case SQL_DOUBLE:
                    case SQL_FLOAT:
                    case SQL_REAL: v = t.toDouble(); break;
                    default: v = t;
                    }
                }
                f.insert(nombres[c - 1], v);
            }
            filas.push_back(f);
        }
        return filas;
    }

private:
    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;

    // Joins the state and message of every diagnostic record, stopping at the first index that is
    // not SQL_SUCCESS.
    static std::string diagnostico(SQLSMALLINT tipo, SQLHANDLE h) {
        std::string r;
        SQLCHAR estado[6], mensaje[1024];
        SQLINTEGER nativo;
        SQLSMALLINT largo;
        for (SQLSMALLINT i = 1; SQLGetDiagRec(tipo, h, i, estado, &nativo, mensaje, sizeof mensaje, &largo) == SQL_SUCCESS; ++i)
            r += std::string(reinterpret_cast<char*>(estado)) + " " + reinterpret_cast<char*>(mensaje) + "; ";
        return r;
    }
};

}  // namespace

// Factories return the concrete sources through the Fuente interface; the caller owns the object.
std::unique_ptr<Fuente> abrirSqlite(const QString& archivo) { return std::make_unique<Sqlite>(archivo); }
std::unique_ptr<Fuente> abrirOdbc(const QString& cadena) { return std::make_unique<Odbc>(cadena); }

}  // namespace prueba
