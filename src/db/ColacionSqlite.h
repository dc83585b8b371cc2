// The text comparison the suite's data relies on, for SQLite: letter case ignored and trailing
// blanks ignored. Registered on every SQLite connection; the demo schema declares it on its text columns.
#pragma once

struct sqlite3;

namespace rp::db {

inline constexpr const char* kColacionSqlite = "SQLSERVER";

// Registers the collation (and case-insensitive UPPER/LOWER for non-ASCII letters) on a connection.
// Returns the SQLite result code.
int registrarColacion(sqlite3* db);

}  // namespace rp::db
