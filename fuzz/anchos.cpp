// The list window's column-width file (CONSULTASLEN.KDT).
#include "Entrada.h"
#include "lookup/ListaAnchos.h"

// Each table name, the empty one included, is tried with column counts from zero to forty against
// the same fuzzed file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString ruta = fuzz::archivo(datos, largo, "CONSULTASLEN.KDT");
    for (const char* tabla : {"MA_ARTICULOS", "", "V_TA_RUBROS"})
        for (int columnas : {0, 1, 3, 40}) rp::lookup::AnchosGuardadosConsulta(ruta, QString::fromLatin1(tabla), columnas);
    return 0;
}
