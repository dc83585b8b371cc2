// The report run's engine members on the program's own report engine.
#pragma once

#include "engine/MotorReporte.h"
#include "report/ControlReporte.h"

namespace rp::report {

// Adapter that passes each ControlReporte member, with its arguments unchanged, to one
// MotorReporte. The run code depends only on ControlReporte, so it can drive this engine or any
// other implementation of that interface.
class ControlMotor : public ControlReporte {
public:
    // Only a reference is kept, so the engine must outlive this object; CorrerLote meets this by
    // declaring the engine first in the same scope.
    explicit ControlMotor(engine::MotorReporte& motor) : m_(motor) {}

    void setOpcion124(bool v) override { m_.setOpcion124(v); }
    void setOpcion115(bool v) override { m_.setOpcion115(v); }
    void setOpcion125(bool v) override { m_.setOpcion125(v); }
    void setFormulaInforme(int i, const QString& f) override { m_.setFormulaInforme(i, f); }
    void setConexionInforme(const QString& c) override { m_.setConexionInforme(c); }
    void setOrigenDatos(const QString& o) override { m_.setOrigenDatos(o); }
    void setUsuarioDatos(const QString& u) override { m_.setUsuarioDatos(u); }
    void setClaveDatos(const QString& c) override { m_.setClaveDatos(c); }
    void setArchivoInforme(const QString& a) override { m_.setArchivoInforme(a); }
    void setFormulaSeleccion(const QString& f) override { m_.setFormulaSeleccion(f); }
    void setCampoOrden(int i, const QString& c) override { m_.setCampoOrden(i, c); }
    void setSubinformeActual(const QString& s) override { m_.setSubinformeActual(s); }
    void setOpcion67(int32_t v) override { m_.setOpcion67(v); }
    void setOpcion17(int16_t v) override { m_.setOpcion17(v); }
    void Operacion112() override { m_.Operacion112(); }

private:
    // Not owned, and no setting is cached here; each call reaches the engine directly.
    engine::MotorReporte& m_;
};

}  // namespace rp::report
