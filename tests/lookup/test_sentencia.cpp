// The statement of a lookup, composed without a database or a window: every case of the request.
#include "lookup/MascaraConsultas.h"
#include "lookup/SentenciaConsulta.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace rp::lookup;
using Fin = SentenciaArmada::Fin;

namespace {

// Builds one fixed-width record as the tests append it: a 100-byte "PRUEBA" slot, then 100 bytes
// of table, 500 bytes of column list and 500 bytes of condition, each padded with spaces.
// leftJustified with truncate set also cuts longer input. That makes 1200 bytes plus CRLF, so
// every appended record has the same length.
QByteArray registro(const QByteArray& tabla, const QByteArray& campos, const QByteArray& condicion = {}) {
    const auto fijo = [](QByteArray b, int n) { return b.leftJustified(n, ' ', true); };
    return fijo("PRUEBA", 100) + fijo(tabla, 100) + fijo(campos, 500) + fijo(condicion, 500) + "\r\n";
}

// One case for ArmarSentenciaConsulta. The first six fields are the inputs. fin, sentencia and the
// two "Despues" fields are the expected result, read back from r.fin, r.sentencia, r.CampoBusqueda
// and r.Where.
struct Caso {
    const char* nombre;
    const char* SQL;
    const char* campoBusqueda;
    const char* where;
    const char* opcional;
    bool mascaras;
    // expected
    Fin fin;
    const char* sentencia;
    const char* campoBusquedaDespues;
    const char* whereDespues;
};

class SentenciaConsulta : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ruta;
    FuentesSentencia f;
    // Every table name handed to columnasTabla is logged here, so a test can prove that a table
    // was never probed.
    QStringList tablasProbadas;

    // The mask file is first created by CrearMascaraConsultas and then opened for Append, so the
    // five test records come after whatever that call wrote. The "first record of a table wins"
    // case relies on this: its VT_CLIENTES result is not the "|X|Y|" appended here.
    void SetUp() override {
        ruta = dir.filePath(QStringLiteral("consultas.kdt"));
        CrearMascaraConsultas(ruta);
        QFile a(ruta);
        ASSERT_TRUE(a.open(QIODevice::Append));
        a.write(registro("V_TA_CONCOND", "|DESCRIPCION|CODIGO|", "ACTIVO = 1") +
                registro("V_TA_UNACOL", "|DESCRIPCION|") + registro("V_TA_VACIA", "") +
                registro("V_TA_PROPIA", "|Nombre|Id|") + registro("VT_CLIENTES", "|X|Y|"));
        // This value is what appears as "TOP 1000" in every expected statement below.
        f.top = 1000;
        // The mask is read from the file at ruta on each call. Removing or overwriting that file
        // inside a test therefore changes the next result.
        f.buscarMascara = [this](const QString& t) { return BuscarMascara(ruta, t); };
        // Answers with fixed column lists for four tables, and matches v_mv_mutuales in any case.
        // Any other table gets an empty list, which the cases treat as a table that cannot be
        // read.
        f.columnasTabla = [this](const QString& t) -> QStringList {
            tablasProbadas << t;
            if (t == QLatin1String("V_TA_RUBROS")) return {"IDRUBRO", "DESCRIPCION", "FECHAHORA_GRABACION"};
            if (t == QLatin1String("V_TA_SOLOID")) return {"ID", "FECHAHORA_GRABACION"};
            if (t.compare(QLatin1String("v_mv_mutuales"), Qt::CaseInsensitive) == 0)
                return {"ID", "SOCIO", "NOMBRE", "FECHAHORA_MODIFICACION"};
            if (t == QLatin1String("V_TA_TRES")) return {"A", "B", "C"};
            return {};
        };
    }

    // usarMascaras is set per case before the call. EXPECT rather than ASSERT lets every case in a
    // table run. The case name is streamed with each failure so it shows which row broke.
    void comprobar(const Caso& c) {
        f.usarMascaras = c.mascaras;
        const auto r = ArmarSentenciaConsulta(QString::fromLatin1(c.SQL), QString::fromLatin1(c.campoBusqueda),
                                              QString::fromLatin1(c.where), QString::fromLatin1(c.opcional), f);
        EXPECT_EQ(r.fin, c.fin) << c.nombre;
        EXPECT_EQ(r.sentencia, QString::fromLatin1(c.sentencia)) << c.nombre;
        EXPECT_EQ(r.CampoBusqueda, QString::fromLatin1(c.campoBusquedaDespues)) << c.nombre;
        EXPECT_EQ(r.Where, QString::fromLatin1(c.whereDespues)) << c.nombre;
    }
};

}  // namespace

// Cases the mask file decides. A caller's condition is wrapped as " (cond) " and returned in Where
// even when the record's own condition is the one used. A single column with no search column
// gives SinConfigurar. A blank column list with a search column gives "*". With no record, the
// optional statement wins; without one, the table is probed. The probed statement has no
// "with(nolock)".
TEST_F(SentenciaConsulta, FromTheQueryMaskFile) {
    const Caso casos[] = {
        {"articles: view swapped, not suspended", "V_MA_ARTICULOS", "", "", "", true, Fin::Ventana,
         "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
         "DESCRIPCION",
         "DESCRIPCION", ""},
        {"business units, no condition", "V_TA_UNIDADNEGOCIO", "", "", "", true, Fin::Ventana,
         "SELECT TOP 1000 Descripcion,Codigo FROM V_TA_UnidadNegocio  with(nolock)  ORDER BY Descripcion",
         "Descripcion", ""},
        {"suppliers not dropped", "vt_proveedores", "", "", "", true, Fin::Ventana,
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY "
         "RAZON_SOCIAL",
         "RAZON_SOCIAL", ""},
        {"the first record of a table wins", "VT_CLIENTES", "", "", "", true, Fin::Ventana,
         "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER "
         "BY RAZON_SOCIAL",
         "RAZON_SOCIAL", ""},
        {"caller's search column", "V_MA_ARTICULOS", "IDARTICULO", "", "", true, Fin::Ventana,
         "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
         "IDARTICULO",
         "IDARTICULO", ""},
        {"caller's condition when the record has none", "V_MA_ARTICULOS", "", "IDRUBRO = '   1'", "", true,
         Fin::Ventana,
         "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE  (IDRUBRO = '   1')  "
         "ORDER BY DESCRIPCION",
         "DESCRIPCION", " (IDRUBRO = '   1') "},
        {"the record's condition beats the caller's", "V_TA_CONCOND", "", "X=1", "", true, Fin::Ventana,
         "SELECT TOP 1000 DESCRIPCION,CODIGO FROM V_TA_CONCOND  with(nolock)  WHERE ACTIVO = 1 ORDER BY DESCRIPCION",
         "DESCRIPCION", " (X=1) "},
        {"one column and no search column", "V_TA_UNACOL", "", "", "", true, Fin::SinConfigurar, "", "", ""},
        {"blank column list and no search column", "V_TA_VACIA", "", "", "", true, Fin::SinConfigurar, "", "", ""},
        {"blank column list with a search column", "V_TA_VACIA", "CODIGO", "", "", true, Fin::Ventana,
         "SELECT TOP 1000 * FROM V_TA_VACIA  with(nolock)  ORDER BY CODIGO", "CODIGO", ""},
        {"no record: the caller's statement", "V_TA_NINGUNA", "", "", "select A,B from V_TA_NINGUNA ", true,
         Fin::Ventana, "select A,B from V_TA_NINGUNA ", "", ""},
        {"no record: the table is probed", "V_TA_RUBROS", "", "", "", true, Fin::Ventana,
         "SELECT TOP 1000 DESCRIPCION,IDRUBRO FROM V_TA_RUBROS  ORDER BY DESCRIPCION", "DESCRIPCION", ""},
    };
    // The cases share the fixture, so usarMascaras is reset from each case before its call.
    for (const auto& c : casos) comprobar(c);
}

// Cases with a caller's statement or with masks off. A condition goes after " WHERE ": it is
// wrapped in brackets unless it is already bracketed or is one character long. Probing reverses
// the column order, so V_TA_TRES's A,B,C becomes C,B,A ordered by A. It drops ID and
// FECHAHORA_GRABACION, except for v_mv_mutuales. When no column is left, or none can be read, it
// selects " * ".
TEST_F(SentenciaConsulta, CallersStatementAndTheTablePath) {
    const Caso casos[] = {
        {"statement with a condition", "SELECT A,B FROM T", "", "X=1", "", true, Fin::Ventana,
         "SELECT A,B FROM T WHERE  (X=1) ", "", " WHERE  (X=1) "},
        {"condition already bracketed", "SELECT A,B FROM T", "", "(X=1)", "", false, Fin::Ventana,
         "SELECT A,B FROM T WHERE (X=1)", "", " WHERE (X=1)"},
        {"a one-character condition is left alone", "select A from T", "", "X", "", false, Fin::Ventana,
         "select A from T WHERE X", "", " WHERE X"},
        {"article view named in a statement", "SELECT IDFAMILIA FROM v_ma_articulos, V_MA_ARTICULOS2", "", "", "", true,
         Fin::Ventana, "SELECT IDFAMILIA FROM VT_MA_ARTICULOS, V_MA_ARTICULOS2", "", ""},
        {"family tree statement unchanged", "SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA", "",
         "", "", true, Fin::Ventana, "SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA", "", ""},
        {"masks off: probe, reversed order, name column searched", "V_TA_RUBROS", "", "", "", false, Fin::Ventana,
         "SELECT TOP 1000 DESCRIPCION,IDRUBRO FROM V_TA_RUBROS  ORDER BY DESCRIPCION", "DESCRIPCION", ""},
        {"masks off, with a condition", "V_TA_RUBROS", "", "IDRUBRO > '   5'", "", false, Fin::Ventana,
         "SELECT TOP 1000 DESCRIPCION,IDRUBRO FROM V_TA_RUBROS WHERE   (IDRUBRO > '   5')  ORDER BY DESCRIPCION",
         "DESCRIPCION", " (IDRUBRO > '   5') "},
        {"first column taken is searched without a name column", "V_TA_TRES", "", "", "", false, Fin::Ventana,
         "SELECT TOP 1000 C,B,A FROM V_TA_TRES  ORDER BY A", "A", ""},
        {"special tables keep their ID", "v_mv_mutuales", "", "", "", false, Fin::Ventana,
         "SELECT TOP 1000 FECHAHORA_MODIFICACION,NOMBRE,SOCIO,ID FROM v_mv_mutuales  ORDER BY "
         "FECHAHORA_MODIFICACION",
         "FECHAHORA_MODIFICACION", ""},
        {"every column left out: all columns, no order", "V_TA_SOLOID", "", "", "", false, Fin::Ventana,
         "SELECT TOP 1000  *  FROM V_TA_SOLOID ", "", ""},
        {"a table that cannot be read: all columns, caller's order", "V_TA_NOHAY", "CODIGO", "", "", false,
         Fin::Ventana, "SELECT TOP 1000  *  FROM V_TA_NOHAY  ORDER BY CODIGO", "CODIGO", ""},
        {"depots: fixed columns, not probed", "v_ta_deposito", "", "", "", false, Fin::Ventana,
         "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM v_ta_deposito  ORDER BY IDDEPOSITO", "IDDEPOSITO",
         ""},
        {"caller's statement beats the probe", "V_TA_RUBROS", "", "", "SELECT 1", false, Fin::Ventana, "SELECT 1", "",
         ""},
    };
    for (const auto& c : casos) comprobar(c);
    // The depot case uses fixed columns, so columnasTabla must never have been asked for it.
    EXPECT_FALSE(tablasProbadas.contains(QStringLiteral("v_ta_deposito")));
}

// Without the file, the bare name goes back with Ventana. Once the file exists but is damaged, the
// result is ArchivoDanado, an empty statement and a message naming the path.
TEST_F(SentenciaConsulta, MissingOrDamagedMaskFile) {
    f.usarMascaras = true;
    QFile::remove(ruta);
    auto r = ArmarSentenciaConsulta(QStringLiteral("V_MA_ARTICULOS"), {}, {}, {}, f);
    EXPECT_EQ(r.fin, Fin::Ventana);
    EXPECT_EQ(r.sentencia, QStringLiteral("V_MA_ARTICULOS"));  // the window gets the bare name

    QFile d(ruta);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    // 1000 spaces: the file exists but is not a valid mask file.
    d.write(QByteArray(1000, ' '));
    d.close();
    r = ArmarSentenciaConsulta(QStringLiteral("V_MA_ARTICULOS"), {}, {}, {}, f);
    EXPECT_EQ(r.fin, Fin::ArchivoDanado);
    EXPECT_TRUE(r.mensaje.contains(ruta)) << r.mensaje.toStdString();
    EXPECT_TRUE(r.sentencia.isEmpty());
}

// As the cases show, a comma is read as a decimal point and rounded, so "249,6" gives 250, while a
// dot groups thousands, so "1.500" gives 1500. Blank, non-numeric, "0" and "0,4" all fall back to
// 1000.
TEST(LimiteFilas, TopConsArtValues) {
    const std::pair<const char*, qint64> casos[] = {
        {"250", 250},  {"1000", 1000}, {" ", 1000},     {"", 1000},    {"0", 1000},
        {"abc", 1000}, {"249,6", 250}, {"1.500", 1500}, {"0,4", 1000},
    };
    for (const auto& [texto, n] : casos) EXPECT_EQ(LimiteFilas(QString::fromLatin1(texto)), n) << texto;

    // Only top is set on this FuentesSentencia. The depot path needs no mask or probe callback to
    // start with "SELECT TOP 250 ".
    FuentesSentencia f;
    f.top = LimiteFilas(QStringLiteral("250"));
    EXPECT_TRUE(ArmarSentenciaConsulta(QStringLiteral("V_TA_DEPOSITO"), {}, {}, {}, f)
                    .sentencia.startsWith(QStringLiteral("SELECT TOP 250 ")));
}
