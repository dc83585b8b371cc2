// A small demo database open as the main session, on SQLite (parameter false) or PostgreSQL (true),
// with a scripted operator and a program folder of its own.
#pragma once

#include "TestEnv.h"
#include "db/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ArchivoIni.h"
#include "platform/Operador.h"
#include "startup/ModGlobal.h"

#include "DestinoPostgres.h"
#include "DestinoSqlite.h"
#include "Generador.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

// The bool parameter selects the engine: false means SQLite and true means PostgreSQL.
class BaseConsultas : public ::testing::TestWithParam<bool> {
protected:
    QTemporaryDir dir;
    // Points at the scripted operator that operadorAnterior's swap installed. It stays valid only
    // while that operator remains installed.
    rp::OperadorGuionado* op = nullptr;
    // Holds the operator that was installed before SetUp, which TearDown puts back.
    std::unique_ptr<rp::Operador> operadorAnterior;

    static rp::demo::Opciones opciones() {
        rp::demo::Opciones o;
        o.lineas = 300;
        o.articulos = 200;
        return o;
    }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Both variables point at the temporary folder, so program files and data land inside it.
        // TearDown unsets them.
        qputenv("RPORVESSA_HOME", dir.path().toLocal8Bit());
        qputenv("RPORVESSA_DATOS", dir.path().toLocal8Bit());
        auto guion = std::make_unique<rp::OperadorGuionado>();
        op = guion.get();
        // The scripted operator is installed before the session opens, so any message shown while
        // opening is available to the assertion after OpenServerADODB.
        operadorAnterior = rp::instalarOperador(std::move(guion));
        auto& s = rp::db::DB_Dll::principal();
        if (GetParam()) {
            RP_REQUIRE_PG();
            const auto pg = *testenv::pgServer();
            const QString base =
                testenv::freshPgDatabase(QStringLiteral("rp_consultas_%1").arg(QCoreApplication::applicationPid()));
            ASSERT_FALSE(base.isEmpty());
            {
                rp::demo::DestinoPostgres d(
                    rp::demo::DatosConexion(QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                                                .arg(pg.host)
                                                .arg(pg.port)
                                                .arg(pg.user, pg.password, base)
                                                .toStdString()));
                rp::demo::generarPrincipal(d, opciones());
            }
            // Registers the server name PGCONSULTAS in the INI with an ODBC connection string.
            // gServidor then refers to that name.
            rp::ArchivoIni::instancia().EscribirIni(
                QStringLiteral("RO000vo.INI"), QStringLiteral("Servidores"), QStringLiteral("PGCONSULTAS"),
                QStringLiteral("odbc:DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2").arg(pg.host).arg(pg.port));
            s.gServidor = QStringLiteral("PGCONSULTAS");
            s.gDBName = base;
            s.gUsuario = pg.user;
            s.gUserPassWord = pg.password;
        } else {
            {
                rp::demo::DestinoSqlite d(dir.filePath(QStringLiteral("DEMO.db")).toStdString());
                rp::demo::generarPrincipal(d, opciones());
            }
            s.gServidor = QStringLiteral("SQLITE");
            s.gDBName = QStringLiteral("DEMO");
            s.gUsuario = QStringLiteral("DEMO");
            s.gUserPassWord = QStringLiteral("demo");
        }
        s.OpenServerADODB(false, 3, {}, false, false);
        // On failure, the last message the operator was shown is printed, if there is one.
        ASSERT_TRUE(s.gOpenFlag) << (op->mostrados.empty() ? "" : op->mostrados.back().texto.toStdString());
        rp::startup::ModGlobal().CarpetaAplicacion = carpeta();
        // Lib_ClsCons3 is reset in both SetUp and TearDown, so each test starts without state left
        // by another.
        rp::lookup::Lib_ClsCons3::reiniciar();
    }

    void TearDown() override {
        rp::lookup::Lib_ClsCons3::reiniciar();
        rp::lookup::RegistrarVentanasConsulta({});
        auto& s = rp::db::DB_Dll::principal();
        // The connection is closed only if it is open, and the open flag is cleared in either
        // case.
        if (s.gCnn().abierta()) s.gCnn().Close();
        s.gOpenFlag = false;
        if (operadorAnterior) rp::instalarOperador(std::move(operadorAnterior));
        qunsetenv("RPORVESSA_HOME");
        qunsetenv("RPORVESSA_DATOS");
    }

    QString carpeta() const { return dir.path() + QLatin1Char('/'); }
    bool postgres() const { return GetParam(); }

    void ejecutar(const QString& sql) { rp::db::DB_Dll::principal().gCnn().Execute(sql); }

    // Rows of a T-SQL text run through the session (adapted to the engine), fields joined by "|",
    // trailing blanks cut.
    QStringList filas(QString sql) {
        QStringList out;
        rp::db::Recordset rs;
        rp::db::DB_Dll::principal().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        // A recordset that did not open yields the single row "<error>" instead of throwing.
        if (rs.State() == 0) return {QStringLiteral("<error>")};
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                QString v = rs.Fields(i).toString();
                while (v.endsWith(QLatin1Char(' '))) v.chop(1);
                campos << v;
            }
            out << campos.join(QLatin1Char('|'));
        }
        rs.Close();
        return out;
    }
};

// Instantiates a fixture's tests on both engines.
#define RP_CONSULTAS_EN_AMBOS_MOTORES(Fixture)                    \
    INSTANTIATE_TEST_SUITE_P(Motores, Fixture, ::testing::Bool(), \
                             [](const auto& i) { return i.param ? "Postgres" : "Sqlite"; })
