// Opening a local database file: the browse dialog when there is no name or the file is missing.
#include "BaseInicio.h"
#include "NombreUnico.h"
#include "db/DB_Dll.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchivoLocal, BrowsesUntilAFileOpensOrTheOperatorCancels) {
    prueba::BaseInicio b;
    ASSERT_TRUE(b.preparar(prueba::Motor::Sqlite, nombreUnico("local")));
    b.crearEsquema();
    prueba::cerrar(rp::db::DB_Dll::principal());
    prueba::cerrar(rp::db::DB_Dll::estadisticas());
    const QString archivo = b.dir.filePath(b.base + ".db");

    rp::db::DB_Dll s;
    s.gProveedor = rp::db::DB_Dll::pJETOLEDB40();
    // No name: browse; a missing file: browse again; then the real file opens.
    b.operador->archivos = {b.dir.filePath("no_existe.db"), archivo};
    s.OpenLocalADODB({}, "User ID", "Password");
    ASSERT_TRUE(s.gCnn().abierta());
    EXPECT_EQ(s.gDBName, archivo);
    EXPECT_EQ(b.operador->dialogosArchivo, (QStringList{"Buscar Base de Datos", "Buscar Base de Datos"}));
    EXPECT_TRUE(s.gConnString.startsWith("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + archivo + ";User ID="));
    EXPECT_TRUE(b.operador->mostrados.empty());
    s.gCnn().Close();

    // A missing file and a cancelled browse: nothing opens, nothing else is asked.
    b.operador->dialogosArchivo.clear();
    s.gDBName = b.dir.filePath("tampoco.db");
    s.OpenLocalADODB({}, "User ID", "Password");
    EXPECT_FALSE(s.gCnn().abierta());
    EXPECT_EQ(b.operador->dialogosArchivo.size(), 1);
    EXPECT_TRUE(b.operador->mostrados.empty());

    // A file that is not a database is told, not browsed for again.
    QFile basura(b.dir.filePath("basura.db"));
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write(QByteArray(4096, 'x'));
    basura.close();
    s.gDBName = basura.fileName();
    s.OpenLocalADODB({}, "User ID", "Password");
    EXPECT_FALSE(s.gCnn().abierta());
    EXPECT_EQ(b.operador->dialogosArchivo.size(), 1);
    EXPECT_EQ(b.operador->mostrados.size(), 1u);
}

}  // namespace
