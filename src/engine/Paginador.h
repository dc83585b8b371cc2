// Lays out a stream of rows into pages: groups, running totals, sections, page breaks.
#pragma once

#include "engine/Documento.h"
#include "engine/Layout.h"
#include "engine/formula/Formula.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <memory>
#include <vector>

namespace rp::engine {

// The columns a run reads, in the order of the rows handed to the paginator.
struct CampoFuente {
    QString tabla;
    QString campo;
};

// One exported row: the values of the report's row section, in column order.
struct ColumnaExportacion {
    QString titulo;
    QString formato;
};
using ReceptorFilas = std::function<void(const std::vector<QVariant>& valores)>;

// Where a group starts in the document: its level (1 = outermost), the texts of its header and
// the page (0-based) the header was drawn on. A preview lists these as a tree.
struct Marca {
    int nivel = 0;
    QString texto;
    int pagina = 0;
};
using ReceptorMarcas = std::function<void(const Marca& marca)>;

class Paginador {
public:
    // formulas: the layout's formulas with the run's assignments applied. notas: the slots that
    // are plain texts (shown by "{nota}" in texts). documento may be null (an export of rows only).
    Paginador(const Layout& layout, const formula::Formulas& formulas, std::vector<CampoFuente> campos,
              Documento* documento, QString notas);
    ~Paginador();

    // Columns of the rows handed to the receiver (the detail section, or the innermost group
    // footer when the detail draws nothing), titled after the page header's texts above them.
    std::vector<ColumnaExportacion> columnasExportacion() const;
    void setReceptorFilas(ReceptorFilas receptor);
    void setReceptorMarcas(ReceptorMarcas receptor);
    // The residual selection (per-row part the database could not apply); null keeps every row.
    void setResiduo(formula::ExpresionPtr residuo);

    // Feeds one row (values in the order of the campos given). Throws db::ErrorSistema when a
    // formula fails on it.
    void fila(const std::vector<QVariant>& valores);
    // Closes the groups, draws the report footer and hands the last page to the document.
    void terminar();

    qint64 filasLeidas() const;
    qint64 filasAceptadas() const;  // rows the selection kept

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace rp::engine
