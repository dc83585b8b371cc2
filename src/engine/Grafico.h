// Chart items: one horizontal bar per group, drawn as texts and boxes so every painter shows it alike.
#pragma once

#include "engine/Documento.h"

#include <QString>
#include <optional>
#include <vector>

namespace rp::engine {

// One bar: the group's name, its figure and, when the chart has one, its percentage.
struct EntradaGrafico {
    QString etiqueta;
    double valor = 0;
    std::optional<double> porcentaje;
};

// How a chart's rows look: the row's box (section-relative mm; its height is one row), font,
// colours and the figure's format (decimals, as for other items).
struct EstiloGrafico {
    QRectF fila;
    quint8 fuente = 0;
    QRgb color = 0xff000000;
    QRgb relleno = 0xff4f81bd;
    QString formato;
};

// Share of the row width given to the name, the bar and the figure; the percentage takes the rest.
inline constexpr double kParteEtiqueta = 0.30;
inline constexpr double kParteBarra = 0.40;
inline constexpr double kParteCifra = 0.18;

// The drawing of one row: name on the left, the bar scaled to maximo (the largest figure of the
// chart; bars of figures at or below zero are not drawn), the figure and its percentage on the right.
std::vector<Trazo> FilaGrafico(const EntradaGrafico& entrada, double maximo, const EstiloGrafico& estilo);

}  // namespace rp::engine
