/*
 * Checks the statement builder. AgregarCampo collects field, value and delimiter in the shared
 * ListaCampos list. ArmarSentencia turns that list into an INSERT or UPDATE, appends it and an
 * empty line to a script list, then resets the list unless told to keep it. The cases cover quote
 * removal, Null values, the WHERE prefix and reuse of kept fields for a second table.
 */
#include "startup/Script.h"

#include <gtest/gtest.h>

using namespace rp::startup;

TEST(Script, ArmarSentenciaInsertAndUpdate) {
    struct Caso {
        const char* nombre;
        bool esUpdate;
        QString condicion;
        QString sentencia;
    };
    const Caso casos[] = {
        {"insert", false, {}, QStringLiteral("INSERT INTO T (CODIGO,NOMBRE,BAJA) VALUES ('1','OBrien',Null)")},
        {"update gets WHERE", true, QStringLiteral("CODIGO = 1"),
         QStringLiteral("UPDATE T SET CODIGO = '1',NOMBRE = 'OBrien',BAJA = Null  WHERE CODIGO = 1")},
        {"update keeps its where", true, QStringLiteral(" where CODIGO = 1"),
         QStringLiteral("UPDATE T SET CODIGO = '1',NOMBRE = 'OBrien',BAJA = Null  where CODIGO = 1")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // "nUlL" in any case is written as a bare Null, and the quote in O'Brien is removed.
        QString codigo = QStringLiteral("1"), nombre = QStringLiteral("O'Brien"), baja = QStringLiteral("nUlL");
        AgregarCampo(QStringLiteral("CODIGO"), codigo, QStringLiteral("'"), true);
        AgregarCampo(QStringLiteral("NOMBRE"), nombre, QStringLiteral("'"));
        AgregarCampo(QStringLiteral("BAJA"), baja, QStringLiteral("'"));
        EXPECT_EQ(nombre, QStringLiteral("OBrien"));  // the caller's text loses its quotes too
        QStringList script{QStringLiteral(" ")};
        QString condicion = c.condicion;
        // For an update, each field becomes "field = value", two blanks come before the condition,
        // and "WHERE " is added unless the condition already starts with "where", whose case is
        // kept.
        ArmarSentencia(ListaCampos(), script, QStringLiteral("T"), c.esUpdate, condicion);
        // The statement and an empty string are appended after the " " already in the script.
        EXPECT_EQ(script, QStringList({QStringLiteral(" "), c.sentencia, QString()}));
        // A reset leaves one empty pair, not an empty list.
        ASSERT_EQ(ListaCampos().size(), 1u);  // reset after use
        EXPECT_TRUE(ListaCampos()[0].campo.isEmpty());
    }
    // Kept fields serve a second statement; the empty pair of a reset never reaches the text.
    QString v = QStringLiteral("x");
    // With an empty delimiter the value goes into the statement bare, as x.
    AgregarCampo(QStringLiteral("A"), v, QStringLiteral(""));
    QStringList script;
    QString condicion;
    // The true keeps the field list, so the next call on table U builds from the same field A.
    ArmarSentencia(ListaCampos(), script, QStringLiteral("T"), false, condicion, true);
    ArmarSentencia(ListaCampos(), script, QStringLiteral("U"), false, condicion, false);
    EXPECT_EQ(script, QStringList({QStringLiteral("INSERT INTO T (A) VALUES (x)"), QString(),
                                   QStringLiteral("INSERT INTO U (A) VALUES (x)"), QString()}));
}
