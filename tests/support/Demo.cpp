// The demo databases of the tests, one per size, engine and test process.
#include "Demo.h"

#include "DestinoPostgres.h"
#include "DestinoSqlite.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <stdexcept>

namespace prueba {

namespace {

// Lines and articles of each size, in the order of TamanoDemo.
constexpr struct {
    const char* nombre;
    int64_t lineas;
    int articulos;
} kTamanos[] = {{"minima", 300, 60}, {"chica", 2000, 300}, {"mediana", 3000, 400}, {"completa", 6000, 300}};

}  // namespace

rp::demo::Opciones opcionesDemo(TamanoDemo t) {
    rp::demo::Opciones o;
    // The table is indexed by the enum's value, so its order must follow TamanoDemo. Completa, the
    // fourth, reads 6000 lines and 300 articles.
    o.lineas = kTamanos[int(t)].lineas;
    o.articulos = kTamanos[int(t)].articulos;
    return o;
}

void generarDemoSqlite(const QString& archivo, const rp::demo::Opciones& o) {
    // Both files are written into the folder of archivo, which is made here along with any missing
    // parents.
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    {
        // The inner block destroys the main destination before the statistics file is generated
        // beside it.
        rp::demo::DestinoSqlite d(archivo.toStdString());
        rp::demo::generarPrincipal(d, o);
    }
    rp::demo::DestinoSqlite e(
        QDir(QFileInfo(archivo).absolutePath()).filePath(QStringLiteral("DU_VEDOVEDODIVU.db")).toStdString());
    rp::demo::generarEstadisticas(e);
}

QString libpqPostgres(const QString& base) {
    const auto s = testenv::pgServer();
    if (!s) throw std::runtime_error("no PostgreSQL server for this run");
    // Only the password is quoted, so spaces or other special characters in it stay a single
    // value.
    return QStringLiteral("host=%1 port=%2 user=%3 password='%4' dbname=%5")
        .arg(s->host)
        .arg(s->port)
        .arg(s->user, s->password, base);
}

namespace {

struct SqliteGenerada {
    // The folder and every file in it are removed when this object is destroyed, which for the
    // cached ones happens at process exit.
    QTemporaryDir dir;
    DemoSqlite demo;
    explicit SqliteGenerada(TamanoDemo t) {
        if (!dir.isValid()) throw std::runtime_error("no scratch folder for the demo database");
        demo.carpeta = dir.path() + QLatin1Char('/');
        demo.archivo = dir.filePath(QStringLiteral("DEMO.db"));
        demo.estadisticas = dir.filePath(QStringLiteral("DU_VEDOVEDODIVU.db"));
        generarDemoSqlite(demo.archivo, opcionesDemo(t));
    }
};

struct PostgresGenerada {
    DemoPostgres demo;
    explicit PostgresGenerada(TamanoDemo t) {
        // The process id keeps test processes that run side by side from using the same name.
        const QString nombre =
            QStringLiteral("rp_demo_%1_%2").arg(QLatin1String(kTamanos[int(t)].nombre)).arg(QCoreApplication::applicationPid());
        demo.base = testenv::freshPgDatabase(nombre);
        if (demo.base.isEmpty()) throw std::runtime_error("cannot create the demo database " + nombre.toStdString());
        demo.estadisticas = demo.base + QStringLiteral("_est");
        demo.libpq = libpqPostgres(demo.base);
        demo.odbc = testenv::pgServer()->odbc(demo.base);
        rp::demo::DatosConexion c(demo.libpq.toStdString());
        {
            rp::demo::DestinoPostgres d(c);
            rp::demo::generarPrincipal(d, opcionesDemo(t));
        }
        // Any database already holding the statistics name is dropped before it is created again.
        testenv::dropPgDatabase(demo.estadisticas);
        rp::demo::crearBasePostgres(c, demo.estadisticas.toStdString());
        // The same connection data is then pointed at the statistics database for the second
        // destination.
        c.fijar("dbname", demo.estadisticas.toStdString());
        rp::demo::DestinoPostgres e(c);
        rp::demo::generarEstadisticas(e);
    }
    ~PostgresGenerada() {
        // A throwaway cluster: whatever cannot be dropped goes with it.
        testenv::dropPgDatabase(demo.base);
        testenv::dropPgDatabase(demo.estadisticas);
    }
};

}  // namespace

const DemoSqlite& demoSqlite(TamanoDemo t) {
    static std::map<TamanoDemo, std::unique_ptr<SqliteGenerada>> hechas;
    // Each size is generated at most once per process. If generation throws, the slot stays empty
    // and the next call tries again. The returned reference stays valid because the object lives
    // in the map until exit.
    auto& h = hechas[t];
    if (!h) h = std::make_unique<SqliteGenerada>(t);
    return h->demo;
}

const DemoPostgres* demoPostgres(TamanoDemo t) {
    // The server is checked before the cache is touched, so nothing is generated without a server.
    if (!testenv::pgServer()) return nullptr;
    static std::map<TamanoDemo, std::unique_ptr<PostgresGenerada>> hechas;
    auto& h = hechas[t];
    if (!h) h = std::make_unique<PostgresGenerada>(t);
    return &h->demo;
}

}  // namespace prueba
