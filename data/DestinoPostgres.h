// Loads the demo database into PostgreSQL: statements and COPY streams fed to psql, one transaction.
#pragma once

#include "Destino.h"

#include <QProcess>
#include <string>
#include <utility>
#include <vector>

namespace rp::demo {

// A libpq key=value text, parsed ("host=h port=5432 password='a b'").
class DatosConexion {
public:
    // Throws std::invalid_argument on a malformed text.
    explicit DatosConexion(const std::string& texto);
    std::string valor(const std::string& clave) const;
    void fijar(const std::string& clave, const std::string& valor);
    // The text for psql without the password, which travels in the environment instead.
    std::string sinClave() const;

private:
    std::vector<std::pair<std::string, std::string>> pares_;
};

// Creates database `nombre` (exactly that name) when the server has none of that name.
void crearBasePostgres(const DatosConexion& conexion, const std::string& nombre);

class DestinoPostgres : public Destino {
public:
    explicit DestinoPostgres(const DatosConexion& conexion);
    ~DestinoPostgres() override;
    Motor motor() const override { return Motor::Postgres; }
    void ejecutar(const std::string& sql) override;
    void comenzarTabla(const Tabla& t) override;
    void fila(const Fila& f) override;
    void terminarTabla() override;
    void terminar() override;

private:
    void enviar(bool todo);
    [[noreturn]] void fallo();
    QProcess psql_;
    std::string buffer_;
};

}  // namespace rp::demo
