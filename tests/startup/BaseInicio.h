// A throwaway database for the start-up tests: an SQLite file or a PostgreSQL database, with the
// tables the start-up reads and writes, reached through the program's own session.
#pragma once

#include "Entorno.h"
#include "Motor.h"
#include "OperadorDePrueba.h"
#include "Sesiones.h"
#include "TestEnv.h"
#include "db/DB_Dll.h"
#include "platform/ArchivoIni.h"
#include "platform/Operador.h"
#include "startup/ModGlobal.h"

#include "DestinoPostgres.h"
#include "DestinoSqlite.h"
#include "Esquema.h"

#include <QFile>
#include <memory>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace prueba {

// Closes the connection only when it is open, but always clears the open flag so the next test
// starts from a closed session.
inline void cerrar(rp::db::DB_Dll& s) {
    if (s.gCnn().abierta()) s.gCnn().Close();
    s.gOpenFlag = false;
}

class BaseInicio {
public:
    // Holds the SQLite files and serves as both the home folder and the data folder.
    QTemporaryDir dir;
    Motor motor = Motor::Sqlite;
    QString servidor, base, baseEstadisticas, usuario, clave;
    OperadorDePrueba guion;
    // Points at the scripted operator inside guion.
    rp::OperadorGuionado* operador = &guion.guion();
    SesionesLimpias sesiones;
    VariableEntorno home{"RPORVESSA_HOME"}, datos{"RPORVESSA_DATOS"};

    // False when the engine is not available (the test then skips).
    bool preparar(Motor m, const QString& nombre) {
        motor = m;
        home.cambiar(dir.path());
        datos.cambiar(dir.path());
        // Resets the global module state so values from an earlier test do not carry over.
        rp::startup::ModGlobal() = {};
        const QString ini = QStringLiteral("RO000vo.INI");
        auto& a = rp::ArchivoIni::instancia();
        if (m == Motor::Sqlite) {
            servidor = QStringLiteral("SQLITE");
            // On SQLite the database name is the test's name in capitals, under the fixed server
            // name "SQLITE".
            base = nombre.toUpper();
            baseEstadisticas = QStringLiteral("DU_VEDOVEDODIVU");
            usuario = QStringLiteral("DEMO");
            clave = QStringLiteral("demo");
        } else {
            const auto pg = testenv::pgServer();
            // No PostgreSQL server configured: returns false and the test skips.
            if (!pg) return false;
            servidor = QStringLiteral("PGTEST");
            base = testenv::freshPgDatabase(nombre);
            baseEstadisticas = testenv::freshPgDatabase(nombre + QStringLiteral("_est"));
            usuario = pg->user;
            clave = pg->password;
            // The server entry gives the ODBC connection text for this host and port; the
            // statistics user and password are written next to it.
            a.EscribirIni(ini, QStringLiteral("Servidores"), servidor,
                          QStringLiteral("odbc:DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2").arg(pg->host).arg(pg->port));
            a.EscribirIni(ini, QStringLiteral("Estadisticas"), QStringLiteral("Usuario"), usuario);
            a.EscribirIni(ini, QStringLiteral("Estadisticas"), QStringLiteral("UserPassWord"), clave);
        }
        // Both engines need the statistics database name in the INI.
        a.EscribirIni(ini, QStringLiteral("Estadisticas"), QStringLiteral("DbName"), baseEstadisticas);
        return true;
    }

    // Opens a session on one of the two databases, as the start-up does.
    void abrir(rp::db::DB_Dll& s, const QString& db) {
        s.gServidor = servidor;
        s.gDBName = db;
        s.gUsuario = usuario;
        s.gUserPassWord = clave;
        // The server, database, user and password fields must be set before this call.
        s.OpenServerADODB(false, 3, {}, false, false);
        // A failed assertion here only returns from abrir; the caller continues with a closed
        // session.
        ASSERT_TRUE(s.gOpenFlag) << "cannot open " << db.toStdString();
    }

    void ejecutar(rp::db::DB_Dll& s, const QString& sql) { s.gCnn().Execute(sql); }

    // Creates the suite's tables the start-up uses (the demo schema, empty) on the main database and
    // the statistics database, then opens both sessions.
    void crearEsquema() {
        const auto m = motor == Motor::Sqlite ? rp::demo::Motor::Sqlite : rp::demo::Motor::Postgres;
        // Runs the engine's preparation statements, then creates each named table from the demo
        // schema, then finishes the target.
        const auto crear = [&](const QString& db, std::initializer_list<const char*> tablas) {
            std::unique_ptr<rp::demo::Destino> d;
            if (motor == Motor::Sqlite) {
                // On SQLite each database is a file named after it with ".db", inside the
                // temporary folder.
                d = std::make_unique<rp::demo::DestinoSqlite>(dir.filePath(db + QStringLiteral(".db")).toStdString());
            } else {
                const auto pg = testenv::pgServer();
                d = std::make_unique<rp::demo::DestinoPostgres>(rp::demo::DatosConexion(
                    QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                        .arg(pg->host).arg(pg->port).arg(pg->user, pg->password, db).toStdString()));
            }
            for (const auto& sql : rp::demo::preparacion(m, false)) d->ejecutar(sql);
            for (const char* t : tablas) d->ejecutar(rp::demo::crearTabla(m, rp::demo::tabla(t)));
            d->terminar();
        };
        // The main database gets six tables; the statistics database only gets the configuration
        // table.
        crear(base, {"TA_CONFIGURACION", "ta_usuarios", "Control_Acceso", "TA_MENU", "TA_TAREAS", "AUX_ERR"});
        crear(baseEstadisticas, {"TA_CONFIGURACION"});
        // Sessions are opened only after both databases have their tables.
        abrir(rp::db::DB_Dll::principal(), base);
        abrir(rp::db::DB_Dll::estadisticas(), baseEstadisticas);
    }

    // Every row of a query, its fields joined by "|".
    QStringList filas(rp::db::DB_Dll& s, const QString& sql) {
        QStringList out;
        rp::db::Recordset rs;
        rs.Open(sql, s.gCnn());
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList campos;
            // Each field is turned into text, so a row holding 1 and "a" becomes "1|a"; an empty
            // result gives an empty list.
            for (int i = 0; i < rs.fieldCount(); ++i) campos << rs.Fields(i).toString();
            out << campos.join(QLatin1Char('|'));
        }
        rs.Close();
        return out;
    }
    QStringList filas(const QString& sql) { return filas(rp::db::DB_Dll::principal(), sql); }
};

}  // namespace prueba
