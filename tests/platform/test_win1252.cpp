/*
 * Checks the Windows-1252 conversion: Spanish accents and the dash round-trip, ó and € take one
 * byte each, and a character outside the code page becomes '?'.
 */
#include "platform/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, RoundTripsSpanishTextAndTheEuroSign) {
    const QString texto = QString::fromUtf8("Respondió : Sí — año 2026 €");
    const QByteArray b = rp::aWin1252(texto);
    EXPECT_EQ(b.indexOf('\xF3'), texto.indexOf(QChar(0xF3)));  // ó is one byte
    EXPECT_TRUE(b.contains('\x80'));                              // € is 0x80
    EXPECT_EQ(rp::desdeWin1252(b), texto);
    EXPECT_EQ(rp::aWin1252(QString::fromUtf8("日")), QByteArray("?"));
}
