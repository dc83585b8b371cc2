// Waiting on the event loop in widget tests.
#pragma once

#include <functional>

namespace prueba {

// Runs the event loop until cond holds or the time runs out; returns cond().
bool esperar(const std::function<bool()>& cond, int ms = 20000);

}  // namespace prueba
