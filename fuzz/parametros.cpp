// The command line's parameter string and the server-name rule.
#include "Entrada.h"
#include "startup/Parametros.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString t = fuzz::texto(datos, largo);
    rp::startup::ParametrosInicio p;
    rp::startup::LeerParametros(t, p);
    rp::startup::NombreServidor(p.Server);
    rp::startup::NombreServidor(t);
    return 0;
}
