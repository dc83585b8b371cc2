// The query-mask file of the lookup windows: the whole file and the search for one table.
#include "Entrada.h"
#include "db/Errores.h"
#include "lookup/MascaraConsultas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString ruta = fuzz::archivo(datos, largo, "mascara.kdt");
    try {
        QString error;
        rp::lookup::LeerMascaras(ruta, &error);
        rp::lookup::BuscarMascara(ruta, QStringLiteral("MA_ARTICULOS"));
        rp::lookup::BuscarMascara(ruta, QString());
    } catch (const rp::db::ErrorSistema&) {
    }
    return 0;
}
