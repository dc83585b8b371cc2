// The program's two sessions left as a test found them, and a throwing process end.
#include "Sesiones.h"

namespace prueba {

// Closes the connection only if it is open, then empties the error list and puts the command
// timeout back to 30. It clears every flag and text, and drops the static connection dialog hook,
// so no test inherits another test's login.
void reiniciar(rp::db::DB_Dll& s) {
    if (s.gCnn().abierta()) s.gCnn().Close();
    s.gCnn().errores().clear();
    s.gCnn().setCommandTimeout(30);
    s.gOpenFlag = false;
    s.gEsAdmin = false;
    s.gProveedor.clear();
    s.gServidor.clear();
    s.gDBName.clear();
    s.gUsuario.clear();
    s.gUserPassWord.clear();
    s.gConnString.clear();
    s.gExtended.clear();
    s.gLogErr.clear();
    rp::db::DB_Dll::dialogoConexion() = nullptr;
}

// Both sessions are reset here and again in the destructor, so a test starts clean and also leaves
// no open connection behind.
SesionesLimpias::SesionesLimpias() {
    reiniciar(rp::db::DB_Dll::principal());
    reiniciar(rp::db::DB_Dll::estadisticas());
}

SesionesLimpias::~SesionesLimpias() {
    reiniciar(rp::db::DB_Dll::principal());
    reiniciar(rp::db::DB_Dll::estadisticas());
}

// Code that would end the process instead throws FinProceso with the exit code and unwinds to the
// test. The destructor reinstalls the handler that was active before.
FinQueLanza::FinQueLanza() : anterior_(rp::instalarManejadorFin([](int codigo) { throw FinProceso{codigo}; })) {}

FinQueLanza::~FinQueLanza() { rp::instalarManejadorFin(anterior_); }

}  // namespace prueba
