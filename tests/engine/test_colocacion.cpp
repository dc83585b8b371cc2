// The placement rule both painters use: texts are cut at the box's edge, figures never are.
#include "engine/Colocacion.h"

#include <gtest/gtest.h>

using rp::engine::ColocarTexto;
using rp::engine::EsNumeroImpreso;

TEST(Colocacion, QueTextosSonCifras)
{
    const struct {
        const char* texto;
        bool cifra;
    } casos[] = {
        {"2.215.370,00", true}, {"-1.234,5", true}, {"0", true}, {"12,50 %", true}, {"7%", true}, {"$ 1.500", true},
        {"1234567890", true},   {"  42 ", true},    {"", false}, {"abc", false},    {"0004-00001234", false},
        {"13/05/2024", false},  {",5", false},      {"1,2,3", false}, {"%", false}, {"12 kg", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EsNumeroImpreso(QString::fromLatin1(c.texto)), c.cifra) << c.texto;
}

TEST(Colocacion, CortaTextosAchicaCifrasOPoneAlmohadillas)
{
    // Every character is one unit wide, so the box width counts characters.
    const auto uno = [](QChar) { return 1.0; };
    const struct {
        const char* texto;
        double caja;
        int alineacion;
        int caracteres;
        bool relleno;
        double escala, x;
    } casos[] = {
        {"Casa", 10, Qt::AlignLeft, 4, false, 1, 0},
        {"Casa", 10, Qt::AlignRight, 4, false, 1, 6},
        {"Casa", 10, Qt::AlignHCenter, 4, false, 1, 3},
        {"Casa Central", 6, Qt::AlignLeft, 6, false, 1, 0},        // text: cut at the edge
        {"Casa Central", 6, Qt::AlignRight, 6, false, 1, 0},
        {"1.234,50", 8, Qt::AlignRight, 8, false, 1, 0},            // an exact fit stays as it is
        {"2.215.370,00", 10, Qt::AlignRight, 12, false, 10.0 / 12, 0},  // figure: shrunk, whole
        {"2.215.370,00", 6, Qt::AlignRight, 3, true, 1, 3},         // too narrow even shrunk: "###"
        {"25,00 %", 5, Qt::AlignRight, 7, false, 5.0 / 7, 0},
    };
    for (const auto& c : casos) {
        const auto r = ColocarTexto(QString::fromLatin1(c.texto), c.caja, c.alineacion, uno);
        EXPECT_EQ(r.caracteres, c.caracteres) << c.texto << " in " << c.caja;
        EXPECT_EQ(r.relleno, c.relleno) << c.texto << " in " << c.caja;
        EXPECT_DOUBLE_EQ(r.escala, c.escala) << c.texto << " in " << c.caja;
        EXPECT_DOUBLE_EQ(r.x, c.x) << c.texto << " in " << c.caja;
        EXPECT_LE(r.ancho, c.caja + rp::engine::kHolgura) << c.texto;
    }
}
