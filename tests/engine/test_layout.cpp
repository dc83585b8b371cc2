// Layout files: the shipped layouts read cleanly; malformed files, fields that are not plain names
// and numbers outside the page are refused with file, line and column.
#include "TestEnv.h"
#include "db/BackendSqlite.h"
#include "db/Errores.h"
#include "engine/Layout.h"
#include "engine/MotorReporte.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace rp::engine;

namespace {

const QString kCabecera = QStringLiteral("RPT 1\n[datos]\nvista = V\n");

// linea and columna are 1-based; the "no view" case expects 0 and 0, an error raised without a
// position in the text.
struct CasoError {
    const char* nombre;
    QString texto;
    int linea;
    int columna;
    const char* mensaje;  // part of the message
};

// Each case must throw ErrorLayout; the error must name the given file, line and column, contain
// the message fragment, and lead its full text with "file:line:column: ".
template <size_t N>
void esperarErrores(const CasoError (&casos)[N]) {
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        try {
            // Parses text directly under a made-up file name, so no file is read.
            parsearLayout(c.texto, QStringLiteral("malo.rpt"));
            ADD_FAILURE() << "accepted";
        } catch (const ErrorLayout& e) {
            EXPECT_EQ(e.archivo(), QStringLiteral("malo.rpt"));
            EXPECT_EQ(e.linea(), c.linea);
            EXPECT_EQ(e.columna(), c.columna) << e.texto().toStdString();
            EXPECT_TRUE(e.mensaje().contains(QString::fromUtf8(c.mensaje))) << e.texto().toStdString();
            EXPECT_TRUE(e.texto().startsWith(QStringLiteral("malo.rpt:%1:%2: ").arg(c.linea).arg(c.columna)));
        }
    }
}

}  // namespace

// The two layouts in the reports folder must have a view, at least one group and exactly one page
// header section.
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
    // Covers every setting and item kind at once: a link, a two-key sort, a filter whose quoted
    // value holds '=' and '#', landscape margins, a named font, a formula, a group total and four
    // kinds of item.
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
    // The value keeps everything after the first '=', and a '#' inside quotes does not start a
    // comment.
    EXPECT_EQ(l.filtro, QStringLiteral("{V.N} = 'a=b # c'"));
    EXPECT_EQ(l.orientacion, QPageLayout::Landscape);
    // 297 is the long side of A4, so horizontal orientation puts it across the page.
    EXPECT_DOUBLE_EQ(l.tamanoPagina().width(), 297);
    // Looking up "f" finds the formula declared as F; formula names are matched without regard to
    // case, which is also why "A" and "a" collide in the "twice" error case.
    EXPECT_EQ(l.formula(QStringLiteral("f"))->texto, QStringLiteral("'x' & \"y\""));
    ASSERT_EQ(l.grupos.size(), 1u);
    EXPECT_EQ(l.grupos[0].totales[0].nombre, QStringLiteral("S"));
    const auto& e = l.secciones.at(0).elementos;
    ASSERT_EQ(e.size(), 4u);
    // A doubled double quote inside a quoted text stands for one quote character.
    EXPECT_EQ(e[0].texto, QStringLiteral("dice \"hola\""));
    // fuente is an index into l.fuentes, not a name.
    EXPECT_EQ(l.fuentes[size_t(e[0].fuente)].familia, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(e[0].alineacion, Qt::AlignRight);
    EXPECT_EQ(e[1].funcion, Funcion::Promedio);
    // A bare @S is stored in the braced form {@S}.
    EXPECT_EQ(e[2].expresion, QStringLiteral("{@S}"));
    // "#eeeeee" right after relleno= is read as a colour, while the " # comentario" after a space
    // is dropped as a comment.
    EXPECT_TRUE(e[3].relleno.isValid());
}

TEST(Layout, ErrorsNameLineAndColumn) {
    // Columns point at the offending token. For "margenes = 1 2 tres 4", "tres" starts at column
    // 16; for the unterminated text, the opening quote sits at 15; "  [nada]" reports column 3,
    // past its indentation. "RPT 9" points at the version number, column 5.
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
    esperarErrores(casos);
}

// A path that cannot be opened gives an ErrorLayout that names the path and says "cannot open".
TEST(Layout, MissingFileIsAClearError) {
    try {
        leerLayout(QStringLiteral("/no/such/folder/x.rpt"));
        FAIL();
    } catch (const ErrorLayout& e) {
        EXPECT_TRUE(e.texto().contains(QLatin1String("/no/such/folder/x.rpt")));
        EXPECT_TRUE(e.mensaje().contains(QLatin1String("cannot open")));
    }
}

// Layouts cannot run SQL nor carry numbers the page cannot hold.
namespace {
const QString kSeccion = QStringLiteral("[seccion detalle]\nalto = 5\n");

// A braced reference whose content goes on past Table.Column into further statements.
const QString kInyeccion = QStringLiteral("{V.IDRUBRO FROM V; DROP TABLE x; SELECT 1}");

}  // namespace


TEST(LayoutLimites, FieldsAndTablesThatAreNotPlainNamesAreLayoutErrors) {
    // Every place a field or table name can appear is covered: items, summaries, totals, view,
    // links, sort, filter, formulas and group. The column is where the bad reference starts, e.g.
    // the '{' at 16 in "campo 0 0 10 5 {".
    const CasoError casos[] = {
        {"item field", kCabecera + kSeccion + QStringLiteral("campo 0 0 10 5 ") + kInyeccion + QLatin1Char('\n'), 6, 16,
         "referencia de campo no válida"},
        {"summary field", kCabecera + kSeccion + QStringLiteral("resumen 0 0 10 5 suma {V.A--x}\n"), 6, 23, "referencia de campo no válida"},
        {"total", kCabecera + QStringLiteral("total T = suma {V.A;}\n"), 4, 16, "referencia de campo no válida"},
        {"view", QStringLiteral("RPT 1\n[datos]\nvista = V;DROP\n"), 3, 9, "nombre de tabla no válido"},
        {"quoted view", QStringLiteral("RPT 1\n[datos]\nvista = \"V x\"\n"), 3, 9, "nombre de tabla no válido"},
        {"link table", kCabecera + QStringLiteral("enlace = T(1) {V.A} = {T.A}\n"), 4, 10, "nombre de tabla no válido"},
        {"link condition", kCabecera + QStringLiteral("enlace = T {V.A OR 1=1} = {T.A}\n"), 4, 12, "referencia de campo no válida"},
        {"link without table", kCabecera + QStringLiteral("enlace = T {A} = {T.A}\n"), 4, 12, "referencia de campo no válida"},
        {"sort field", kCabecera + QStringLiteral("orden = +{V.A} -{V.B/**/}\n"), 4, 16, "referencia de campo no válida"},
        {"filter formula", kCabecera + QStringLiteral("filtro = {V.A} = 'x' and ") + kInyeccion + QLatin1Char('\n'), 4, 26,
         "referencia de campo no válida"},
        {"named formula", kCabecera + QStringLiteral("[formulas]\nF = 1 + {V.A B}\n"), 5, 9, "referencia de campo no válida"},
        {"group", kCabecera + QStringLiteral("[grupo]\npor = {V.A,V.B}\n"), 5, 7, "referencia de campo no válida"},
    };
    esperarErrores(casos);
}

TEST(LayoutLimites, NamesInsideFormulaTextsAndBracesInStringsStayAllowed) {
    // Braces inside quoted strings are not references, spaces inside braces are allowed, {@G}
    // names a formula, and letters outside ASCII are valid in names.
    const Layout l = parsearLayout(kCabecera + QStringLiteral("filtro = {V.A} = '{no es campo; DROP}' and { V . B } = \"}\"\n"
                                                              "[formulas]\nF = {@G} & {Ñandú_2.año}\nG = 'a'\n"),
                                   QStringLiteral("x.rpt"));
    EXPECT_EQ(l.formulas.size(), 2u);
}

TEST(LayoutLimites, NumbersOutsideThePageAreLayoutErrors) {
    // Non-finite values (inf, nan) get "número no válido", finite but too large ones a range
    // message for their kind, and a negative height "tamaño fuera de rango"; each column is where
    // the number starts.
    const CasoError casos[] = {
        {"huge x", kCabecera + kSeccion + QStringLiteral("caja 1e308 0 10 5\n"), 6, 6, "posición fuera de rango"},
        {"infinite y", kCabecera + kSeccion + QStringLiteral("caja 0 inf 10 5\n"), 6, 8, "número no válido"},
        {"nan width", kCabecera + kSeccion + QStringLiteral("caja 0 0 nan 5\n"), 6, 10, "número no válido"},
        {"negative height", kCabecera + kSeccion + QStringLiteral("caja 0 0 10 -5\n"), 6, 13, "tamaño fuera de rango"},
        {"line end", kCabecera + kSeccion + QStringLiteral("linea 0 0 1e20 0\n"), 6, 11, "posición fuera de rango"},
        {"line width", kCabecera + kSeccion + QStringLiteral("linea 0 0 10 0 grosor=1e20\n"), 6, 23, "grosor fuera de rango"},
        {"margin", kCabecera + QStringLiteral("[pagina]\nmargenes = 10 10 1e300 10\n"), 5, 18, "margen fuera de rango"},
        {"section height", kCabecera + QStringLiteral("[seccion detalle]\nalto = nan\n"), 5, 8, "número no válido"},
        {"font size", kCabecera + QStringLiteral("[fuentes]\ng = \"DejaVu Sans\" 1e9\n"), 5, 19, "font size out of range"},
    };
    esperarErrores(casos);
    // The bounds themselves are fine.
    EXPECT_NO_THROW(parsearLayout(kCabecera + kSeccion + QStringLiteral("linea -2000 0 2000 5 grosor=50\ncaja 0 -3 2000 0\n"),
                                  QStringLiteral("x.rpt")));
}

TEST(LayoutLimites, GroupLevelsAreBounded) {
    QString texto = kCabecera;
    for (int i = 0; i < kGruposMaximos; ++i) texto += QStringLiteral("[grupo]\npor = {V.G%1}\n").arg(i);
    EXPECT_NO_THROW(parsearLayout(texto, QStringLiteral("x.rpt")));
    const CasoError demasiados[] = {{"one group too many", texto + QStringLiteral("[grupo]\npor = {V.X}\n"), 4 + 2 * kGruposMaximos, 1,
                                     "demasiados grupos (a lo sumo 50)"}};
    esperarErrores(demasiados);
}

// The statement builder refuses what a layout built in code (or a run's sort field) slips in.
TEST(LayoutLimites, AFieldWithSqlInItNeverReachesTheDatabase) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("d.db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(base.toUtf8().constData(), &db), SQLITE_OK);
    // Creates table x, which the injected text names in a DROP, so its survival can be checked at
    // the end.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE V (IDRUBRO TEXT); CREATE TABLE x (a); INSERT INTO V VALUES ('1');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    rp::db::BackendSqlite backend(base);

    const QString rpt = dir.filePath(QStringLiteral("i.rpt"));
    QFile f(rpt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The layout goes through a real file because producirArchivo reads it from disk, unlike
    // parsearLayout, and this path must fail with ErrorSistema.
    f.write((kCabecera + kSeccion + QStringLiteral("campo 0 0 10 5 ") + kInyeccion + QLatin1Char('\n')).toUtf8());
    f.close();
    MotorReporte motor;
    motor.setArchivoInforme(rpt);
    EXPECT_THROW(motor.producirArchivo(dir.filePath(QStringLiteral("i.csv")), backend), rp::db::ErrorSistema);

    // A run's sort field goes through the same check.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((kCabecera + kSeccion + QStringLiteral("campo 0 0 10 5 {V.IDRUBRO}\n")).toUtf8());
    f.close();
    // The layout is now valid; only the sort field carries the injected text, and it must be
    // refused the same way.
    motor.setCampoOrden(0, QStringLiteral("+") + kInyeccion);
    EXPECT_THROW(motor.producirArchivo(dir.filePath(QStringLiteral("i.csv")), backend), rp::db::ErrorSistema);

    ASSERT_EQ(sqlite3_open(base.toUtf8().constData(), &db), SQLITE_OK);
    // Selecting from x still works, so neither run executed the DROP.
    EXPECT_EQ(sqlite3_exec(db, "SELECT * FROM x", nullptr, nullptr, nullptr), SQLITE_OK) << "the table is still there";
    sqlite3_close(db);
}
