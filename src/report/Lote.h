// Batch runs: the command line sets every filter, option and unit of the window and the output.
#pragma once

#include "report/ArmarReporte.h"
#include "report/ControlReporte.h"
#include "report/EstadoOrvessa.h"

#include <QString>
#include <QStringList>

class QTextStream;

namespace rp::report {

// What a batch command line asks for.
struct OrdenLote {
    EstadoOrvessa estado;       // fields and options set; the unit list is filled at the run
    QStringList unidades;       // origin unit codes to check
    bool todasLasUnidades = false;
    QString archivoSalida;      // .pdf, .csv or .xlsx; empty for the printer
    bool impresora = false;
    QString nombreImpresora;    // empty: the default printer
    int copias = 1;
    bool simular = false;       // print what would go to the engine, run nothing
    bool ayuda = false;
    QString error;              // not empty: the command line is wrong, nothing runs
    QStringList resto;          // arguments that are not batch options (the parameter string)
};

// True when an argument (program name excluded) names a batch option; other switches do not count.
bool EsLote(const QStringList& argumentos);
// Reads the batch options; anything else is kept in `resto` for the start-up sequence.
OrdenLote LeerLote(const QStringList& argumentos);
// The text of --help.
QString AyudaLote();

// Checks the units named by their codes (blank-padded like the list) or all of them.
// False, with the reason, when a code is not in the list.
bool MarcarUnidades(EstadoOrvessa& estado, const QStringList& codigos, bool todas, QString* error);

// What a dry run prints: view, selection formula, slots 0 to 9, sort fields, layout file; one a line.
QStringList LineasSimulacion(const ReporteArmado& armado, const QString& archivo);

// The batch run on an open session: loads the units, builds the report, then prints it (dry run)
// or hands it to the engine. Returns the process exit code (0 done, 1 not done, 2 wrong command line).
int EjecutarLote(OrdenLote orden, ControlReporte& motor, QTextStream& salida, QTextStream& errores);

// The whole batch run of the program (arguments without the program name): reads the options,
// runs the start-up sequence with the remaining arguments as parameter string, then EjecutarLote
// on the program's report engine, with stdout and stderr. Returns the exit code.
int CorrerLote(const QStringList& argumentos);

}  // namespace rp::report
