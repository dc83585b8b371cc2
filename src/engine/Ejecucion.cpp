// Streaming of the rows of a run into the paginator.
#include "engine/Ejecucion.h"

#include "db/Errores.h"

namespace rp::engine {

// Drives one report run: the constructor starts the query and keeps its cursor, avanzar() pulls
// rows in slices, copying each into a reused buffer and handing it to the paginator, which fills
// the document when one was asked for. completar() repeats avanzar() to the end. Cancellation and
// the normal end both close the document; the destructor closes one left incomplete, passing the
// same true flag a cancellation does.
Ejecucion::Ejecucion(Layout layout, formula::Formulas formulas, QString notas, ConsultaInforme consulta, db::Backend& backend,
                     std::unique_ptr<db::Conexion> conexion, bool conDocumento, OpcionesEjecucion opciones)
    : layout_(std::move(layout)),
      formulas_(std::move(formulas)),
      consulta_(std::move(consulta)),
      conexion_(std::move(conexion)),
      opciones_(std::move(opciones)) {
    // Created before the paginator, which gets its raw pointer; without a document the paginator
    // gets nullptr.
    if (conDocumento) documento_ = std::make_shared<Documento>(layout_);
    paginador_ = std::make_unique<Paginador>(layout_, formulas_, consulta_.campos, documento_.get(), std::move(notas));
    paginador_->setResiduo(consulta_.residuo);
    // A null cursor throws here, so avanzar() can use cursor_ until the rows end.
    cursor_ = backend.ejecutar(consulta_.sql, consulta_.parametros);
    if (!cursor_)
        throw db::ErrorSistema(db::num::ErrorComando, QStringLiteral("La consulta del reporte no devolvió filas"),
                               QStringLiteral("MotorReporte"));
    // Sized once to the field count and reused for every row.
    fila_.resize(consulta_.campos.size());
}

Ejecucion::~Ejecucion() {
    // A run abandoned halfway still leaves a readable (partial) document.
    if (documento_ && !documento_->completo()) documento_->terminar(true);
}

bool Ejecucion::avanzar(int maxFilas) {
    if (terminada_) return false;
    const int ncol = int(fila_.size());
    for (int n = 0; n < maxFilas; ++n) {
        // Checked at n = 0, 256, 512…, so every call checks before its first row, and a default
        // slice of 2000 checks 8 times.
        if ((n & 255) == 0 && opciones_.cancelar && opciones_.cancelar->load(std::memory_order_relaxed)) {
            cancelada_ = terminada_ = true;
            if (documento_) documento_->terminar(true);
            return false;
        }
        // End of rows: the paginator finishes first, then the document closes unflagged and
        // progress is reported once more regardless of the 4096 rule.
        if (!cursor_->siguiente()) {
            paginador_->terminar();
            cursor_.reset();
            terminada_ = true;
            if (documento_) documento_->terminar();
            if (opciones_.progreso) opciones_.progreso(filasLeidas(), documento_ ? documento_->paginas() : 0);
            return false;
        }
        for (int i = 0; i < ncol; ++i) fila_[size_t(i)] = cursor_->valor(i);
        paginador_->fila(fila_);
        // Reported when the rows read, counted after this row, are a multiple of 4096.
        if (opciones_.progreso && (filasLeidas() & 4095) == 0)
            opciones_.progreso(filasLeidas(), documento_ ? documento_->paginas() : 0);
    }
    return true;
}

bool Ejecucion::completar() {
    // Slices of 65536 rows; false means ended or cancelled, and cancelada_ tells them apart.
    while (avanzar(1 << 16)) {
    }
    return !cancelada_;
}

}  // namespace rp::engine
