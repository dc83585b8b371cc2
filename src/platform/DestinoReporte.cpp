// The report settings object: where the next report goes and the settings the report run reads.
#include "platform/DestinoReporte.h"

namespace rp {

DestinoReporte& DestinoReporte::instancia() {
    static DestinoReporte unica;
    return unica;
}

}  // namespace rp
