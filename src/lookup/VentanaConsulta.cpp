// The registered makers of the lookup windows.
#include "lookup/VentanaConsulta.h"

namespace rp::lookup {

namespace {
// A function-local static, so every registration and creation call shares one registry, built on
// its first use rather than at static initialization.
FabricaVentanasConsulta& fabricaActual() {
    static FabricaVentanasConsulta fabrica;
    return fabrica;
}
}  // namespace

void RegistrarVentanasConsulta(FabricaVentanasConsulta fabrica) { fabricaActual() = std::move(fabrica); }

std::unique_ptr<VentanaLista> CrearVentanaLista() {
    const auto& f = fabricaActual().lista;
    // An empty maker yields nullptr, the signal for a run without a screen.
    return f ? f() : nullptr;
}

std::unique_ptr<VentanaArbol> CrearVentanaArbol() {
    const auto& f = fabricaActual().arbol;
    return f ? f() : nullptr;
}

}  // namespace rp::lookup
