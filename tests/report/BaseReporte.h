// A throwaway SQLite database with the tables the report run reads, open as the main session.
#pragma once

#include "OperadorDePrueba.h"
#include "db/DB_Dll.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class BaseReporte : public ::testing::Test {
protected:
    QTemporaryDir dir;
    OperadorDePrueba op;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto& s = rp::db::DB_Dll::principal();
        s.gServidor = QStringLiteral("SQLITE");
        s.gDBName = dir.filePath(QStringLiteral("REPORTE.db"));
        QFile(s.gDBName).open(QIODevice::WriteOnly);  // the session opens existing databases only
        s.gUsuario = QStringLiteral("DEMO");
        s.gUserPassWord = QStringLiteral("demo");
        s.OpenServerADODB(false, 3, {}, false, false);
        ASSERT_TRUE(s.gOpenFlag) << (op->mostrados.empty() ? "" : op->mostrados.back().texto.toStdString());
        for (const char* sql : {
                 "CREATE TABLE TA_REPORTES (NOMBRE VARCHAR(50) PRIMARY KEY, Archivo VARCHAR(255), Archivo2 VARCHAR(255))",
                 "CREATE TABLE V_TA_CPTE (Codigo VARCHAR(15) PRIMARY KEY, Descripcion VARCHAR(50), SISTEMA VARCHAR(20))",
                 "CREATE TABLE V_TA_UNIDADNEGOCIO (CODIGO VARCHAR(4) PRIMARY KEY, DESCRIPCION VARCHAR(50))",
                 "CREATE TABLE TA_CONFIGURACION (Clave VARCHAR(50) PRIMARY KEY, Valor VARCHAR(255), ValorAux VARCHAR(255))",
             })
            ejecutar(QString::fromLatin1(sql));
    }

    void TearDown() override
    {
        auto& s = rp::db::DB_Dll::principal();
        if (s.gCnn().abierta())
            s.gCnn().Close();
        s.gOpenFlag = false;
    }

    void ejecutar(const QString& sql) { rp::db::DB_Dll::principal().gCnn().Execute(sql); }

    // A layout file in the temporary folder; returns its path.
    QString layout(const QString& nombre)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }

    QString carpeta() const { return dir.path() + QLatin1Char('/'); }
};
