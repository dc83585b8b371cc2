// The demo databases the tests run on, made by the program's own generator in named sizes.
#pragma once

#include "Generador.h"

#include <QString>

namespace prueba {

// Sizes by what the tests need of them. Each size is made once per test process and engine.
enum class TamanoDemo {
    Minima,    // 300 lines: every statement of the suite runs, fast
    Chica,     // 2000 lines: the window and batch runs find rows for every filter
    Mediana,   // 3000 lines, 400 articles: reports of several pages with every grouping
    Completa,  // 6000 lines: every state, unit and shortage kind occurs, pending orders too
};

rp::demo::Opciones opcionesDemo(TamanoDemo t);

// A SQLite demo database in a scratch folder of its own, the statistics file beside it.
struct DemoSqlite {
    QString carpeta;       // ends with "/": the data folder (RPORVESSA_DATOS) that holds DEMO.db
    QString archivo;       // .../DEMO.db
    QString estadisticas;  // .../DU_VEDOVEDODIVU.db
};
// Generated on first use, removed when the test process ends; throws std::runtime_error on failure.
const DemoSqlite& demoSqlite(TamanoDemo t);

// A PostgreSQL demo database of the run's server with its statistics database, named after this
// process so that test processes running side by side never share one.
struct DemoPostgres {
    QString base;
    QString estadisticas;
    QString odbc;   // DSN-less ODBC text of the main database
    QString libpq;  // libpq text of the main database
};
// nullptr when the run has no server; dropped when the test process ends; throws on failure.
const DemoPostgres* demoPostgres(TamanoDemo t);

// Generates a SQLite demo database into `archivo` (and DU_VEDOVEDODIVU.db beside it).
void generarDemoSqlite(const QString& archivo, const rp::demo::Opciones& o);

// libpq connection text for a database of the run's server (which must be present).
QString libpqPostgres(const QString& base);

}  // namespace prueba
