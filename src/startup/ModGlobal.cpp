// Process-wide session values of the shared module, set at start-up and read by the whole program.
#include "startup/ModGlobal.h"

namespace rp::startup {

ValoresSesion& ModGlobal() {
    static ValoresSesion valores;
    return valores;
}

QVariant ValorSesion(const QString& clave) { return ModGlobal().Configuracion.value(clave.trimmed().toUpper()); }

}  // namespace rp::startup
