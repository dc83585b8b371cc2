// rporvessa-demo: creates the demo database (SQLite files or PostgreSQL databases).
#include "DestinoPostgres.h"
#include "DestinoSqlite.h"
#include "Generador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace {

// Printed for --help or -h, and after every error in the command line.
const char* kAyuda =
    "usage: rporvessa-demo --sqlite FILE [--estadisticas FILE2] [options]\n"
    "       rporvessa-demo --postgres \"host=.. port=.. user=.. password=.. dbname=..\" [--estadisticas DB] [options]\n"
    "\n"
    "Creates every table and view of the shortage report program and fills them with demo data.\n"
    "  --sqlite FILE        main database file (replaced when complete; its folder is created)\n"
    "  --postgres TEXT      existing PostgreSQL database (our objects in it are created anew)\n"
    "  --estadisticas X     statistics database: a file (SQLite; default DU_VEDOVEDODIVU.db next to FILE)\n"
    "                       or a database name (PostgreSQL; default DU_VEDOVEDODIVU, created when missing)\n"
    "  --lineas N           order lines (default 100000)\n"
    "  --articulos N        articles (default 5000)\n"
    "  --semilla S          seed of the data (default 20240101); same options give the same data\n"
    "  --help               this text\n";

struct Linea {
    std::string sqlite, postgres, estadisticas;
    rp::demo::Opciones opciones;
};

// Whole non-negative number, or nothing.
std::optional<int64_t> numero(const std::string& s) {
    // Twelve digits at most, so the value stays far inside int64_t. Signs, blanks and decimals are
    // rejected.
    if (s.empty() || s.size() > 12) return std::nullopt;
    int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Returns an error text, empty when the line is good.
std::string leer(int argc, char** argv, Linea& l) {
    // Options come in pairs, and every one needs a value. When an option is repeated, the last
    // value wins.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return "missing value after " + a;
        const std::string v = argv[++i];
        if (a == "--sqlite") l.sqlite = v;
        else if (a == "--postgres") l.postgres = v;
        else if (a == "--estadisticas") l.estadisticas = v;
        else if (a == "--lineas" || a == "--articulos" || a == "--semilla") {
            const auto n = numero(v);
            if (!n) return a + " needs a whole number, not \"" + v + "\"";
            // --lineas and --semilla take any number the reader allows; only --articulos has a
            // range.
            if (a == "--lineas") l.opciones.lineas = *n;
            else if (a == "--semilla") l.opciones.semilla = static_cast<uint64_t>(*n);
            else if (*n < 1 || *n > 9000000) return "--articulos must be between 1 and 9000000";
            else l.opciones.articulos = static_cast<int>(*n);
        } else
            return "unknown option " + a;
    }
    // Also rejects a line with neither option or with both.
    if (l.sqlite.empty() == l.postgres.empty()) return "give exactly one of --sqlite and --postgres";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Help is looked for before parsing, so --help anywhere wins even when the rest of the line is
    // wrong.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kAyuda, stdout);
            return 0;
        }
    Linea l;
    if (const std::string e = leer(argc, argv, l); !e.empty()) {
        // Exit 2 means a bad command line; exit 1, below, means the generation failed.
        std::fprintf(stderr, "rporvessa-demo: %s\n\n%s", e.c_str(), kAyuda);
        return 2;
    }
    try {
        using namespace rp::demo;
        const auto inicio = std::chrono::steady_clock::now();
        Resumen r;
        std::string estadisticas;
        if (!l.sqlite.empty()) {
            // By default the statistics file is DU_VEDOVEDODIVU.db in the folder of the main file.
            estadisticas = l.estadisticas.empty()
                               ? QDir(QFileInfo(QString::fromStdString(l.sqlite)).absolutePath())
                                     .filePath("DU_VEDOVEDODIVU.db")
                                     .toStdString()
                               : l.estadisticas;
            {
                // The inner block ends d before the statistics database is opened, so the main
                // database is finished and closed first.
                DestinoSqlite d(l.sqlite);
                r = generarPrincipal(d, l.opciones);
            }
            DestinoSqlite e(estadisticas);
            generarEstadisticas(e);
        } else {
            DatosConexion c(l.postgres);
            // The main database name is required here, because the statistics database is reached
            // by changing this same key.
            if (c.valor("dbname").empty()) throw std::invalid_argument("the PostgreSQL text needs dbname=");
            {
                DestinoPostgres d(c);
                r = generarPrincipal(d, l.opciones);
            }
            estadisticas = l.estadisticas.empty() ? "DU_VEDOVEDODIVU" : l.estadisticas;
            // Per the help text, the statistics database is created when missing; the same
            // connection data is then pointed at it by replacing dbname.
            crearBasePostgres(c, estadisticas);
            c.fijar("dbname", estadisticas);
            DestinoPostgres e(c);
            generarEstadisticas(e);
        }
        // Time from after the command line was read to the end of both databases. The
        // lines-per-second figure is 0 when no time was measured, so it never divides by zero.
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        std::printf("%lld orders, %lld order lines, %d articles in %.2f s (%.0f lines/s); statistics: %s\n",
                    static_cast<long long>(r.pedidos), static_cast<long long>(r.lineas), l.opciones.articulos, s,
                    s > 0 ? static_cast<double>(r.lineas) / s : 0.0, estadisticas.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rporvessa-demo: %s\n", e.what());
        return 1;
    }
}
