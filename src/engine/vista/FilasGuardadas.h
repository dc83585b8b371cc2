// The rows a preview's run hands out, kept in a temporary file for a later CSV/XLSX export.
#pragma once

#include "engine/Exportar.h"

#include <QTemporaryFile>
#include <QDataStream>
#include <vector>

namespace rp::engine {

class FilasGuardadas {
public:
    FilasGuardadas();
    void agregar(const std::vector<QVariant>& valores);
    qint64 cantidad() const { return cantidad_; }
    // Hands every row kept to the writer, in order. Throws db::ErrorSistema when the spool fails.
    void volcar(EscritorFilas& escritor);

private:
    QTemporaryFile archivo_;
    QDataStream flujo_;
    qint64 cantidad_ = 0;
    bool valido_ = false;
};

}  // namespace rp::engine
