// Database names of one test: ctest runs the tests in parallel against one PostgreSQL server.
#pragma once

#include <gtest/gtest.h>
#include <QString>

inline QString nombreUnico(const char* prefijo) {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString completo =
        QString::fromLatin1(t->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(t->name());
    return QStringLiteral("%1_%2").arg(QLatin1String(prefijo)).arg(qHash(completo), 0, 16);
}
