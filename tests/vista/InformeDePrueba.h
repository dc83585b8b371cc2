// A small report over a scratch SQLite file for the preview tests.
#pragma once

#include "db/BackendSqlite.h"
#include "engine/MotorReporte.h"

#include <QTemporaryDir>
#include <memory>

namespace vistaprueba {

// Table ventas with `filas` rows, articles "ART000001".., grouped by "Rubro 000".. (porRubro rows
// each). filaSinDivisor > 0 makes that row fail in a formula (division by zero) during the run.
class InformeDePrueba {
public:
    explicit InformeDePrueba(int filas, int porRubro = 100, int filaSinDivisor = 0);
    std::shared_ptr<rp::engine::Ejecucion> ejecucion();
    QString ruta(const QString& nombre) const { return dir_.filePath(nombre); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<rp::db::BackendSqlite> backend_;
    rp::engine::MotorReporte motor_;
};

}  // namespace vistaprueba
