// Registers the Qt lookup windows as the makers the lookup request uses.
#include "lookup/ventana/InstalarVentanas.h"

#include "lookup/VentanaConsulta.h"

namespace rp::lookup::ventana {

void InstalarVentanasConsulta() {
    // The windows join here as they are built; until then the request finds no maker.
    RegistrarVentanasConsulta({});
}

}  // namespace rp::lookup::ventana
