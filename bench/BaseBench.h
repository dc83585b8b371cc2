// The database a benchmark reads: an SQLite file through the native backend, or an ODBC text
// ("DRIVER=...") opened as the program opens it.
#pragma once

#include "db/BackendSqlite.h"
#include "db/Conexion.h"

#include <memory>

struct BaseBench {
    std::unique_ptr<rp::db::BackendSqlite> sqlite;
    rp::db::Conexion conexion;
    explicit BaseBench(const QString& db) {
        if (db.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)) {
            conexion.setCommandTimeout(0);  // as the report engine's own connection
            conexion.Open(db);
        }
        else
            sqlite = std::make_unique<rp::db::BackendSqlite>(db);
    }
    rp::db::Backend& backend() { return sqlite ? *sqlite : *conexion.backend(); }
};
