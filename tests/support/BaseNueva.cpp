// A fresh, empty database for one test.
#include "BaseNueva.h"

#include "TestEnv.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace prueba {

QString BaseNueva::cadena() const {
    // SQLite gets the session's own connection form, naming the file; PostgreSQL gets the server's
    // ODBC text for the database.
    if (motor == Motor::Sqlite)
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=u;Pwd=p;").arg(archivo);
    return testenv::pgServer()->odbc(nombre);
}

std::unique_ptr<BaseExterna> BaseNueva::abrir() const {
    // crear is false, so a removed file throws instead of being recreated empty.
    return motor == Motor::Sqlite ? BaseExterna::sqlite(archivo, false) : BaseExterna::postgres(nombre);
}

void BaseNueva::sql(const QString& texto) const {
    try {
        // Opens a new connection for each call and closes it once the text has run. A failure is
        // reported with ADD_FAILURE, and the test goes on.
        abrir()->ejecutar(texto);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

std::unique_ptr<BaseNueva> crearBase(Motor motor, const QString& nombre) {
    auto b = std::make_unique<BaseNueva>();
    b->motor = motor;
    b->carpeta = std::make_unique<QTemporaryDir>();
    if (motor == Motor::Sqlite) {
        b->archivo = b->carpeta->filePath(nombre + QStringLiteral(".db"));
        // A header on disk: the session opens existing databases only.
        BaseExterna::sqlite(b->archivo)->ejecutar(QStringLiteral("PRAGMA user_version = 1"));
        return b;
    }
    // Returns nullptr when there is no server; the scratch folder made above is then discarded
    // along with b.
    if (!testenv::pgServer()) return nullptr;
    b->nombre = testenv::freshPgDatabase(nombre);
    return b;
}

QString nombreDeLaPrueba(const QString& prefijo) {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    QString n = prefijo + QLatin1Char('_') + QString::fromLatin1(t->test_suite_name()) + QLatin1Char('_') +
                QString::fromLatin1(t->name());
    n = n.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    // A 70-character name keeps its first 51 characters, then "_" and the 8 hex digits of its
    // 32-bit hash, 60 characters in all.
    if (n.size() <= 60) return n;
    // Long names keep their start and end in a short digest so that they stay apart.
    return n.left(51) + QLatin1Char('_') + QString::number(qHash(n) & 0xffffffffu, 16).rightJustified(8, u'0');
}

}  // namespace prueba
