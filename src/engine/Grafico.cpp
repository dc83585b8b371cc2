// Rows of a chart item.
#include "engine/Grafico.h"

#include "engine/Formato.h"

namespace rp::engine {

std::vector<Trazo> FilaGrafico(const EntradaGrafico& entrada, double maximo, const EstiloGrafico& estilo)
{
    // All rectangles built below share the units and origin of estilo.fila, so the row can be
    // moved by moving that box.
    const QRectF& f = estilo.fila;
    const double margen = 1;  // mm between the three parts
    std::vector<Trazo> r;
    Trazo nombre;
    nombre.fuente = estilo.fuente;
    nombre.color = estilo.color;
    // Worked widths: for a row at left 10 and 100 wide, the name spans 10..39, the bar starts at
    // 40 and is up to 40 wide, the figure spans 81..98 and the percentage 98..110.
    nombre.rect = QRectF(f.left(), f.top(), f.width() * kParteEtiqueta - margen, f.height());
    nombre.texto = entrada.etiqueta;
    r.push_back(nombre);

    const double inicioBarra = f.left() + f.width() * kParteEtiqueta;
    const double anchoBarra = f.width() * kParteBarra;
    // With no positive maximum or a figure at or below zero the row keeps only its texts, which
    // also avoids dividing by zero.
    if (maximo > 0 && entrada.valor > 0) {
        Trazo barra;
        barra.tipo = Trazo::Caja;
        barra.color = estilo.relleno;
        barra.relleno = estilo.relleno;
        barra.grosor = 0.05f;
        const double alto = f.height() * 0.6;
        // The bar width is the share valor/maximo of the bar area, capped at the full area; its
        // height is 60% of the row, centred vertically.
        barra.rect = QRectF(inicioBarra, f.top() + (f.height() - alto) / 2, anchoBarra * std::min(1.0, entrada.valor / maximo), alto);
        r.push_back(barra);
    }

    // Copied from the name so the figure keeps the same font and colour.
    Trazo cifra = nombre;
    const double inicioCifra = inicioBarra + anchoBarra + margen;
    const double finCifra = f.left() + f.width() * (kParteEtiqueta + kParteBarra + kParteCifra);
    cifra.rect = QRectF(inicioCifra, f.top(), finCifra - inicioCifra, f.height());
    cifra.alineacion = Qt::AlignRight;
    cifra.texto = formatear(entrada.valor, estilo.formato);
    r.push_back(cifra);
    if (entrada.porcentaje) {
        Trazo parte = cifra;
        // The percentage copies the figure's right alignment and takes whatever width is left
        // after the three parts, always with 2 decimals.
        parte.rect = QRectF(finCifra, f.top(), f.right() - finCifra, f.height());
        parte.texto = formatearNumero(*entrada.porcentaje, 2) + QStringLiteral(" %");
        r.push_back(parte);
    }
    return r;
}

}  // namespace rp::engine
