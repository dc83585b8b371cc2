// The small demo databases this test process generates once and shares between its tests.
#include "BasesDemo.h"

#include "DestinoPostgres.h"
#include "DestinoSqlite.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

namespace demotest {

rp::demo::Opciones opcionesChicas() {
    rp::demo::Opciones o;
    // Enough lines that the last weeks (pending orders) and the annulled ones occur.
    o.lineas = 6000;
    o.articulos = 300;
    return o;
}

void generarSqlite(const QString& archivo, const rp::demo::Opciones& o) {
    {
        rp::demo::DestinoSqlite d(archivo.toStdString());
        rp::demo::generarPrincipal(d, o);
    }
    rp::demo::DestinoSqlite e(QDir(QFileInfo(archivo).absolutePath()).filePath("DU_VEDOVEDODIVU.db").toStdString());
    rp::demo::generarEstadisticas(e);
}

BaseSqlite& sqliteDemo() {
    static QTemporaryDir dir;
    static BaseSqlite base([] {
        const QString archivo = dir.filePath("DEMO.db");
        generarSqlite(archivo, opcionesChicas());
        return archivo;
    }());
    return base;
}

namespace {

// Names of this process, so that test processes running side by side never share a database.
QString nombreBase() { return QStringLiteral("rp_datos_%1").arg(QCoreApplication::applicationPid()); }

struct BasesPostgres {
    std::unique_ptr<BasePostgres> base;
    BasesPostgres() {
        const QString nombre = testenv::freshPgDatabase(nombreBase());
        if (nombre.isEmpty()) throw std::runtime_error("cannot create the test database");
        base = std::make_unique<BasePostgres>(nombre);
        rp::demo::DatosConexion c(base->conexion().toStdString());
        {
            rp::demo::DestinoPostgres d(c);
            rp::demo::generarPrincipal(d, opcionesChicas());
        }
        rp::demo::crearBasePostgres(c, postgresEstadisticas().toStdString());
        c.fijar("dbname", postgresEstadisticas().toStdString());
        rp::demo::DestinoPostgres e(c);
        rp::demo::generarEstadisticas(e);
    }
    ~BasesPostgres() {
        try {
            BasePostgres servidor(testenv::pgServer()->database);
            servidor.ejecutar("DROP DATABASE IF EXISTS " + base->nombre() + " WITH (FORCE)");
            servidor.ejecutar("DROP DATABASE IF EXISTS \"" + postgresEstadisticas() + "\" WITH (FORCE)");
        } catch (...) {
            // a throwaway cluster: what is left goes with it
        }
    }
};

}  // namespace

QString postgresEstadisticas() { return nombreBase() + "_ESTAD"; }

BasePostgres* postgresDemo() {
    if (!testenv::pgServer()) return nullptr;
    static BasesPostgres bases;
    return bases.base.get();
}

}  // namespace demotest
