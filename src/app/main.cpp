// Program entry: starts the session from the command line and runs the report window or a batch run.
#include "startup/Inicio.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString cadenaConexion;
    rp::startup::InicioSistema(false, {}, cadenaConexion, 3);
    // Until the report window exists, say what the start did.
    std::fputs(rp::startup::ResumenInicio().toLocal8Bit().constData(), stdout);
    return 0;
}
