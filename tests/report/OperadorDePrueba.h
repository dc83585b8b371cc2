// Installs a scripted operator for one test and puts the previous one back afterwards.
#pragma once

#include "platform/Operador.h"

#include <memory>

class OperadorDePrueba {
public:
    OperadorDePrueba()
    {
        auto nuevo = std::make_unique<rp::OperadorGuionado>();
        guion_ = nuevo.get();
        anterior_ = rp::instalarOperador(std::move(nuevo));
    }
    ~OperadorDePrueba() { rp::instalarOperador(std::move(anterior_)); }
    rp::OperadorGuionado* operator->() { return guion_; }

private:
    rp::OperadorGuionado* guion_;
    std::unique_ptr<rp::Operador> anterior_;
};
