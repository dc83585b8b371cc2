// What a run hands the report engine, computed from the window's state: view, selection
// formula, formula slots 0 to 9, sort fields and report name.
#pragma once

#include "report/ArmarFiltro.h"
#include "report/EstadoOrvessa.h"
#include "report/RangoFiltro.h"

#include <QString>
#include <array>
#include <functional>

namespace rp::report {

// A configuration value by key (empty when missing); the run passes the configuration table's.
using LectorCfg = std::function<QString(const QString& clave)>;

struct ReporteArmado {
    QString VistaReporte;
    Rangos rangos;
    QString Formula;                 // selection formula
    QString MensajeFiltro;           // why the range checks failed, for the operator; empty when they passed
    QString CampoConError;           // data-field name of the field that made them fail
    std::array<QString, 2> Orden;    // sort fields
    std::array<QString, 5> Titulos;  // slots 0 to 4: company, title, address, parameters, summary
    std::array<QString, 5> Extra;    // slots 5 to 9
    QString NombreReporte;           // "RP_Orvessa_Resumido" or "RP_Orvessa_Consolidado"
    QString Descripcion;             // what the operator typed, for slot 3
    QString Resumen;                 // the range ends as stored, slot 4

    bool FiltroValido() const { return MensajeFiltro.isEmpty(); }
    // Slot i of 0..9.
    const QString& Slot(int i) const { return i < 5 ? Titulos[i] : Extra[i - 5]; }
};

// The state assignment of the checked states, all four when none is checked.
QString FormulaEstados(const EstadoOrvessa& estado);

// The figure of the shortage field as the engine receives it: the number at the start of the
// text (digits and an optional fraction after "." or ","; 0 when none), in its shortest form with
// a decimal comma.
QString NumeroInicial(const QString& texto);

// The operator's message of a failed range check: the field by its caption, the wrong end and
// the values typed. desde and hasta are the data-field names of the range's two fields.
QString MensajeRango(const EstadoOrvessa& estado, const FalloRango& fallo, const QString& desde,
                     const QString& hasta);

// Builds everything from the state; reads the configuration through cfg.
ReporteArmado ArmarReporteDatos(const EstadoOrvessa& estado, const LectorCfg& cfg);

}  // namespace rp::report
