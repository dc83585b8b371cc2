// What the report run sets on the report engine, in the engine's own member names.
#pragma once

#include <QString>
#include <cstdint>

namespace rp::report {

// The run drives the engine only through these members; failures of the engine arrive as
// exceptions (rp::db::ErrorSistema or std::exception) from the member that failed.
class ControlReporte {
public:
    virtual ~ControlReporte() = default;
    virtual void setOpcion124(bool valor) = 0;
    virtual void setOpcion115(bool valor) = 0;
    virtual void setOpcion125(bool valor) = 0;
    virtual void setFormulaInforme(int indice, const QString& formula) = 0;  // slots 0 to 9
    virtual void setConexionInforme(const QString& conexion) = 0;
    virtual void setOrigenDatos(const QString& origen) = 0;
    virtual void setUsuarioDatos(const QString& usuario) = 0;
    virtual void setClaveDatos(const QString& clave) = 0;
    virtual void setArchivoInforme(const QString& archivo) = 0;
    virtual void setFormulaSeleccion(const QString& formula) = 0;
    virtual void setCampoOrden(int indice, const QString& campo) = 0;  // 0 and 1
    virtual void setSubinformeActual(const QString& nombre) = 0;
    virtual void setOpcion67(int32_t valor) = 0;
    virtual void setOpcion17(int16_t valor) = 0;  // 1 produces the report
    virtual void Operacion112() = 0;
};

}  // namespace rp::report
