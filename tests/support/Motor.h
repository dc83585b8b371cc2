// The two database engines the suite runs its tests on, and the one way test names spell them.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace prueba {

// Every test that runs on an engine carries its name ("Sqlite", "Postgres") in the test name, so
// that `ctest -R Postgres` selects every PostgreSQL case and `ctest -R Sqlite` every SQLite one.
enum class Motor { Sqlite, Postgres };

inline const char* nombreMotor(Motor m) { return m == Motor::Sqlite ? "Sqlite" : "Postgres"; }

// Parameter name for INSTANTIATE_TEST_SUITE_P.
struct NombreDeMotor {
    std::string operator()(const ::testing::TestParamInfo<Motor>& i) const { return nombreMotor(i.param); }
};

}  // namespace prueba

// Instantiates a TestWithParam<prueba::Motor> fixture on both engines: Motores/Fixture.Caso/Sqlite
// and Motores/Fixture.Caso/Postgres. PostgreSQL cases skip themselves without a server (RP_REQUIRE_PG).
#define RP_EN_AMBOS_MOTORES(Fixture)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Motores, Fixture, ::testing::Values(::prueba::Motor::Sqlite, ::prueba::Motor::Postgres), \
                             ::prueba::NombreDeMotor())
