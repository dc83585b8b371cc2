// The desktop launcher "Zivir Overir": a freedesktop .desktop file in the user's desktop folder.
#pragma once

#include <QString>

namespace rp::access {

// The launcher's text for a program file: target and icon that file, no arguments.
QString TextoAccesoDirecto(const QString& programa);

// Writes "Zivir Overir.desktop" in `carpeta` (the user's XDG desktop folder when empty), made
// executable so desktops start it. Returns the file written, empty on failure (reason in `error`).
QString CrearAccesoDirecto(const QString& programa, const QString& carpeta = {}, QString* error = nullptr);

}  // namespace rp::access
