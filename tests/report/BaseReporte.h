// A throwaway database with the tables the report run reads, open as the main session: an SQLite
// file or a PostgreSQL database (skipped without a server).
#pragma once

#include "BaseNueva.h"
#include "Entorno.h"
#include "Motor.h"
#include "OperadorDePrueba.h"
#include "Sesiones.h"
#include "TestEnv.h"
#include "db/DB_Dll.h"
#include "platform/ArchivoIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Parameterised by engine. Members are destroyed in reverse order, so the temporary folder is
// removed last, after op, sesiones and home.
class BaseReporte : public ::testing::TestWithParam<prueba::Motor> {
protected:
    QTemporaryDir dir;
    prueba::OperadorDePrueba op;
    prueba::SesionesLimpias sesiones;
    // The Postgres branch points RPORVESSA_HOME at the temporary folder through this member.
    prueba::VariableEntorno home{"RPORVESSA_HOME"};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto& s = rp::db::DB_Dll::principal();
        if (GetParam() == prueba::Motor::Postgres) {
            RP_REQUIRE_PG();
            const auto pg = *testenv::pgServer();
            // Home must point at the temporary folder before the INI is written. The relative
            // RO000vo.INI then lands there, where the session can look up PGREPORTE.
            home.cambiar(dir.path());
            rp::ArchivoIni::instancia().EscribirIni(
                QStringLiteral("RO000vo.INI"), QStringLiteral("Servidores"), QStringLiteral("PGREPORTE"),
                QStringLiteral("odbc:DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2").arg(pg.host).arg(pg.port));
            s.gServidor = QStringLiteral("PGREPORTE");
            // Each test gets a new database named after the test.
            s.gDBName = testenv::freshPgDatabase(prueba::nombreDeLaPrueba(QStringLiteral("rp")));
            s.gUsuario = pg.user;
            s.gUserPassWord = pg.password;
        } else {
            s.gServidor = QStringLiteral("SQLITE");
            s.gDBName = dir.filePath(QStringLiteral("REPORTE.db"));
            QFile(s.gDBName).open(QIODevice::WriteOnly);  // the session opens existing databases only
            s.gUsuario = QStringLiteral("DEMO");
            s.gUserPassWord = QStringLiteral("demo");
        }
        s.OpenServerADODB(false, 3, {}, false, false);
        // On failure, the last message the operator recorded is printed.
        ASSERT_TRUE(s.gOpenFlag) << (op->mostrados.empty() ? "" : op->mostrados.back().texto.toStdString());
        // Creates the tables the report run reads, on whichever engine was opened.
        for (const char* sql : {
                 "CREATE TABLE TA_REPORTES (NOMBRE VARCHAR(50) PRIMARY KEY, Archivo VARCHAR(255), Archivo2 VARCHAR(255))",
                 "CREATE TABLE V_TA_CPTE (Codigo VARCHAR(15) PRIMARY KEY, Descripcion VARCHAR(50), SISTEMA VARCHAR(20))",
                 "CREATE TABLE V_TA_UNIDADNEGOCIO (CODIGO VARCHAR(4) PRIMARY KEY, DESCRIPCION VARCHAR(50))",
                 "CREATE TABLE TA_CONFIGURACION (Clave VARCHAR(50) PRIMARY KEY, Valor VARCHAR(255), ValorAux VARCHAR(255))",
             })
            ejecutar(QString::fromLatin1(sql));
    }

    // Runs raw SQL on the main session's connection.
    void ejecutar(const QString& sql) { rp::db::DB_Dll::principal().gCnn().Execute(sql); }

    // A layout file in the temporary folder; returns its path.
    QString layout(const QString& nombre)
    {
        // Creates an empty file, which QFile closes on return. It uses EXPECT rather than ASSERT
        // because the function returns a value.
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }

    // The temporary folder with a trailing '/'.
    QString carpeta() const { return dir.path() + QLatin1Char('/'); }
};

