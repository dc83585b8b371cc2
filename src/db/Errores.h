// Database errors: the entries of a connection's error list and the exception that carries a failure.
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace rp::db {

// Error numbers the program tests, as the suite's data layer reports them (signed 32 bit).
namespace num {
constexpr int32_t FalloGeneral = -2147467259;      // 0x80004005: general failure, also a lost connection
constexpr int32_t Integridad = -2147217873;        // 0x80040E2F: integrity violation
constexpr int32_t ObjetoFaltante = -2147217865;    // 0x80040E37: missing table or view
constexpr int32_t ErrorComando = -2147217900;      // 0x80040E14: syntax or other command error
constexpr int32_t YaCerrada = 3704;                // operation not allowed: object closed
constexpr int32_t YaAbierta = 3705;                // operation not allowed: object open
constexpr int32_t ConexionInvalida = 3709;         // connection closed or invalid
constexpr int32_t EstadoNoPermitido = 3219;        // operation not allowed in this state
}  // namespace num

// Native error numbers of SQL Server that the program relies on; other backends map onto them.
namespace nativo {
constexpr int32_t ClaveDuplicada = 2627;
constexpr int32_t Referencia = 547;
constexpr int32_t Truncamiento = 8152;
constexpr int32_t ObjetoInvalido = 208;
constexpr int32_t Sintaxis = 102;
}  // namespace nativo

// One entry of a connection's error list.
struct ErrorEntrada {
    QString estadoSql;    // SQLSTATE, five characters
    int32_t numero = 0;   // number as above
    QString descripcion;
    int32_t nativo = 0;   // native error, mapped onto SQL Server's numbers where the program tests them
    QString fuente;       // component that raised it
};

// A failure raised by the data layer (and by other routines that use the error boxes).
class ErrorSistema : public std::runtime_error {
public:
    ErrorSistema(int32_t numero, QString descripcion, QString fuente = {})
        : std::runtime_error(descripcion.toStdString()),
          numero_(numero),
          descripcion_(std::move(descripcion)),
          fuente_(std::move(fuente)) {}
    int32_t numero() const { return numero_; }
    const QString& descripcion() const { return descripcion_; }
    const QString& fuente() const { return fuente_; }

private:
    int32_t numero_;
    QString descripcion_;
    QString fuente_;
};

}  // namespace rp::db
