// The formula parser and evaluator: a text becomes formula F of a set that also holds G and H,
// then F is checked and evaluated on two rows.
#include "Entrada.h"
#include "engine/formula/Formula.h"

#include <QDate>

namespace f = rp::engine::formula;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    try {
        f::Formulas formulas;
        formulas.definir(QStringLiteral("G"), QStringLiteral("{T.n} * 2"));
        formulas.definir(QStringLiteral("H"), QStringLiteral("'texto'"));
        formulas.definir(QStringLiteral("F"), fuzz::texto(datos, largo));
        formulas.verificar();
        int fila = 0;
        f::EntornoFila entorno(formulas, [&fila](const QString&, const QString& campo) -> QVariant {
            if (campo.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0) return fila * 1.5;
            if (campo.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0) return QDate(2024, 2, 29);
            return fila ? QVariant(QStringLiteral("abc")) : QVariant();
        });
        for (fila = 0; fila < 2; ++fila) {
            entorno.nuevaFila();
            try {
                entorno.formula(QStringLiteral("F"));
            } catch (const f::ErrorFormula&) {
            }
        }
    } catch (const f::ErrorFormula&) {
    }
    return 0;
}
