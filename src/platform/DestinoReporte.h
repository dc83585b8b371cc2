// The report settings object: where the next report goes and the settings the report run reads.
#pragma once

#include <QString>

namespace rp {

class DestinoReporte {
public:
    static DestinoReporte& instancia();

    QString pPathSistema;            // folder of the layouts (set at start-up)
    int Destino = 0;                 // the recorded destination
    int ValorPantalla = 0;           // value meaning "screen"
    int ValorImpresora = 1;          // value meaning "printer"
    int ValorArchivo = 2;            // value meaning "file" (batch runs): ArchivoSalida names it
    QString ArchivoSalida;           // output file for ValorArchivo; its ending picks PDF, CSV or XLSX
    bool MostrarDialogoImpresora = true;  // printer destination: let the operator pick printer and copies
    bool Flag2 = false;              // kept for callers of the old object; nothing in the program reads it
    QString Texto;                   // printer name for the printer destination; empty: the default printer
    double Numero = 0;               // copies for the printer destination; below 1 means one copy
    int UltimoAjuste = 0;            // the last value given to AjusteFinal

    // Last adjustment before a run; the engine reads the recorded value when it needs one.
    void AjusteFinal(int n) { UltimoAjuste = n; }
};

}  // namespace rp
