// Test helpers for the session: a clean main session, a scripted operator, a process end that throws.
#include "Sesion.h"

namespace prueba {

// Puts a session back to its starting state: it closes an open connection, clears recorded errors,
// restores the 30 s command timeout, and empties the flags and every connection property. It also
// removes the connection dialog hook, so a hook set by one test cannot answer prompts in the next.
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

EntornoSesion::EntornoSesion(std::unique_ptr<rp::OperadorGuionado> op) {
    // Given no operator, a default scripted operator is used.
    if (!op) op = std::make_unique<rp::OperadorGuionado>();
    // The raw pointer is taken before ownership moves into instalarOperador, so op() can still
    // reach the operator afterwards.
    op_ = op.get();
    anterior_ = rp::instalarOperador(std::move(op));
    // Code that would end the process throws FinProceso instead, so a test can catch the exit
    // code.
    finAnterior_ = rp::instalarManejadorFin([](int codigo) { throw FinProceso{codigo}; });
    reiniciar(rp::db::DB_Dll::principal());
    reiniciar(rp::db::DB_Dll::estadisticas());
}

// Resets both sessions first, then restores the end handler and the operator in the reverse order
// of their installation.
EntornoSesion::~EntornoSesion() {
    reiniciar(rp::db::DB_Dll::principal());
    reiniciar(rp::db::DB_Dll::estadisticas());
    rp::instalarManejadorFin(finAnterior_);
    rp::instalarOperador(std::move(anterior_));
}

}  // namespace prueba
