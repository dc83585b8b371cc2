// Where the generated rows go: one interface over the SQLite file and the PostgreSQL loader.
#pragma once

#include "Esquema.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rp::demo {

// One value of a generated row. Amounts are kept in hundredths so that both engines receive
// exactly the same decimal text; dates are days since 1970-01-01 plus seconds of the day.
struct Valor {
    enum class Clase { Nulo, Entero, Importe, Texto, Fecha, FechaHora };
    Clase clase = Clase::Nulo;
    int64_t numero = 0;  // integer, hundredths, days
    int segundos = 0;    // FechaHora only
    std::string texto;

    static Valor entero(int64_t n) { return {Clase::Entero, n, 0, {}}; }
    static Valor importe(int64_t centesimos) { return {Clase::Importe, centesimos, 0, {}}; }
    static Valor de(std::string t) { return {Clase::Texto, 0, 0, std::move(t)}; }
    static Valor fecha(int64_t dias) { return {Clase::Fecha, dias, 0, {}}; }
    static Valor fechaHora(int64_t dias, int segundos) { return {Clase::FechaHora, dias, segundos, {}}; }

    // Text as both engines accept it: "123.45", "2024-05-01", "2024-05-01 08:30:00".
    std::string comoTexto() const;
};

using Fila = std::vector<Valor>;

class Destino {
public:
    virtual ~Destino() = default;
    virtual Motor motor() const = 0;
    virtual void ejecutar(const std::string& sql) = 0;
    // Rows of one table, in the table's column order; identity columns included (explicit values).
    virtual void comenzarTabla(const Tabla& t) = 0;
    virtual void fila(const Fila& f) = 0;
    virtual void terminarTabla() = 0;
    // Everything is written and committed; failures throw std::runtime_error.
    virtual void terminar() = 0;
};

}  // namespace rp::demo
