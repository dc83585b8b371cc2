// Registering connections with the connection test, on a real SQLite file and the test PostgreSQL server.
#include "BaseInicio.h"
#include "NombreUnico.h"
#include "access/Acceso.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace rp::access;
using prueba::Motor;

namespace {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Registro : public ::testing::TestWithParam<Motor> {
protected:
    prueba::BaseInicio b;
    void SetUp() override {
        if (GetParam() == Motor::Postgres) RP_REQUIRE_PG();
        ASSERT_TRUE(b.preparar(GetParam(), nombreUnico("registro")));
        b.crearEsquema();
        prueba::cerrar(rp::db::DB_Dll::principal());
        prueba::cerrar(rp::db::DB_Dll::estadisticas());
    }
    // The boxes as an operator fills them for the test database.
    EstadoAcceso llenado(const QString& servidor, const QString& base) {
        EstadoAcceso e(b.dir.path());
        e.TxtServidor = servidor;
        e.TxtDbName = base;
        e.TxtUserId = b.usuario;
        e.TxtUserPassword = b.clave;
        return e;
    }
    QString rutaBases() const { return b.dir.filePath("BASES.TXT"); }
};

TEST_P(Registro, RegistersOnceWhateverTheLetterCase) {
    EXPECT_FALSE(QFile::exists(rutaBases()));
    EstadoAcceso e = llenado(b.servidor, b.base);
    e.LlenarLista();
    EXPECT_TRUE(e.lstBases.isEmpty());
    ASSERT_TRUE(e.Registrar());
    EXPECT_TRUE(b.operador->mostrados.empty()) << b.operador->mostrados.front().texto.toStdString();
    const QString nombre = b.base.toUpper() + " / " + b.servidor.toUpper();
    EXPECT_EQ(e.lstBases, QStringList{nombre});
    EXPECT_EQ(leer(rutaBases()), (LineaBase(b.base, b.servidor) + "\r\n").toLatin1());
    // The password typed is not kept anywhere in the file.
    EXPECT_FALSE(leer(rutaBases()).contains(b.clave.toLatin1())) << "password stored";
    // Registering leaves the main session closed for the dialog's own open.
    EXPECT_FALSE(rp::db::DB_Dll::principal().gCnn().abierta());

    EstadoAcceso otra = llenado(b.servidor.toLower() + " ", b.base.toLower());
    EXPECT_FALSE(otra.Registrar());
    ASSERT_EQ(b.operador->mostrados.size(), 1u);
    EXPECT_EQ(b.operador->mostrados[0].texto, "La conexion que intenta registrar ya existe ");
    EXPECT_EQ(b.operador->mostrados[0].titulo, "Atencion");
    EXPECT_EQ(b.operador->mostrados[0].estilo, rp::vbInformation);
    EXPECT_EQ(LeerBases(rutaBases()).size(), 1u);
}

TEST_P(Registro, AConnectionThatFailsIsNotRegistered) {
    EstadoAcceso e = llenado(b.servidor, GetParam() == Motor::Sqlite ? QString("NO_EXISTE") : b.base);
    e.TxtUserPassword = "equivocada";
    EXPECT_FALSE(e.Registrar());
    ASSERT_FALSE(b.operador->mostrados.empty());
    // The session's retry question comes first (answered No), then the dialog's own message.
    EXPECT_TRUE(b.operador->mostrados.front().texto.endsWith(" - Desea Intentarlo Nuevamente??? "));
    EXPECT_EQ(b.operador->mostrados.back().texto,
              "NO SE PUDO CONECTAR AL SERVIDOR " + b.servidor + " VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO");
    EXPECT_EQ(b.operador->mostrados.back().titulo, "AVISO AL OPERADOR");
    for (const auto& m : b.operador->mostrados) EXPECT_FALSE(m.texto.contains("equivocada")) << m.texto.toStdString();
    EXPECT_FALSE(QFile::exists(rutaBases()));
}

TEST_P(Registro, TheHelperProgramGetsServerAndDatabase) {
    const QString salida = b.dir.filePath("ayudante.txt");
    {
        QFile f(b.dir.filePath("ODBC"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\nprintf '%s|' \"$@\" > '" + salida + ".tmp' && mv '" + salida + ".tmp' '" + salida + "'\n")
                    .toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    EstadoAcceso e = llenado(" " + b.servidor + " ", b.base);
    ASSERT_TRUE(e.Registrar());
    QElapsedTimer reloj;
    reloj.start();
    while (!QFile::exists(salida) && reloj.elapsed() < 10000) QThread::msleep(20);
    EXPECT_EQ(leer(salida), ("Server=" + b.servidor + ";DB=" + b.base + ";|").toUtf8());
}

RP_EN_AMBOS_MOTORES(Registro);

// PostgreSQL reached from the dialog's server box alone: no server entry, no data source.
TEST(RegistroPostgres, ServerBoxWithPortAndThePickThatSplitsIt) {
    RP_REQUIRE_PG();
    prueba::BaseInicio b;
    ASSERT_TRUE(b.preparar(Motor::Postgres, nombreUnico("directo")));
    // The platform item stays in the process-wide session: leave it as it was found.
    struct Limpio {
        ~Limpio() { rp::db::DB_Dll::principal().gExtended.clear(); }
    } limpio;
    const auto pg = testenv::pgServer();
    EstadoAcceso e(b.dir.path());
    e.CboPlataformaDB = rp::db::PlataformaPostgreSql;
    e.TxtServidor = pg->host + ":" + QString::number(pg->port);
    e.TxtDbName = b.base;
    e.TxtUserId = pg->user;
    e.TxtUserPassword = pg->password;
    ASSERT_TRUE(e.Registrar()) << (b.operador->mostrados.empty() ? "" : b.operador->mostrados[0].texto.toStdString());
    const QString nombre = b.base.toUpper() + " / " + pg->host.toUpper();
    ASSERT_EQ(e.lstBases, QStringList{nombre});

    EstadoAcceso despues(b.dir.path());
    despues.LlenarLista();  // picks the first entry
    EXPECT_EQ(despues.TxtServidor, pg->host.toUpper());
    EXPECT_EQ(despues.TxtPuerto, QString::number(pg->port));
    EXPECT_EQ(despues.TxtDbName, b.base);
    EXPECT_TRUE(despues.TxtUserId.isEmpty());
    EXPECT_TRUE(despues.TxtUserPassword.isEmpty());
    // With the platform chosen again, the port box takes part and the session opens.
    despues.CboPlataformaDB = rp::db::PlataformaPostgreSql;
    despues.TxtUserId = pg->user;
    despues.TxtUserPassword = pg->password;
    auto& s = rp::db::DB_Dll::principal();
    s.TomarDatosDialogo(despues.datos());
    s.OpenServerADODB(false, 3, {}, true, true);
    EXPECT_TRUE(s.gOpenFlag);
    EXPECT_EQ(s.gCnn().motor(), rp::db::Motor::PostgreSql);
    // Asked again (after a failure, say), the dialog offers the same platform.
    s.gCnn().Close();
    int ofrecida = -1;
    rp::db::DB_Dll::dialogoConexion() = [&](rp::db::DatosDialogo& d) {
        ofrecida = d.Plataforma;
        return false;
    };
    s.OpenServerADODB(true, 3, {}, true, true);
    rp::db::DB_Dll::dialogoConexion() = {};
    EXPECT_EQ(ofrecida, rp::db::PlataformaPostgreSql);
    EXPECT_FALSE(s.gOpenFlag);
}

}  // namespace
