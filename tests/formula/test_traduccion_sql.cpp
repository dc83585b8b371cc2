// The split of a selection formula into SQL and a per-row rest, run on a real SQLite file and on the
// real PostgreSQL server: the rows kept must be exactly those the whole formula keeps row by row.
#include "BaseExterna.h"
#include "TestEnv.h"
#include "engine/formula/Formula.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::engine::formula;
using rp::db::Motor;

namespace {

const char* kTabla = "Vt_pedidosreposicion";

// Keys are lowercase because resolver lowercases the field name before looking it up.
const QMap<QString, TipoColumna> kColumnas{
    {"id", TipoColumna::Numero},      {"fecha", TipoColumna::Fecha},           {"fechahora", TipoColumna::Fecha},
    {"unegocio", TipoColumna::Texto}, {"unegocio_destino", TipoColumna::Texto}, {"cuenta", TipoColumna::Texto},
    {"nombre", TipoColumna::Texto},   {"estado", TipoColumna::Texto},          {"cantidad", TipoColumna::Numero},
};  // "Extra" is in the rows but not offered to SQL: formulas on it stay per row

// The sample rows: padded codes, letter case, trailing and leading blanks, quotes, LIKE's own
// characters, non-ASCII letters, nulls everywhere, dates with and without time.
std::vector<QVariantList> filasDeMuestra() {
    const QVariant nulo;
    const QVariantList nombres{"O'Brien", "o'brien ", "Martín", "MARTÍN", "100%", "1000", "a_b", "axb", "x' OR '1'='1",
                               nulo, "Ana", "ana  ", " ana", "Beto", "AZ", "a_c", "[ab]"};
    const QVariantList estados{"Pendiente", "Finalizada", "ANULADA", "preparada ", nulo};
    const QVariantList unidades{"   1", "   3", "  10", "   7", nulo, "   1  "};
    const QVariantList destinos{"   7", "   7 ", "  17", nulo};
    const QVariantList cuentas{"1101", "1102", nulo};
    const QVariantList cantidades{-5.5, 0.0, 15.0, 100.0, nulo, 15.25};
    const QVariantList momentos{QDateTime(QDate(2024, 5, 31), QTime(0, 0)), QDateTime(QDate(2024, 5, 31), QTime(10, 0)),
                                QDateTime(QDate(2024, 5, 30), QTime(23, 59, 59)), QDateTime(QDate(2024, 6, 1), QTime(0, 0)), nulo};
    std::vector<QVariantList> filas;
    // There are 68 rows, and each column cycles through its list with a different modulus (17, 5,
    // 6, 4, 3, 6, 5), so values combine in many ways. The last value, i % 7, fills Extra.
    for (int i = 0; i < 68; ++i) {
        // Rows 0, 11, 22 and so on get a null Fecha. The others get 2024-04-28 plus (3i mod 40)
        // days. For example, i=5 gives 15 days, which is 2024-05-13, and i=14 gives 42 mod 40 = 2
        // days, which is 2024-04-30.
        const QVariant fecha = i % 11 == 0 ? nulo : QVariant(QDate(2024, 4, 28).addDays(i * 3 % 40));
        filas.push_back({i, fecha, momentos[i % 5], unidades[i % 6], destinos[i % 4], cuentas[i % 3], nombres[i % 17],
                         estados[i % 5], cantidades[i % 6], i % 7});
    }
    return filas;
}

void cargar(prueba::BaseExterna& f, Motor motor) {
    const bool sqlite = motor == Motor::Sqlite;
    // Only SQLite text columns carry the SQLSERVER collation, and the SQLite WHERE text uses the
    // same collation name (see the cuenta condition in FormulasSinDefinirYFallos).
    const QString texto = sqlite ? "VARCHAR(%1) COLLATE SQLSERVER" : "VARCHAR(%1)";
    // The width arguments make UNEGOCIO and UNEGOCIO_DESTINO VARCHAR(6), cuenta VARCHAR(15),
    // Nombre VARCHAR(60) and Estado VARCHAR(10). FechaHora is DATETIME on SQLite and TIMESTAMP(0)
    // on PostgreSQL.
    f.ejecutar(QStringLiteral("CREATE TABLE %1 (id INTEGER, Fecha DATE, FechaHora %2, UNEGOCIO %3, UNEGOCIO_DESTINO %3, "
                              "cuenta %4, Nombre %5, Estado %6, Cantidad DECIMAL(18,2), Extra INTEGER)")
                   .arg(kTabla, sqlite ? "DATETIME" : "TIMESTAMP(0)", texto.arg(6), texto.arg(15), texto.arg(60), texto.arg(10)));
    // All 68 inserts run inside a single transaction that is committed at the end.
    f.ejecutar("BEGIN");
    // Each row is taken by value, so its values can be converted in place before they are bound.
    for (QVariantList fila : filasDeMuestra()) {
        for (QVariant& v : fila) {
            // Plain ints are widened to qint64 before they are bound.
            if (v.typeId() == QMetaType::Int) v = static_cast<qint64>(v.toInt());
            // SQLite keeps dates as ISO text; a null stays a null of any type.
            if (sqlite && v.typeId() == QMetaType::QDate) v = v.toDate().toString(Qt::ISODate);
            if (sqlite && v.typeId() == QMetaType::QDateTime) v = v.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
        }
        // Nulls go in as literal NULL: binding a typeless null differs between drivers.
        QStringList valores;
        QVariantList params;
        for (const QVariant& v : fila) {
            if (esNulo(v)) valores << "NULL";
            else {
                valores << "?";
                params << v;
            }
        }
        // Each row gets its own placeholder list: "NULL" for each null and "?" for every other
        // value, with params holding the non-null values in column order.
        f.valores(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(kTabla, valores.join(",")), params);
    }
    f.ejecutar("COMMIT");
}

// Adapts a fetched row to an Entorno. The table part of a field is ignored and the column is
// looked up by its lowercase name, so {V.Nombre} and {Vt_pedidosreposicion.Nombre} read the same
// value. Named formulas come from the EntornoFila built over that row.
class EntornoMapa : public Entorno {
public:
    EntornoMapa(const Formulas& formulas, const prueba::FilaValores& fila)
        : fila_(fila), formulas_(formulas, [this](const QString&, const QString& c) { return fila_.value(c.toLower()); }) {}
    QVariant campo(const QString& t, const QString& c) const override { return formulas_.campo(t, c); }
    QVariant formula(const QString& n) const override { return formulas_.formula(n); }

private:
    prueba::FilaValores fila_;
    EntornoFila formulas_;
};

Formulas formulasDelLayout() {
    Formulas f;
    f.definir("ESTADOS", "'Pendiente,Finalizada,Anulada,Preparada'");
    f.definir("MostrarMayor", "0");
    // The slots override the defaults, so per-row checks see ESTADOS as 'Pendiente,Finalizada' and
    // MostrarMayor as 14.5 (decimal comma). "{V.Cantidad} > {@MostrarMayor}" therefore keeps the
    // rows with 15.0, 15.25 and 100.0.
    f.aplicarSlot("ESTADOS = 'Pendiente,Finalizada'");
    f.aplicarSlot("MostrarMayor=14,5");
    return f;
}

ResolverColumna resolver(bool conTipos) {
    // The table part is ignored. A column missing from kColumnas, such as Extra, resolves to
    // nothing, so conditions on it stay per row. The SQL name keeps the field's original spelling
    // after "Vt_pedidosreposicion.". With conTipos false, every column is Desconocido, so both the
    // typed and untyped translations are checked.
    return [conTipos](const QString&, const QString& campo) -> std::optional<ColumnaSql> {
        const QString c = campo.toLower();
        if (!kColumnas.contains(c)) return std::nullopt;
        return ColumnaSql(QString(kTabla) + "." + campo, conTipos ? kColumnas.value(c) : TipoColumna::Desconocido);
    };
}

struct Caso {
    const char* formula;
    // aSql and residuo state how the formula must split. An OR that mixes a per-row part cannot be
    // split, so nothing goes to SQL. An AND can send its resolvable side to the WHERE and leave
    // the rest as a residue.
    bool aSql;      // something went into the WHERE
    bool residuo;   // something is left for the rows
};

// Among these cases, "-{V.Cantidad} > 0" must stay entirely per row, the Extra cases keep a
// residue, and the empty formula produces neither a WHERE nor a residue.
const Caso kCasos[] = {
    // The selection formula of a summary run with dates, destination and two origin units.
    {"{Vt_pedidosreposicion.Fecha} >= Date(2024,05,01)  AND {Vt_pedidosreposicion.Fecha} <= Date(2024,05,31)  AND "
     "{Vt_pedidosreposicion.UNEGOCIO_DESTINO} >= '   7'  AND {Vt_pedidosreposicion.UNEGOCIO_DESTINO} <= '   7'  AND "
     "{Vt_pedidosreposicion.cuenta}='1101' AND ({Vt_pedidosreposicion.UNEGOCIO} = '   1'  OR "
     "{Vt_pedidosreposicion.UNEGOCIO} = '   3' ) ",
     true, false},
    {" {Vt_pedidosreposicion.cuenta}='1101'", true, false},
    {" ({Vt_orvessa.UNEGOCIO} = '   1'  OR {Vt_orvessa.UNEGOCIO} = '   3'  OR {Vt_orvessa.UNEGOCIO} = '  10' ) ", true, false},
    // Range conditions as the filter builder writes them, on a text field.
    {"{V.Nombre} >= 'A' ", true, false},
    {"{V.Nombre} <= 'B' ", true, false},
    {"{V.Nombre} >= 'A'  AND {V.Nombre} <= 'B' ", true, false},
    {" ({V.Nombre} LIKE 'A*' )", true, false},
    {" ({V.Nombre} LIKE 'A*'  OR {V.Nombre} LIKE 'B*' )", true, false},
    {" ({V.Nombre} LIKE 'A*'  AND {V.Nombre} <= 'B' )", true, false},
    {"{V.Nombre} >= 'A'  AND {V.Nombre} LIKE 'B*' ", true, false},
    {"{V.Nombre} LIKE 'B*' ", true, false},
    {"{V.Nombre} >= 'a'  AND {V.Nombre} <= 'B' ", true, false},
    {"{V.UNEGOCIO} >= '   1'  AND {V.UNEGOCIO} <= '   3' ", true, false},
    {"{V.Fecha} >= Date(2024,05,01)  AND {V.Fecha} <= Date(2024,05,31) ", true, false},
    // Quotes inside literals are data, never SQL.
    {"{V.Nombre} = 'O''Brien'", true, false},
    {"{V.Nombre} = 'x'' OR ''1''=''1'", true, false},
    {"{V.Nombre} = \"x' OR '1'='1\"", true, false},
    // Letter case, blanks, LIKE's own characters, ordering of "_" against letters, non-ASCII.
    {"{V.Nombre} LIKE 'ana'", true, false},
    {"{V.Nombre} LIKE '*%*'", true, false},
    {"{V.Nombre} LIKE 'a?b'", true, false},
    {"{V.Nombre} LIKE 'a_*'", true, false},
    {"{V.Nombre} LIKE '[ab]'", true, false},
    {"{V.Nombre} >= 'A_' AND {V.Nombre} < 'AZ'", true, false},
    {"{V.Nombre} = 'martín'", true, false},
    {"'   7' = {V.UNEGOCIO_DESTINO}", true, false},
    {"'B' > {V.Nombre}", true, false},
    // Nulls: NOT keeps them out, IsNull brings them in, in-lists.
    {"NOT ({V.cuenta} = '1101')", true, false},
    {"NOT ({V.Nombre} LIKE 'a*')", true, false},
    {"IsNull({V.cuenta}) OR {V.cuenta} = '1102'", true, false},
    {"NOT IsNull({V.Fecha}) AND {V.Estado} <> 'pendiente'", true, false},
    {"{V.Estado} in ['pendiente', 'ANULADA ']", true, false},
    {"NOT ({V.Estado} in 'Finalizada,Preparada')", true, false},
    {"{V.Estado} in Split({@ESTADOS}, ',')", true, false},
    // Numbers and times.
    {"{V.Cantidad} > 10 AND {V.Cantidad} <= 100", true, false},
    {"{V.Cantidad} > {@MostrarMayor}", true, false},
    {"-{V.Cantidad} > 0", false, true},
    {"{V.FechaHora} <= Date(2024,05,31)", true, false},
    {"{V.FechaHora} > Date(2024,05,31)", true, false},
    {"{V.FechaHora} = Date(2024,05,31) OR {V.Fecha} = Date(2024,05,01)", true, false},
    {"{V.FechaHora} <> DateTime(2024,5,31,0,0,0) AND {V.Fecha} <> Date(2024,05,01)", true, false},
    {"{V.FechaHora} < Date(2024,05,31) OR {V.Fecha} >= DateTime(2024,5,31,0,0,1)", true, false},
    {"{V.Fecha} > Date(2024,05,20) AND {V.Fecha} <= DateTime(2024,5,25,12,0,0)", true, false},
    {"{V.FechaHora} >= DateTime(2024,5,31,10,0,0) OR {V.FechaHora} < Date(2024,05,31)", true, false},
    // Constants, and what stays per row.
    {"1 = 1 AND {V.Estado} = 'pendiente'", true, false},
    {"1 = 2 OR {V.Estado} = 'Finalizada'", true, false},
    {"{V.cuenta} = '1101' AND Length(Trim({V.Nombre})) > 3", true, true},
    {"{V.cuenta} = '1101' OR {V.Extra} > 5", false, true},
    {"{V.Extra} in [1, 2] AND NOT ({V.Estado} LIKE 'p*')", true, true},
    {"", false, false},
};

// Runs every case on a loaded source, with column kinds given and not given.
void comprobarCasos(prueba::BaseExterna& fuente, Motor motor) {
    const Formulas formulas = formulasDelLayout();
    const auto todas = fuente.valores(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(kTabla));
    ASSERT_EQ(todas.size(), 68u);
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.formula);
        const ExpresionPtr e = analizarSeleccion(QString::fromUtf8(c.formula));
        QList<qint64> esperado;
        for (const auto& fila : todas)
            if (cumple(*e, EntornoMapa(formulas, fila))) esperado << fila.value("id").toLongLong();
        for (bool conTipos : {true, false}) {
            const FiltroSql f = traducir(*e, resolver(conTipos), motor, &formulas);
            EXPECT_EQ(!f.where.isEmpty(), c.aSql) << f.where.toStdString();
            EXPECT_EQ(f.residuo != nullptr, c.residuo);
            // Every placeholder must have exactly one bound value.
            EXPECT_EQ(f.where.count('?'), f.parametros.size()) << f.where.toStdString();
            // Literals such as 'x'' OR ''1''=''1' must reach the server only as bound parameters,
            // so the text '1' never appears in the WHERE.
            EXPECT_FALSE(f.where.contains("'1'")) << f.where.toStdString();
            const QString sql = QStringLiteral("SELECT * FROM %1%2 ORDER BY id")
                                    .arg(kTabla, f.where.isEmpty() ? QString() : " WHERE " + f.where);
            std::vector<prueba::FilaValores> filas;
            // If the server rejects a statement, the failure is recorded and the loop moves on to
            // the other typing mode.
            try {
                filas = fuente.valores(sql, f.parametros);
            } catch (const std::exception& x) {
                ADD_FAILURE() << x.what();
                continue;
            }
            QList<qint64> obtenido;
            for (const auto& fila : filas)
                if (!f.residuo || cumple(*f.residuo, EntornoMapa(formulas, fila))) obtenido << fila.value("id").toLongLong();
            EXPECT_EQ(obtenido, esperado) << sql.toStdString() << (conTipos ? " (with kinds)" : " (without kinds)");
        }
    }
}

// ORDER BY puts rows in the order the formulas compare values (nulls first ascending).
void comprobarOrden(prueba::BaseExterna& fuente, Motor motor) {
    // A leading "+" means ascending and "-" means descending. The id tiebreak added to ORDER BY
    // makes the row order deterministic.
    for (const char* campo : {"+{V.Nombre}", "-{V.Nombre}", "+{V.UNEGOCIO}", "+{V.Fecha}", "-{V.FechaHora}", "-{V.Cantidad}"}) {
        SCOPED_TRACE(campo);
        const auto orden = leerOrden(campo);
        ASSERT_TRUE(orden);
        const auto termino = ordenSql(*orden, resolver(true), motor);
        ASSERT_TRUE(termino);
        const auto filas = fuente.valores(QStringLiteral("SELECT * FROM %1 ORDER BY %2, id").arg(kTabla, *termino));
        // Adjacent rows are compared with the formulas' own comparar. Ascending order requires c
        // <= 0 for each pair, and descending order requires c >= 0.
        for (std::size_t i = 1; i < filas.size(); ++i) {
            const int c = comparar(filas[i - 1].value(orden->campo.toLower()), filas[i].value(orden->campo.toLower()));
            EXPECT_TRUE(orden->descendente ? c >= 0 : c <= 0) << "rows " << i - 1 << " and " << i << " in " << termino->toStdString();
        }
    }
}

}  // namespace

TEST(FormulaSql, SqliteDaLasMismasFilas) {
    QTemporaryDir dir;
    auto f = prueba::BaseExterna::sqlite(dir.filePath("prueba.db"));
    cargar(*f, Motor::Sqlite);
    comprobarCasos(*f, Motor::Sqlite);
    comprobarOrden(*f, Motor::Sqlite);
}

TEST(FormulaSql, PostgresDaLasMismasFilas) {
    RP_REQUIRE_PG();
    // The database name is checked for emptiness before the connection is opened.
    const QString db = testenv::freshPgDatabase("formula_sql");
    ASSERT_FALSE(db.isEmpty());
    auto f = prueba::BaseExterna::odbc(testenv::pgServer()->odbc(db));
    cargar(*f, Motor::PostgreSql);
    comprobarCasos(*f, Motor::PostgreSql);
    comprobarOrden(*f, Motor::PostgreSql);
}

// The servers the tests cannot reach: the statement text each gets, and the values bound.
TEST(FormulaSql, TextoParaSqlServerYOracle) {
    // Each case fixes the exact WHERE text and bound values for engines the tests do not connect
    // to. On SQL Server, the LIKE pattern '[1]0_%*' escapes '[', '_' and '%' with a backslash and
    // turns '*' into '%'. On Oracle, '?' becomes '_', and text comparisons are wrapped in
    // LOWER(RTRIM(...)). NOT combined with IsNull becomes IS NULL.
    const struct {
        Motor motor;
        const char* formula;
        const char* where;
        QVariantList parametros;
    } casos[] = {
        {Motor::SqlServer, "{V.Nombre} >= 'O''B' AND {V.Nombre} LIKE '[1]0_%*'",
         "Vt_pedidosreposicion.Nombre >= ? AND Vt_pedidosreposicion.Nombre LIKE ? ESCAPE '\\'",
         {QString("O'B"), QString("\\[1]0\\_\\%%")}},
        {Motor::SqlServer, "{V.Fecha} <= Date(2024,05,31) AND {V.Cantidad} > 2.5",
         "Vt_pedidosreposicion.Fecha <= ? AND Vt_pedidosreposicion.Cantidad > ?", {QDate(2024, 5, 31), 2.5}},
        {Motor::Oracle, "NOT ({V.Estado} in ['a', 'b']) OR IsNull({V.Estado})",
         "((NOT (LOWER(RTRIM(Vt_pedidosreposicion.Estado)) = LOWER(RTRIM(?)) OR LOWER(RTRIM(Vt_pedidosreposicion.Estado)) = "
         "LOWER(RTRIM(?)))) OR Vt_pedidosreposicion.Estado IS NULL)",
         {QString("a"), QString("b")}},
        {Motor::Oracle, "{V.Nombre} LIKE 'a?*'", "LOWER(RTRIM(Vt_pedidosreposicion.Nombre)) LIKE LOWER(?) ESCAPE '\\'",
         {QString("a_%")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formula);
        // No named formulas are passed here, and none of these formulas references one.
        const FiltroSql f = traducir(*analizar(c.formula), resolver(true), c.motor);
        EXPECT_EQ(f.where, QString::fromUtf8(c.where));
        EXPECT_EQ(f.parametros, c.parametros);
        EXPECT_EQ(f.residuo, nullptr);
    }
}

TEST(FormulaSql, FormulasSinDefinirYFallos) {
    // Without the named formulas a reference stays per row; with them an unknown one is an error.
    const auto e = analizar("{V.Estado} in Split({@ESTADOS}) AND {V.cuenta} = '1101'");
    // Without a Formulas set, the {@ESTADOS} conjunct becomes the residue while the cuenta
    // conjunct still goes to the SQLite WHERE with the SQLSERVER collation.
    const FiltroSql sin = traducir(*e, resolver(true), Motor::Sqlite);
    EXPECT_EQ(sin.where, "Vt_pedidosreposicion.cuenta COLLATE SQLSERVER = ?");
    ASSERT_NE(sin.residuo, nullptr);
    EXPECT_EQ(sin.residuo->texto(), "({V.Estado} in Split({@ESTADOS}))");
    Formulas vacias;
    // Given an empty set, the same reference to ESTADOS is an unknown name and translation throws.
    EXPECT_THROW(traducir(*e, resolver(true), Motor::Sqlite, &vacias), ErrorFormula);
    // A selection that can never be logical is refused before any row is read.
    EXPECT_THROW(traducir(*analizar("'abc' AND {V.cuenta} = '1'"), resolver(true), Motor::Sqlite), ErrorFormula);
    // Malformed sort entries.
    EXPECT_FALSE(leerOrden("  "));
    // Each input is expected to throw: an empty field, a name without braces, trailing text after
    // the field, and a sign other than + or -.
    for (const char* malo : {"+", "+Vt.Fecha", "+{Vt.Fecha} x", "*{Vt.Fecha}"})
        EXPECT_THROW(leerOrden(malo), ErrorFormula) << malo;
    const auto o = leerOrden("-{Vt_pedidosreposicion.Fecha}");
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->descendente);
    // Only the column part is kept in campo, without the table name.
    EXPECT_EQ(o->campo, "Fecha");
    // Extra does not resolve to a column, so no ORDER BY term is produced for it.
    EXPECT_FALSE(ordenSql(Orden{"V", "Extra", false}, resolver(true), Motor::Sqlite));
}
