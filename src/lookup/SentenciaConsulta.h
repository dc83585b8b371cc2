// The statement a lookup runs: from a caller's SELECT, from the query-mask file, or by probing the table.
#pragma once

#include "lookup/MascaraConsultas.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace rp::lookup {

// What the composition reads from outside; kept apart so it runs without a database or a window.
struct FuentesSentencia {
    // Row limit ("TopConsArt"; 1000 when 0).
    qint64 top = 1000;
    // Consult the query-mask file for bare table names.
    bool usarMascaras = false;
    // How the query-mask file answers for a name (step "masks on" only).
    std::function<ResultadoMascara(const QString& tabla)> buscarMascara;
    // Column names of a table in their order; empty when the table cannot be read.
    std::function<QStringList(const QString& tabla)> columnasTabla;
};

struct SentenciaArmada {
    enum class Fin {
        Ventana,        // show the window with `sentencia`
        SinConfigurar,  // mask record without a search column: tell the operator, no window
        ArchivoDanado,  // the query-mask file cannot be read: tell the operator, no window
    };
    Fin fin = Fin::Ventana;
    QString sentencia;
    QString CampoBusqueda;  // as the caller sees it afterwards
    QString Where;          // as the caller sees it afterwards
    QString mensaje;        // for the operator when there is no window
};

// Written in T-SQL (TOP n, with(nolock)); the session adapts it to the engine when it runs.
SentenciaArmada ArmarSentenciaConsulta(const QString& SQL, const QString& CampoBusqueda, const QString& Where,
                                       const QString& SentenciaOpcional, const FuentesSentencia& fuentes);

// "TopConsArt" as a row limit: the number rounded to a whole one; 1000 when that is 0 or not a number.
qint64 LimiteFilas(const QString& valorTopConsArt);

}  // namespace rp::lookup
