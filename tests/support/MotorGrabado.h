// A report engine stand-in that records every setting in order, and can fail on demand.
#pragma once

#include "db/Errores.h"
#include "report/ControlReporte.h"

#include <QStringList>

// Overrides each setter of rp::report::ControlReporte so that every call appends one "Name=value"
// text to ajustes, in call order. Tests then search that list, for example for "ArchivoInforme="
// followed by the folder and "RP_Orvessa_Consolidado.rpt".
struct MotorGrabado : rp::report::ControlReporte {
    QStringList ajustes;
    int fallosOpcion17 = 0;  // how many times Opcion17 fails before it works
    bool falloOperacion112 = false;
    // With the default -1, a formula assignment throws only if a caller passes slot -1.
    int falloFormula = -1;  // slot whose assignment fails

    void poner(const QString& a) { ajustes << a; }
    void setOpcion124(bool v) override { poner(QStringLiteral("Opcion124=%1").arg(v)); }
    void setOpcion115(bool v) override { poner(QStringLiteral("Opcion115=%1").arg(v)); }
    void setOpcion125(bool v) override { poner(QStringLiteral("Opcion125=%1").arg(v)); }
    // The throw comes before poner, so a failing slot leaves no entry in ajustes.
    void setFormulaInforme(int i, const QString& f) override
    {
        if (i == falloFormula)
            throw rp::db::ErrorSistema(20515, "Error in formula", "MotorReporte");
        poner(QStringLiteral("FormulaInforme(%1)=").arg(i) + f);
    }
    void setConexionInforme(const QString& c) override { poner("ConexionInforme=" + c); }
    void setOrigenDatos(const QString& o) override { poner("OrigenDatos=" + o); }
    void setUsuarioDatos(const QString& u) override { poner("UsuarioDatos=" + u); }
    void setClaveDatos(const QString& c) override { poner("ClaveDatos=" + c); }
    void setArchivoInforme(const QString& a) override { poner("ArchivoInforme=" + a); }
    void setFormulaSeleccion(const QString& f) override { poner("FormulaSeleccion=" + f); }
    void setCampoOrden(int i, const QString& c) override { poner(QStringLiteral("CampoOrden(%1)=").arg(i) + c); }
    void setSubinformeActual(const QString& s) override { poner("SubinformeActual=" + s); }
    void setOpcion67(int32_t v) override { poner(QStringLiteral("Opcion67=%1").arg(v)); }
    // Records first and throws afterwards, so each attempt appears in ajustes. With fallosOpcion17
    // = 2, three calls give three entries, and only the third call returns normally.
    void setOpcion17(int16_t v) override
    {
        poner(QStringLiteral("Opcion17=%1").arg(v));
        if (fallosOpcion17 > 0) {
            --fallosOpcion17;
            throw rp::db::ErrorSistema(20504, "Cannot open the layout file", "MotorReporte");
        }
    }
    // Records before throwing, like setOpcion17. The flag is never reset here, so every call
    // throws while it stays true.
    void Operacion112() override
    {
        poner("Operacion112");
        if (falloOperacion112)
            throw rp::db::ErrorSistema(-2147467259, "Login failed: DSN=REPORTE; UID=ana; PWD=secreto", "MotorReporte");
    }
};
