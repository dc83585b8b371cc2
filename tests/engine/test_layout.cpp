// Layout files: the shipped layouts read cleanly; malformed files are refused with file, line and column.
#include "TestEnv.h"
#include "engine/Layout.h"

#include <gtest/gtest.h>

using namespace rp::engine;

namespace {

const QString kCabecera = QStringLiteral("RPT 1\n[datos]\nvista = V\n");

struct CasoError {
    const char* nombre;
    QString texto;
    int linea;
    int columna;
    const char* mensaje;  // part of the message
};

}  // namespace

TEST(Layout, ShippedLayoutsRead) {
    for (const char* nombre : {"RP_Orvessa_Resumido.rpt", "RP_Orvessa_Consolidado.rpt"}) {
        SCOPED_TRACE(nombre);
        const Layout l = leerLayout(testenv::sourceDir() + QStringLiteral("/reports/") + QLatin1String(nombre));
        EXPECT_FALSE(l.vista.isEmpty());
        EXPECT_FALSE(l.grupos.empty());
        EXPECT_EQ(l.seccionesDe(TipoSeccion::EncabezadoPagina).size(), 1u);
    }
}

TEST(Layout, ReadsItemsAndSettings) {
    const Layout l = parsearLayout(kCabecera + QStringLiteral(
                                                   "enlace = T {V.A} = {T.A}\n"
                                                   "orden = +{V.X} -{V.Y}\n"
                                                   "filtro = {V.N} = 'a=b # c'\n"
                                                   "[pagina]\norientacion = horizontal\nmargenes = 5 6 7 8\n"
                                                   "[fuentes]\ngrande = \"DejaVu Serif\" 12 negrita cursiva\n"
                                                   "[formulas]\nF = 'x' & \"y\"\n"
                                                   "[grupo]\npor = {@F}\ntotal S = suma {V.N}\n"
                                                   "[seccion pie_grupo 1]\nalto = 4.5\n"
                                                   "texto 1 2 3 4 \"dice \"\"hola\"\"\" fuente=grande alinear=derecha\n"
                                                   "resumen 0 0 10 4 promedio {V.N} formato=2\n"
                                                   "formula 0 0 10 4 @S\n"
                                                   "caja 0 0 10 4 relleno=#eeeeee # comentario\n"),
                                     QStringLiteral("x.rpt"));
    ASSERT_EQ(l.enlaces.size(), 1u);
    EXPECT_EQ(l.enlaces[0].derecha, QStringLiteral("{T.A}"));
    EXPECT_EQ(l.orden, (QStringList{QStringLiteral("+{V.X}"), QStringLiteral("-{V.Y}")}));
    EXPECT_EQ(l.filtro, QStringLiteral("{V.N} = 'a=b # c'"));
    EXPECT_EQ(l.orientacion, QPageLayout::Landscape);
    EXPECT_DOUBLE_EQ(l.tamanoPagina().width(), 297);
    EXPECT_EQ(l.formula(QStringLiteral("f"))->texto, QStringLiteral("'x' & \"y\""));
    ASSERT_EQ(l.grupos.size(), 1u);
    EXPECT_EQ(l.grupos[0].totales[0].nombre, QStringLiteral("S"));
    const auto& e = l.secciones.at(0).elementos;
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].texto, QStringLiteral("dice \"hola\""));
    EXPECT_EQ(l.fuentes[size_t(e[0].fuente)].familia, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(e[0].alineacion, Qt::AlignRight);
    EXPECT_EQ(e[1].funcion, Funcion::Promedio);
    EXPECT_EQ(e[2].expresion, QStringLiteral("{@S}"));
    EXPECT_TRUE(e[3].relleno.isValid());
}

TEST(Layout, ErrorsNameLineAndColumn) {
    const CasoError casos[] = {
        {"no signature", QStringLiteral("[datos]\n"), 1, 1, "first line"},
        {"future version", QStringLiteral("RPT 9\n"), 1, 5, "version"},
        {"unknown block", kCabecera + QStringLiteral("  [nada]\n"), 4, 3, "unknown block"},
        {"unknown setting", kCabecera + QStringLiteral("[pagina]\ncolor = rojo\n"), 5, 1, "unknown setting"},
        {"bad number", kCabecera + QStringLiteral("[pagina]\nmargenes = 1 2 tres 4\n"), 5, 16, "number"},
        {"unterminated text", kCabecera + QStringLiteral("[seccion detalle]\ntexto 0 0 1 1 \"abc\n"), 5, 15, "unterminated"},
        {"unknown font", kCabecera + QStringLiteral("[seccion detalle]\ntexto 0 0 1 1 \"a\" fuente=gigante\n"), 5, 26, "unknown font"},
        {"field without braces", kCabecera + QStringLiteral("[seccion detalle]\ncampo 0 0 1 1 V.X\n"), 5, 15, "{Table.Column}"},
        {"undeclared formula", kCabecera + QStringLiteral("[seccion detalle]\nformula 0 0 1 1 @Nada\n"), 5, 17, "not declared"},
        {"group section before group", kCabecera + QStringLiteral("[seccion pie_grupo 1]\n"), 4, 1, "group"},
        {"bad summary", kCabecera + QStringLiteral("[seccion detalle]\nresumen 0 0 1 1 mediana {V.X}\n"), 5, 17, "summary function"},
        {"missing size", kCabecera + QStringLiteral("[seccion detalle]\nlinea 0 0 1\n"), 5, 1, "four numbers"},
        {"bad link", kCabecera + QStringLiteral("enlace = T A = B\n"), 4, 9, "enlace"},
        {"twice the formula", kCabecera + QStringLiteral("[formulas]\nA = 1\na = 2\n"), 6, 1, "twice"},
        {"no view", QStringLiteral("RPT 1\n[pagina]\npapel = A4\n"), 0, 0, "vista"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            parsearLayout(c.texto, QStringLiteral("malo.rpt"));
            ADD_FAILURE() << "accepted";
        } catch (const ErrorLayout& e) {
            EXPECT_EQ(e.archivo(), QStringLiteral("malo.rpt"));
            EXPECT_EQ(e.linea(), c.linea);
            EXPECT_EQ(e.columna(), c.columna) << e.texto().toStdString();
            EXPECT_TRUE(e.mensaje().contains(QLatin1String(c.mensaje))) << e.texto().toStdString();
            EXPECT_TRUE(e.texto().startsWith(QStringLiteral("malo.rpt:%1:%2: ").arg(c.linea).arg(c.columna)));
        }
    }
}

TEST(Layout, MissingFileIsAClearError) {
    try {
        leerLayout(QStringLiteral("/no/such/folder/x.rpt"));
        FAIL();
    } catch (const ErrorLayout& e) {
        EXPECT_TRUE(e.texto().contains(QLatin1String("/no/such/folder/x.rpt")));
        EXPECT_TRUE(e.mensaje().contains(QLatin1String("cannot open")));
    }
}
