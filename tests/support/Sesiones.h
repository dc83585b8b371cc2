// The program's two sessions (main and statistics) left as a test found them, and a process end
// that throws instead of ending the test executable.
#pragma once

#include "OperadorDePrueba.h"
#include "db/DB_Dll.h"

namespace prueba {

// Closes a session and empties its properties (server, database, user, password, errors...).
void reiniciar(rp::db::DB_Dll& s);

// Both sessions closed and emptied when the test starts and again when it ends.
class SesionesLimpias {
public:
    SesionesLimpias();
    ~SesionesLimpias();
    SesionesLimpias(const SesionesLimpias&) = delete;
    SesionesLimpias& operator=(const SesionesLimpias&) = delete;
};

// Thrown by the process end of FinQueLanza.
struct FinProceso {
    int codigo;
};

// The program's process end throws FinProceso for the duration of the test.
class FinQueLanza {
public:
    FinQueLanza();
    ~FinQueLanza();
    FinQueLanza(const FinQueLanza&) = delete;
    FinQueLanza& operator=(const FinQueLanza&) = delete;

private:
    rp::ManejadorFin anterior_;
};

// What a session test usually wants: a scripted operator, a throwing process end and clean sessions.
class EntornoSesion {
public:
    explicit EntornoSesion(std::unique_ptr<rp::OperadorGuionado> guion = nullptr) : op_(std::move(guion)) {}
    rp::OperadorGuionado& op() { return op_.guion(); }

private:
    // Declared in this order so that the sessions are cleaned before the operator goes back.
    OperadorDePrueba op_;
    FinQueLanza fin_;
    SesionesLimpias sesiones_;
};

}  // namespace prueba
