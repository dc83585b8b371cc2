// A scripted operator installed for one test; the previous operator comes back afterwards.
#pragma once

#include "platform/Operador.h"

#include <memory>

namespace prueba {

// Answers come from the script (rp::OperadorGuionado); what was shown is recorded there.
// A subclass of the scripted operator may be handed in for special answers.
class OperadorDePrueba {
public:
    explicit OperadorDePrueba(std::unique_ptr<rp::OperadorGuionado> guion = nullptr) {
        if (!guion) guion = std::make_unique<rp::OperadorGuionado>();
        guion_ = guion.get();
        anterior_ = rp::instalarOperador(std::move(guion));
    }
    ~OperadorDePrueba() { rp::instalarOperador(std::move(anterior_)); }
    OperadorDePrueba(const OperadorDePrueba&) = delete;
    OperadorDePrueba& operator=(const OperadorDePrueba&) = delete;

    rp::OperadorGuionado* operator->() const { return guion_; }
    rp::OperadorGuionado& guion() const { return *guion_; }

private:
    rp::OperadorGuionado* guion_;
    std::unique_ptr<rp::Operador> anterior_;
};

}  // namespace prueba
