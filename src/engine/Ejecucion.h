// One report run in progress: the open cursor, the paginator and the document it fills.
#pragma once

#include "db/Backend.h"
#include "engine/Consulta.h"
#include "engine/Documento.h"
#include "engine/Paginador.h"

#include <atomic>
#include <functional>
#include <memory>

namespace rp::engine {

struct OpcionesEjecucion {
    // Called every few thousand rows and at the end: rows read, pages laid out.
    std::function<void(qint64 filas, int paginas)> progreso;
    // Set from anywhere to stop the run; the document then ends where it stopped, marked cancelled.
    const std::atomic<bool>* cancelar = nullptr;
    // Let the database sum the rows of a report that prints only summaries (one row per innermost
    // group instead of every row); reports it cannot sum stream every row as always.
    bool agruparEnBase = true;
};

// The run advances in slices, so a preview can show the first page while the rest is laid out
// (call avanzar() from a timer), or all at once (completar()). Everything stays on one thread.
class Ejecucion {
public:
    // conDocumento false: no pages are drawn (an export of the rows only).
    Ejecucion(Layout layout, formula::Formulas formulas, QString notas, ConsultaInforme consulta, db::Backend& backend,
              std::unique_ptr<db::Conexion> conexion, bool conDocumento, OpcionesEjecucion opciones);
    ~Ejecucion();

    std::shared_ptr<Documento> documento() const { return documento_; }
    const Layout& layout() const { return layout_; }
    const ConsultaInforme& consulta() const { return consulta_; }
    std::vector<ColumnaExportacion> columnasExportacion() const { return paginador_->columnasExportacion(); }
    void setReceptorFilas(ReceptorFilas r) { paginador_->setReceptorFilas(std::move(r)); }
    void setReceptorMarcas(ReceptorMarcas r) { paginador_->setReceptorMarcas(std::move(r)); }

    // Reads up to maxFilas rows; false once the run has ended (finished or cancelled).
    // Failures (lost connection, a formula failing on a row) throw db::ErrorSistema.
    bool avanzar(int maxFilas = 2000);
    // Runs to the end; false when it was cancelled.
    bool completar();
    bool terminada() const { return terminada_; }
    bool cancelada() const { return cancelada_; }
    qint64 filasLeidas() const { return paginador_->filasLeidas(); }
    qint64 filasAceptadas() const { return paginador_->filasAceptadas(); }

private:
    Layout layout_;
    formula::Formulas formulas_;
    ConsultaInforme consulta_;
    std::unique_ptr<db::Conexion> conexion_;  // when the run opened its own
    std::shared_ptr<Documento> documento_;
    std::unique_ptr<Paginador> paginador_;
    std::unique_ptr<db::Cursor> cursor_;
    OpcionesEjecucion opciones_;
    std::vector<QVariant> fila_;
    bool terminada_ = false;
    bool cancelada_ = false;
};

}  // namespace rp::engine
