// A database reached directly, outside the code under test: a SQLite file through the sqlite3 API
// (with the program's text collation registered) or a server through unixODBC. Tests use it to
// prepare data and to compute the figures the program must give.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace prueba {

using FilasTexto = std::vector<QStringList>;
using FilaValores = QVariantMap;  // column name in lower case -> value
using FilasValores = std::vector<FilaValores>;

class BaseExterna {
public:
    // Opens an existing SQLite file (or creates it when `crear`); throws std::runtime_error.
    static std::unique_ptr<BaseExterna> sqlite(const QString& archivo, bool crear = true);
    // Connects with an ODBC connection text; throws std::runtime_error with the driver's message.
    static std::unique_ptr<BaseExterna> odbc(const QString& cadena);
    // A database of the run's PostgreSQL server (testenv::pgServer(), which must be present).
    static std::unique_ptr<BaseExterna> postgres(const QString& base);

    virtual ~BaseExterna() = default;

    // Runs a text of one or more statements (no parameters); results are dropped.
    // Every failure throws std::runtime_error with the engine's message and the statement.
    void ejecutar(const QString& sql) { correr(sql, {}); }
    void ejecutar(const QStringList& sqls);

    // The rows of the last statement that gave rows, every value as the engine writes it as text
    // (null as empty). "?" parameters are bound in order (qint64, double, QDate, QDateTime, text).
    FilasTexto filas(const QString& sql, const QVariantList& parametros = {});
    // The same rows with their values typed as the report's cursors give them: null, QString,
    // qint64, double, QDate, QDateTime.
    FilasValores valores(const QString& sql, const QVariantList& parametros = {});
    // The first value of the first row as text (empty when there is no row).
    QString uno(const QString& sql, const QVariantList& parametros = {});
    // One line per row, values joined by "|" with their trailing blanks cut; `cambios` gets the
    // count of rows the statements changed.
    QString texto(const QString& sql, long* cambios = nullptr);

protected:
    struct Celda {
        QVariant valor;  // typed, null for SQL NULL
        QString texto;   // as the engine writes it
    };
    struct Resultado {
        QStringList columnas;  // lower case
        std::vector<std::vector<Celda>> filas;
        long cambios = 0;
    };
    // Runs the statements; the rows are those of the last statement that gave rows.
    virtual Resultado correr(const QString& sql, const QVariantList& parametros) = 0;
};

// A value written the same way whichever engine produced it: whole numbers without decimals,
// other numbers with two ("15", "2.50"); everything else unchanged.
QString normalizar(const QString& valor);
FilasTexto normalizar(FilasTexto filas);

}  // namespace prueba
