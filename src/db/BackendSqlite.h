// The embedded engine: SQLite files through the native API.
#pragma once

#include "db/Backend.h"

#include <memory>

struct sqlite3;

namespace rp::db {

class BackendSqlite : public Backend {
public:
    // Opens an existing database file; a missing file fails (nothing is created).
    // Throws ErrorSistema with the entry left in errores().
    explicit BackendSqlite(const QString& archivo);
    ~BackendSqlite() override;

    Motor motor() const override { return Motor::Sqlite; }
    std::unique_ptr<Cursor> ejecutar(const QString& sql, const QVariantList& parametros = {},
                                     long* rowsAffected = nullptr) override;
    void comenzar() override;
    void confirmar() override;
    void revertir() override;
    void setTiempoEspera(int segundos) override;
    QStringList tablas() override;
    QStringList columnas(const QString& tabla) override;
    std::vector<ErrorEntrada>& errores() override { return errores_; }
    bool vivo() override { return true; }

private:
    std::shared_ptr<sqlite3> db_;
    std::vector<ErrorEntrada> errores_;
    [[noreturn]] void fallar(int codigo);
    friend class CursorSqlite;
};

// The entry of the error list for a SQLite result code (numbers mapped as Errores.h says).
ErrorEntrada entradaSqlite(int codigoExtendido, const QString& mensaje);

}  // namespace rp::db
