/*
 * Checks the layer between code and message boxes. respuestaSegura picks the answer for a button
 * set when nobody answers. OperadorGuionado answers from a queue, falls back to that default, and
 * records each message shown.
 */
#include "platform/Operador.h"

#include <gtest/gtest.h>

using namespace rp;

TEST(Operador, SafeDefaultsPerButtonSet) {
    struct Caso { int estilo; int esperado; } casos[] = {
        {vbOKOnly, vbOK}, {vbAbortRetryIgnore + vbCritical, vbAbort}, {vbYesNo + vbCritical, vbNo},
        {vbYesNoCancel, vbCancel}, {vbOKCancel, vbCancel}, {vbRetryCancel, vbCancel},
    };
    // Adding an icon flag such as vbCritical does not change the button set's default.
    for (auto c : casos) EXPECT_EQ(respuestaSegura(c.estilo), c.esperado) << c.estilo;
}

TEST(Operador, ScriptedAnswersInOrderAndRecordsWhatWasShown) {
    OperadorGuionado op;
    op.respuestas = {vbRetry, vbIgnore};
    EXPECT_EQ(op.mensaje("a", vbAbortRetryIgnore, "t1"), vbRetry);
    EXPECT_EQ(op.mensaje("b", vbAbortRetryIgnore, "t2"), vbIgnore);
    EXPECT_EQ(op.mensaje("c", vbAbortRetryIgnore, "t3"), vbAbort);  // queue empty: safe default
    ASSERT_EQ(op.mostrados.size(), 3u);
    EXPECT_EQ(op.mostrados[1].titulo, "t2");
    EXPECT_EQ(op.mostrados[2].respuesta, vbAbort);
}
