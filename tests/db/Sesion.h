// Test helpers for the session: a clean main session, a scripted operator, a process end that throws.
#pragma once

#include "db/DB_Dll.h"
#include "platform/Operador.h"

#include <QString>
#include <memory>

namespace prueba {

// Thrown instead of ending the process.
struct FinProceso {
    int codigo;
};

// Installs a scripted operator and a throwing process end for one test; restores on destruction.
// Resets the main and statistics sessions (closed, properties empty).
class EntornoSesion {
public:
    explicit EntornoSesion(std::unique_ptr<rp::OperadorGuionado> op = nullptr);
    ~EntornoSesion();
    rp::OperadorGuionado& op() { return *op_; }

private:
    rp::OperadorGuionado* op_;
    std::unique_ptr<rp::Operador> anterior_;
    rp::ManejadorFin finAnterior_;
};

void reiniciar(rp::db::DB_Dll& s);

}  // namespace prueba
