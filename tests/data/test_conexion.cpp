// The PostgreSQL connection text of the generator: parsing, and what goes to psql's command line.
#include "DestinoPostgres.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoConexion, LeeElTextoYQuitaLaClaveDeLaLineaDePsql) {
    struct Caso {
        const char* texto;
        const char* base;
        const char* clave;
        const char* sinClave;
    };
    // The cases cover plain values; blanks around '=' and an upper-case PASSWORD with an escaped
    // quote; an escaped backslash that stays escaped when quoted again; and a repeated key, where
    // the last one wins. sinClave quotes every value and drops only the password, and a missing
    // password reads as empty.
    const Caso casos[] = {
        {"host=h port=5432 user=u password=p dbname=d", "d", "p", "host='h' port='5432' user='u' dbname='d'"},
        {"  dbname = 'mi base'  PASSWORD='a b\\'c' ", "mi base", "a b'c", "dbname='mi base'"},
        {"dbname='x\\\\y' host=h", "x\\y", "", "dbname='x\\\\y' host='h'"},
        {"dbname=a dbname=b", "b", "", "dbname='b'"},
    };
    for (const auto& c : casos) {
        const rp::demo::DatosConexion d(c.texto);
        EXPECT_EQ(d.valor("dbname"), c.base) << c.texto;
        EXPECT_EQ(d.valor("password"), c.clave) << c.texto;
        EXPECT_EQ(d.sinClave(), c.sinClave) << c.texto;
    }
}

}  // namespace
