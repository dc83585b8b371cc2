// The report run: what ArmarReporte built is handed to the report engine in a fixed order.
#pragma once

#include "report/ArmarReporte.h"
#include "report/ControlReporte.h"

#include <QString>
#include <QStringList>
#include <array>

namespace rp {
class DestinoReporte;
}

namespace rp::report {

// Session values the run reads.
struct EntornoCorrida {
    QString CadenaDSN;        // "DSN=db; UID=user; PWD=password"
    QString ClaveEquipo;
    QString CarpetaPrograma;  // ends with a separator
    // The session's values (start-up must have run).
    static EntornoCorrida deSesion();
};

// Formula slots from PosInicial on, one per element.
void OtrasFormulas(ControlReporte& motor, const QStringList& formulas, int PosInicial);

// Hands the engine connection, file, selection formula, slots 0 to 4 and sort fields, then runs it.
// Each step that fails is offered with abort, retry and ignore. False when a step failed or the
// run stopped early.
bool Reporte(ControlReporte& motor, const DestinoReporte& destino, const QString& NombreRep,
             const std::array<QString, 2>& Orden, const QString& Formula, const QString& gConnString,
             const std::array<QString, 5>& Titulos);

// The run of a built report. When the range checks failed it shows their message to the operator
// and returns false before the engine is touched; false too when the engine failed.
bool EjecutarReporte(const ReporteArmado& armado, ControlReporte& motor, const EntornoCorrida& entorno,
                     DestinoReporte& destino);

}  // namespace rp::report
