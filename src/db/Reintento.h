// The "retry / ignore / give up" protocol shared by the routines that offer a failure to an error box.
#pragma once

#include "db/Errores.h"

#include <functional>
#include <initializer_list>

namespace rp::db {

// Answer of an error box: 4 runs the failed step again, 5 goes on with the next one,
// anything else leaves.
using CajaError = std::function<int(const ErrorSistema&)>;

// Runs the steps in order. A step that throws (ErrorSistema, or any std::exception as a general
// failure) is handed to the box. Returns false when the routine was left on an answer.
bool ejecutarPasos(std::initializer_list<std::function<void()>> pasos, const CajaError& caja);

// For routines that skip a failing step silently and go on.
bool ejecutarPasosSilencioso(std::initializer_list<std::function<void()>> pasos);

}  // namespace rp::db
