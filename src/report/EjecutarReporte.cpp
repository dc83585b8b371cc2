// The end of ArmarReporte: the built report goes to the engine, or stops on a failed range check.
#include "db/AvisoOperador.h"
#include "db/Reintento.h"
#include "platform/DestinoReporte.h"
#include "platform/Operador.h"
#include "report/CorridaReporte.h"
#include "report/NombreReporte.h"

namespace rp::report {

bool EjecutarReporte(const ReporteArmado& armado, ControlReporte& motor, const EntornoCorrida& entorno,
                     DestinoReporte& destino)
{
    // A range that cannot be applied stops the run: a report without it would be silently wider.
    if (!armado.FiltroValido()) {
        operador().mensaje(armado.MensajeFiltro, vbExclamation, QStringLiteral("Aviso al operador"));
        return false;
    }
    // The steps outside Reporte have no box of their own; a failure there is shown, not fatal.
    bool corrido = false;
    db::ejecutarPasos(
        {
            [&] {
                motor.setOpcion124(true);
                motor.setOpcion115(false);
                motor.setOpcion125(true);
                OtrasFormulas(motor, QStringList(armado.Extra.begin(), armado.Extra.end()), 5);
                const QString archivo =
                    NombreReporte(armado.NombreReporte, entorno.ClaveEquipo, entorno.CarpetaPrograma);
                corrido = Reporte(motor, destino, archivo, armado.Orden, armado.Formula, entorno.CadenaDSN,
                                  armado.Titulos);
                destino.AjusteFinal(20);
                motor.Operacion112();
            },
        },
        [&corrido](const db::ErrorSistema& e) {
            corrido = false;
            db::AvisoOperador(e, int(vbCritical), QStringLiteral("ArmarReporte"));
            return int(vbAbort);
        });
    return corrido;
}

}  // namespace rp::report
