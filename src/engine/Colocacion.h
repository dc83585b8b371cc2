// The one rule that places a text in its box, shared by the screen/printer painter and the PDF writer.
#pragma once

#include <QString>
#include <QStringView>
#include <Qt>

namespace rp::engine {

// A printed figure: optional sign or "$", digits with "." thousands, an optional ",decimals" and
// an optional " %". Such a text is never cut, since a shorter number is a wrong number.
bool EsNumeroImpreso(QStringView texto);

// What a painter draws of a text in a box of a given width.
struct Colocacion {
    int caracteres = 0;      // leading characters of the text to draw
    bool relleno = false;    // draw kRelleno instead of the text (a figure that cannot fit)
    double escala = 1;       // font scale: below 1 when a figure was shrunk to fit
    double x = 0;            // left edge of what is drawn, from the box's left edge
    double ancho = 0;        // width of what is drawn, scale applied
};

inline constexpr QStringView kRelleno = u"###";
// Figures shrink down to this share of their font size before they give way to kRelleno.
inline constexpr double kEscalaMinima = 0.6;
// Widths are measured in device units; half a unit of slack keeps exact fits from being cut.
inline constexpr double kHolgura = 0.5;

// Places texto in a box anchoCaja wide. avance(QChar) gives a character's advance at full size,
// in the box's units. Ordinary text wider than the box is cut at its edge (so columns never
// overwrite each other); a figure is shrunk (down to kEscalaMinima) or replaced by kRelleno.
template <class Avance>
Colocacion ColocarTexto(QStringView texto, double anchoCaja, int alineacion, Avance&& avance)
{
    Colocacion c;
    double total = 0;
    int caben = -1;  // characters that fit unscaled; -1 while all of them do
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const double a = avance(texto[i]);
        if (caben < 0 && total + a > anchoCaja + kHolgura)
            caben = int(i);
        total += a;
    }
    if (caben < 0) {
        c.caracteres = int(texto.size());
        c.ancho = total;
    } else if (!EsNumeroImpreso(texto)) {
        c.caracteres = caben;
        c.ancho = 0;
        for (int i = 0; i < caben; ++i)
            c.ancho += avance(texto[i]);
    } else if (total > 0 && anchoCaja / total >= kEscalaMinima) {
        c.caracteres = int(texto.size());
        c.escala = anchoCaja / total;
        c.ancho = anchoCaja;
    } else {
        c.relleno = true;
        c.caracteres = int(kRelleno.size());
        for (const QChar ch : kRelleno)
            c.ancho += avance(ch);
    }
    if (alineacion & Qt::AlignRight)
        c.x = anchoCaja - c.ancho;
    else if (alineacion & Qt::AlignHCenter)
        c.x = (anchoCaja - c.ancho) / 2;
    return c;
}

}  // namespace rp::engine
