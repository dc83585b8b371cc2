// Record selection formulas and sort fields translated to SQL for each engine.
#include "Entrada.h"
#include "engine/formula/Formula.h"

namespace f = rp::engine::formula;
using rp::db::Motor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (!largo) return 0;
    const Motor motores[] = {Motor::Sqlite, Motor::SqlServer, Motor::Oracle, Motor::PostgreSql};
    // The first byte picks the engine by its remainder mod 4; for example, byte 6 gives index 2,
    // Oracle. The bytes after it are the formula text.
    const Motor motor = motores[datos[0] % 4];
    const QString texto = fuzz::resto(datos, largo);
    // Only table V resolves. The first letter of the column name (n, f or t, any case) sets its
    // type, so V.nx is a number and V.zz is unknown.
    const f::ResolverColumna columna = [](const QString& t, const QString& c) -> std::optional<f::ColumnaSql> {
        if (t.compare(QLatin1String("V"), Qt::CaseInsensitive) != 0) return std::nullopt;
        const auto tipo = c.startsWith(QLatin1Char('n'), Qt::CaseInsensitive)   ? f::TipoColumna::Numero
                          : c.startsWith(QLatin1Char('f'), Qt::CaseInsensitive) ? f::TipoColumna::Fecha
                          : c.startsWith(QLatin1Char('t'), Qt::CaseInsensitive) ? f::TipoColumna::Texto
                                                                                 : f::TipoColumna::Desconocido;
        return f::ColumnaSql(QStringLiteral("V.") + c, tipo);
    };
    f::Formulas formulas;
    // Passed to the translator, so a selection that names E finds a defined formula.
    formulas.definir(QStringLiteral("E"), QStringLiteral("'Pendiente,Finalizada'"));
    try {
        const auto e = f::analizarSeleccion(texto);
        f::traducir(*e, columna, motor, &formulas);
    } catch (const f::ErrorFormula&) {
    }
    // The same text is also read as a sort specification, in its own try, so a selection error
    // does not skip it.
    try {
        if (const auto o = f::leerOrden(texto)) f::ordenSql(*o, columna, motor);
    } catch (const f::ErrorFormula&) {
    }
    return 0;
}
