// The report tests' throwaway database (an SQLite file, or a PostgreSQL database when the parameter
// is true) with small lookup tables added, open as the main session.
#pragma once

#include "../report/BaseReporte.h"
#include "startup/ModGlobal.h"

class BaseConsulta : public BaseReporte {
protected:
    void SetUp() override
    {
        BaseReporte::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        rp::db::DB_Dll::principal().gEsAdmin = true;  // tables read as created, without confidential synonyms
        rp::startup::ModGlobal().CarpetaAplicacion = dir.path() + QLatin1Char('/');
        for (const char* sql : {
                 "CREATE TABLE T_CLIENTES (CODIGO VARCHAR(10) PRIMARY KEY, NOMBRE VARCHAR(50), LOCALIDAD VARCHAR(30))",
                 "INSERT INTO T_CLIENTES VALUES ('C1', 'Juan Perez', 'Rosario'), ('C2', 'Juana Diaz', 'Parana'),"
                 " ('C3', 'O''Brien Hnos', 'Rosario'), ('C4', 'Ana Gomez', 'Salta'), ('C5', 'Bruno Perez', 'Salta')",
                 "CREATE TABLE V_TA_FAMILIAS (IDFAMILIA VARCHAR(10) PRIMARY KEY, DESCRIPCION VARCHAR(50))",
                 "INSERT INTO V_TA_FAMILIAS VALUES ('01', 'Almacen'), ('0101', 'Aceites'), ('0102', 'Arroz'),"
                 " ('010201', 'Arroz largo'), ('02', 'Bebidas'), ('0201', 'Gaseosas'), ('0202', 'Vinos de O''Higgins')",
                 "CREATE TABLE V_MA_ARTICULOS (IDARTICULO VARCHAR(25) PRIMARY KEY, DESCRIPCION VARCHAR(50),"
                 " PUNTOPEDIDO NUMERIC(12,2), Stock NUMERIC(12,2))",
                 "INSERT INTO V_MA_ARTICULOS VALUES ('A1', 'Te d''Oro', 10, 4), ('A2', 'Yerba', 0, 8)",
                 "CREATE TABLE TA_CCOSTO (CODIGO VARCHAR(10) PRIMARY KEY, DESCRIPCION VARCHAR(50))",
                 "INSERT INTO TA_CCOSTO VALUES ('1', 'Ventas'), ('11', 'Ventas mostrador')",
                 "CREATE TABLE MA_CUENTAS (CODIGO VARCHAR(10) PRIMARY KEY, DESCRIPCION VARCHAR(50))",
                 "INSERT INTO MA_CUENTAS VALUES ('1', 'Activo'), ('12', 'Caja d''Ahorro'), ('2', 'Pasivo')",
                 "CREATE TABLE V_MV_FALTANTES (FechaHora VARCHAR(30), IdArticulo VARCHAR(25), Descripcion VARCHAR(60),"
                 " Usuario VARCHAR(30))",
             })
            ejecutar(QString::fromLatin1(sql));
    }

    // Errors shown to the operator so far, as one text.
    QString errores()
    {
        QString t;
        for (const auto& m : op->mostrados) t += m.texto + QLatin1Char('\n');
        return t;
    }
};

