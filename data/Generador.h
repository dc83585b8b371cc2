// The demo data set: masters, configuration, users and replenishment orders, from a fixed seed.
#pragma once

#include "Destino.h"

#include <cstdint>
#include <string>

namespace rp::demo {

struct Opciones {
    int64_t lineas = 100000;
    int articulos = 5000;
    uint64_t semilla = 20240101;
};

struct Resumen {
    int64_t pedidos = 0;
    int64_t lineas = 0;
};

// Small, fast and the same on every platform (splitmix64).
class Azar {
public:
    explicit Azar(uint64_t semilla) : s_(semilla) {}
    uint64_t siguiente();
    int entre(int desde, int hasta);  // both ends included
    bool probabilidad(int porMil);

private:
    uint64_t s_;
};

// Right-aligned, blank-padded code as the suite stores it.
std::string alinear(const std::string& codigo, int ancho);

// Creates the schema and writes every row of the main database; returns what it wrote.
Resumen generarPrincipal(Destino& d, const Opciones& o);
// The statistics database: its configuration table.
void generarEstadisticas(Destino& d);

// Codes of the distribution centres that prepare the orders.
inline constexpr int kCentros[] = {1, 7};
inline constexpr int kUnidades = 20;
inline constexpr const char* kCuentaCentro = "1101";

}  // namespace rp::demo
