// The .rpt layout reader.
#include "Entrada.h"
#include "engine/Layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    try {
        const rp::engine::Layout l = rp::engine::parsearLayout(fuzz::texto(datos, largo), QStringLiteral("f.rpt"));
        l.tamanoPagina();
        // Each parsed section is looked up again by its own type and group, so the lookup runs
        // over every section the parser kept.
        for (const auto& s : l.secciones) l.seccionesDe(s.tipo, s.grupo);
    } catch (const rp::engine::ErrorLayout&) {
    }
    return 0;
}
