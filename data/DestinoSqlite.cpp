// Writes the demo database into a new SQLite file: one transaction, one prepared insert per table.
#include "DestinoSqlite.h"

#include "db/ColacionSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <stdexcept>

namespace rp::demo {

namespace {

// Removes the database file and its SQLite side files (rollback journal, WAL, shared memory), so
// nothing left over from an earlier run is read with the new data; a file that exists but cannot
// be removed throws.
void borrar(const QString& ruta) {
    for (const char* extra : {"", "-journal", "-wal", "-shm"}) {
        const QString f = ruta + extra;
        if (QFile::exists(f) && !QFile::remove(f)) throw std::runtime_error("cannot replace " + f.toStdString());
    }
}

}  // namespace

// The data go into a scratch file that replaces the target only when complete, so a failed run
// leaves an existing database as it was.
DestinoSqlite::DestinoSqlite(const std::string& archivo)
    : archivo_(QString::fromStdString(archivo)), temporal_(archivo_ + ".nuevo") {
    const QFileInfo info(archivo_);
    if (!QDir().mkpath(info.absolutePath()))
        throw std::runtime_error("cannot create the folder " + info.absolutePath().toStdString());
    // Clears any scratch file left by an interrupted run before SQLite opens it.
    borrar(temporal_);
    const QByteArray ruta = temporal_.toUtf8();
    if (sqlite3_open_v2(ruta.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fallo("open " + ruta.toStdString());
    if (rp::db::registrarColacion(db_) != SQLITE_OK) fallo("collation");
    // A new file that is thrown away on failure: no journal needed while loading.
    ejecutar("PRAGMA journal_mode = OFF");
    ejecutar("PRAGMA synchronous = OFF");
    // A negative cache_size counts KiB: 65536 KiB, that is 64 MiB of page cache.
    ejecutar("PRAGMA cache_size = -65536");
    // Every insert runs inside this one transaction; enTransaccion_ tells terminar() that a COMMIT
    // is still due.
    ejecutar("BEGIN");
    enTransaccion_ = true;
}

DestinoSqlite::~DestinoSqlite() {
    cerrar();
    // The handle is closed first so the scratch file can be deleted; unless terminar() finished,
    // the partial file is removed, and errors are swallowed because a destructor must not throw.
    if (!terminado_) {
        try {
            borrar(temporal_);
        } catch (...) {
        }
    }
}

// Nulls both pointers, so later calls (terminar() and then the destructor) do nothing more.
void DestinoSqlite::cerrar() {
    if (insert_) sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void DestinoSqlite::fallo(const std::string& que) {
    throw std::runtime_error("SQLite: " + que + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
}

void DestinoSqlite::ejecutar(const std::string& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        // sqlite3_exec may leave msg null.
        const std::string m = msg ? msg : "";
        sqlite3_free(msg);
        throw std::runtime_error("SQLite: " + m + " in: " + sql.substr(0, 200));
    }
}

void DestinoSqlite::comenzarTabla(const Tabla& t) {
    // One placeholder per column, e.g. three columns give "VALUES (?,?,?)".
    std::string sql = "INSERT INTO " + t.nombre + " VALUES (";
    for (size_t i = 0; i < t.columnas.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &insert_, nullptr) != SQLITE_OK) fallo(sql);
    tabla_ = &t;
}

void DestinoSqlite::fila(const Fila& f) {
    for (size_t i = 0; i < f.size(); ++i) {
        const Valor& v = f[i];
        // SQLite parameter positions start at 1.
        const int n = static_cast<int>(i) + 1;
        switch (v.clase) {
        case Valor::Clase::Nulo: sqlite3_bind_null(insert_, n); break;
        case Valor::Clase::Entero: sqlite3_bind_int64(insert_, n, v.numero); break;
        // Importe holds hundredths: 1500 binds the integer 15, 1234 binds the double 12.34.
        case Valor::Clase::Importe:
            // Whole amounts stay integers, as DECIMAL affinity would store them anyway.
            if (v.numero % 100 == 0) sqlite3_bind_int64(insert_, n, v.numero / 100);
            else sqlite3_bind_double(insert_, n, static_cast<double>(v.numero) / 100.0);
            break;
        case Valor::Clase::Texto:
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the temporary text of the default
            // branch may go out of scope right after binding.
            sqlite3_bind_text(insert_, n, v.texto.data(), static_cast<int>(v.texto.size()), SQLITE_TRANSIENT);
            break;
        default: {
            const std::string t = v.comoTexto();
            sqlite3_bind_text(insert_, n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (sqlite3_step(insert_) != SQLITE_DONE) fallo("insert into " + tabla_->nombre);
    // Reset lets the same statement take the next row; each row binds its values again.
    sqlite3_reset(insert_);
}

void DestinoSqlite::terminarTabla() {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    tabla_ = nullptr;
}

void DestinoSqlite::terminar() {
    if (enTransaccion_) {
        ejecutar("COMMIT");
        enTransaccion_ = false;
    }
    // Restores the default journal mode in the finished file, after OFF during the load.
    ejecutar("PRAGMA journal_mode = DELETE");
    cerrar();
    // The old target is removed first because QFile::rename does not overwrite an existing file.
    borrar(archivo_);
    if (!QFile::rename(temporal_, archivo_))
        throw std::runtime_error("cannot rename " + temporal_.toStdString() + " to " + archivo_.toStdString());
    terminado_ = true;
}

}  // namespace rp::demo
