// Writes the demo database into a new SQLite file: one transaction, one prepared insert per table.
#pragma once

#include "Destino.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace rp::demo {

class DestinoSqlite : public Destino {
public:
    // Creates the folder; the file is replaced by terminar(). Throws std::runtime_error on failure.
    explicit DestinoSqlite(const std::string& archivo);
    ~DestinoSqlite() override;
    Motor motor() const override { return Motor::Sqlite; }
    void ejecutar(const std::string& sql) override;
    void comenzarTabla(const Tabla& t) override;
    void fila(const Fila& f) override;
    void terminarTabla() override;
    void terminar() override;

private:
    [[noreturn]] void fallo(const std::string& que);
    void cerrar();
    QString archivo_;
    QString temporal_;
    bool terminado_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    const Tabla* tabla_ = nullptr;
    bool enTransaccion_ = false;
};

}  // namespace rp::demo
