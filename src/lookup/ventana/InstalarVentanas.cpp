// Registers the Qt lookup windows as the makers the lookup request uses.
#include "lookup/ventana/InstalarVentanas.h"

#include "lookup/VentanaConsulta.h"
#include "lookup/ventana/Lib_FrmCons3.h"
#include "lookup/ventana/Lib_FrmCons3Tree.h"

namespace rp::lookup::ventana {

void InstalarVentanasConsulta() {
    RegistrarVentanasConsulta({
        [] { return std::make_unique<Lib_FrmCons3>(); },
        [] { return std::make_unique<Lib_FrmCons3Tree>(); },
    });
}

}  // namespace rp::lookup::ventana
