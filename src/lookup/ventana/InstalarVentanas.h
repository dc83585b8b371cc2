// Registers the Qt lookup windows as the makers the lookup request uses.
#pragma once

namespace rp::lookup::ventana {

// Called once at program start (windowed runs only).
void InstalarVentanasConsulta();

}  // namespace rp::lookup::ventana
