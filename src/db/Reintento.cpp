// The "retry / ignore / give up" protocol shared by the routines that offer a failure to an error box.
#include "db/Reintento.h"

#include <vector>

namespace rp::db {

bool ejecutarPasos(std::initializer_list<std::function<void()>> pasos, const CajaError& caja) {
    const std::vector<std::function<void()>> lista(pasos);
    for (size_t i = 0; i < lista.size();) {
        int respuesta;
        try {
            lista[i]();
            ++i;
            continue;
        } catch (const ErrorSistema& e) {
            respuesta = caja(e);
        } catch (const std::exception& e) {
            respuesta = caja(ErrorSistema(num::FalloGeneral, QString::fromLocal8Bit(e.what())));
        }
        if (respuesta == 4) continue;
        if (respuesta == 5) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

bool ejecutarPasosSilencioso(std::initializer_list<std::function<void()>> pasos) {
    return ejecutarPasos(pasos, [](const ErrorSistema&) { return 5; });
}

}  // namespace rp::db
