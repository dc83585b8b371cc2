// The program's windowed run: the report engine with its preview and the report window.
#pragma once

class QApplication;

namespace rp::report {

// After the start-up sequence (and with the Qt operator installed): shows the report window over
// the program's engine and runs the event loop until the window closes; returns the exit code.
// salirAlMostrar ends the program as soon as the window is on screen (start-up timing).
int EjecutarVentana(QApplication& app, bool salirAlMostrar = false);

// The command-line flag that asks for salirAlMostrar.
inline constexpr const char* kSalirAlMostrar = "--salir-al-mostrar";

}  // namespace rp::report
