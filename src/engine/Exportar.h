// Outputs of a finished run: PDF file, printer, and the report's rows as CSV or XLSX.
#pragma once

#include "engine/Documento.h"
#include "engine/ExportarArchivo.h"
#include "engine/Paginador.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QPrinter;

namespace rp::engine {

// Called once per page: page done (1-based) and total. Return false to stop.
using ProgresoPaginas = std::function<bool(int pagina, int total)>;

// Writes every page of a complete document to a PDF file (fonts embedded), whole or not at all:
// a stop or a failure leaves the earlier file. Returns false when stopped; throws db::ErrorSistema
// naming the file and the cause on failure.
bool escribirPdf(const Documento& documento, const QString& archivo, const QString& titulo = {},
                 const ProgresoPaginas& progreso = {});
// Sends every page to a printer already set up (printer name, copies). A printer that does not
// exist, no default printer, or one that refuses the job throws db::ErrorSistema. A printer set to
// write a file (print to file) writes it whole or not at all, as escribirPdf does.
bool imprimir(const Documento& documento, QPrinter& impresora, const QString& titulo = {}, const ProgresoPaginas& progreso = {});

// Throws db::ErrorSistema (in Spanish) when no printer of that name exists, or, for an empty name,
// when there is no default printer.
void verificarImpresora(const QString& nombre);

// Receives the report's rows one by one and writes them as a table. The file is whole or not
// there: rows go to a temporary file beside the target, and only cerrar() puts it under its name.
// A writer destroyed (or failing) before cerrar() leaves the earlier file as it was.
class EscritorFilas {
public:
    virtual ~EscritorFilas();
    virtual void fila(const std::vector<QVariant>& valores) = 0;
    // Finishes the file and renames it over the target; throws db::ErrorSistema naming the file
    // and the cause (the earlier file stays).
    void cerrar();
    // Drops what was written (a cancelled run).
    void descartar();

protected:
    explicit EscritorFilas(const QString& archivo);
    // The kind's own ending of the file (into the temporary file); throws on failure.
    virtual void terminar() = 0;
    ArchivoSalida& salida() { return *salida_; }

private:
    std::unique_ptr<ArchivoSalida> salida_;
};
// CSV: ";" separated (numbers use the decimal comma), UTF-8, values as the report prints them.
// XLSX: numbers, dates and texts keep their types; rows stream to disk, so memory stays flat.
// The ending of archivo picks the kind (".csv" or ".xlsx"); anything else throws db::ErrorSistema.
std::unique_ptr<EscritorFilas> crearEscritorFilas(const QString& archivo, const std::vector<ColumnaExportacion>& columnas);

}  // namespace rp::engine
