// Database servers reached through ODBC (unixODBC): SQL Server, Oracle, PostgreSQL.
#pragma once

#include "db/Backend.h"

#include <memory>

namespace rp::db {

struct EnlaceOdbc;

class BackendOdbc : public Backend {
public:
    // Connects with an ODBC connection text (DRIVER=... or DSN=...). motor says which engine it
    // reaches (the numbers of its failures are mapped accordingly). Throws ErrorSistema.
    BackendOdbc(const QString& textoOdbc, Motor motor);
    ~BackendOdbc() override;

    Motor motor() const override { return motor_; }
    std::unique_ptr<Cursor> ejecutar(const QString& sql, const QVariantList& parametros = {},
                                     long* rowsAffected = nullptr) override;
    void comenzar() override;
    void confirmar() override;
    void revertir() override;
    void setTiempoEspera(int segundos) override { tiempoEspera_ = segundos; }
    QStringList tablas() override;
    QStringList columnas(const QString& tabla) override;
    std::vector<ErrorEntrada>& errores() override { return errores_; }
    bool vivo() override;

    // Sets the current catalog (SQL Server's default database). Throws on failure.
    void setCatalogo(const QString& nombre);
    // Sets the transaction isolation from an ADO isolation level; unsupported levels are ignored.
    void setAislamiento(int nivelAdo);

    // Names of the ODBC data sources defined for this user and system, with their driver descriptions.
    static QList<QPair<QString, QString>> fuentesDatos();

private:
    std::shared_ptr<EnlaceOdbc> enlace_;
    Motor motor_;
    int tiempoEspera_ = 0;
    bool perdido_ = false;
    std::vector<ErrorEntrada> errores_;
    [[noreturn]] void fallar(short tipoHandle, void* handle);
    // Whether the driver lets cursors fetch blocks of bound rows and still read any column whole.
    bool enBloques();
    friend class CursorOdbc;
};

}  // namespace rp::db
