// Outputs of a finished run: PDF file, printer, and the report's rows as CSV or XLSX.
#pragma once

#include "engine/Documento.h"
#include "engine/Paginador.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QPrinter;

namespace rp::engine {

// Called once per page: page done (1-based) and total. Return false to stop.
using ProgresoPaginas = std::function<bool(int pagina, int total)>;

// Writes every page of a complete document to a PDF file (fonts embedded). A stop or a failure
// removes the partial file. Returns false when stopped; throws db::ErrorSistema on failure.
bool escribirPdf(const Documento& documento, const QString& archivo, const QString& titulo = {},
                 const ProgresoPaginas& progreso = {});
// Sends every page to a printer already set up (printer name, copies).
bool imprimir(const Documento& documento, QPrinter& impresora, const QString& titulo = {}, const ProgresoPaginas& progreso = {});

// Receives the report's rows one by one and writes them as a table.
class EscritorFilas {
public:
    virtual ~EscritorFilas() = default;
    virtual void fila(const std::vector<QVariant>& valores) = 0;
    // Finishes the file; throws db::ErrorSistema when it cannot be written.
    virtual void cerrar() = 0;
    // Drops the file (a cancelled run).
    virtual void descartar() = 0;
};
// CSV: ";" separated (numbers use the decimal comma), UTF-8, values as the report prints them.
// XLSX: numbers, dates and texts keep their types. The ending of archivo picks the kind
// (".csv" or ".xlsx"); anything else throws db::ErrorSistema.
std::unique_ptr<EscritorFilas> crearEscritorFilas(const QString& archivo, const std::vector<ColumnaExportacion>& columnas);

}  // namespace rp::engine
