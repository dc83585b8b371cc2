// The demo schema: tables, views and the statements that create them on SQLite and PostgreSQL.
#pragma once

#include <string>
#include <vector>

namespace rp::demo {

enum class Motor { Sqlite, Postgres };

// Names (tables, columns, connection keys) compare without regard to ASCII letter case.
bool mismoNombre(const std::string& a, const std::string& b);

enum class Tipo { Texto, Entero, Marca, Importe, Fecha, FechaHora, Identidad };

struct Columna {
    std::string nombre;
    Tipo tipo = Tipo::Texto;
    int largo = 0;      // texts only
    bool clave = false;  // part of the primary key
};

struct Tabla {
    std::string nombre;
    std::vector<Columna> columnas;
    int indice(const std::string& columna) const;  // -1 when missing; letter case ignored
};

struct Vista {
    std::string nombre;
    std::string select;
};

// Tables of the main database, in creation order.
const std::vector<Tabla>& tablasPrincipales();
// Views of the main database, in creation order (a view may read an earlier one).
const std::vector<Vista>& vistasPrincipales(Motor motor);
// The statistics database holds only its configuration table.
const Tabla& tablaConfiguracion();
const Tabla& tabla(const std::string& nombre);  // throws std::out_of_range when unknown

// Statements that drop what an earlier run created and create the engine's support objects
// (PostgreSQL: the case- and trailing-blank-insensitive comparison of text columns).
std::vector<std::string> preparacion(Motor motor, bool conVistas);
std::string crearTabla(Motor motor, const Tabla& t);
std::string crearVista(Motor motor, const Vista& v);
// Statements run after the load (secondary indexes, the insert path of V_MV_FALTANTES).
std::vector<std::string> terminacion(Motor motor);

}  // namespace rp::demo
