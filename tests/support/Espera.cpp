// Waiting on the event loop in widget tests.
#include "Espera.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace prueba {

bool esperar(const std::function<bool()>& cond, int ms) {
    QDeadlineTimer plazo(ms);
    while (!cond() && !plazo.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

}  // namespace prueba
