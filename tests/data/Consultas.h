// Reading a generated demo database in the tests: SQLite through its C API, PostgreSQL through psql.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

namespace demotest {

using Filas = std::vector<QStringList>;

// A generated database as the tests read it.
class Base {
public:
    virtual ~Base() = default;
    // Throws std::runtime_error with the engine's message.
    virtual Filas consultar(const QString& sql) = 0;
    void ejecutar(const QString& sql) { consultar(sql); }
    // Runs each statement, results ignored; the first failure throws naming the statement.
    virtual void ejecutarVarias(const QStringList& sqls) {
        for (const QString& s : sqls) consultar(s);
    }
};

// A SQLite file opened with the program's collation registered. Numbers come back as text with
// two decimals when they are not whole, so both engines give the same text for the same value.
class BaseSqlite : public Base {
public:
    explicit BaseSqlite(const QString& archivo);
    ~BaseSqlite() override;
    BaseSqlite(const BaseSqlite&) = delete;
    BaseSqlite& operator=(const BaseSqlite&) = delete;
    Filas consultar(const QString& sql) override;

private:
    sqlite3* db_ = nullptr;
};

// A PostgreSQL database of the test server, read through psql.
class BasePostgres : public Base {
public:
    explicit BasePostgres(QString base) : base_(std::move(base)) {}
    Filas consultar(const QString& sql) override;
    void ejecutarVarias(const QStringList& sqls) override;  // one psql for all of them
    // libpq text for the generator.
    QString conexion() const;
    const QString& nombre() const { return base_; }

private:
    QString base_;
};

// The same value printed the same way whichever engine produced it ("15", "2.50", "DEMO").
QString normalizar(const QString& valor);

}  // namespace demotest
