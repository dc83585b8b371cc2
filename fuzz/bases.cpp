// BASES.TXT, the registered connections file, and the server box's "server:port" rule.
#include "Entrada.h"
#include "access/BasesRegistradas.h"
#include "db/Errores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString ruta = fuzz::archivo(datos, largo, "BASES.TXT");
    try {
        for (const auto& b : rp::access::LeerBases(ruta)) {
            rp::access::SepararPuerto(b.Servidor);
            rp::access::NombreRegistro(b.Dbname, b.Servidor);
            rp::access::DatosBase(ruta, b.Nombre);
        }
    } catch (const rp::db::ErrorSistema&) {
    }
    return 0;
}
