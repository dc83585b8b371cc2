// A PostgreSQL server that goes away mid-session: silent recovery, and the operator's question.
#include "Sesiones.h"
#include "TestEnv.h"
#include "db/DB_Dll.h"
#include "db/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rp::db;

namespace {

// A cluster of this test's own: stopping it must not disturb the tests sharing the run's server.
class ClusterPropio {
public:
    ClusterPropio() : dir_(QDir::tempPath() + QString("/rp-db-perdida-%1").arg(QCoreApplication::applicationPid())) {
        script_ = qEnvironmentVariable("RP_PG_CLUSTER_SCRIPT");
        if (script_.isEmpty()) script_ = testenv::sourceDir() + "/scripts/pg-cluster.sh";
        const QString salida = correr("start");
        for (const QString& par : salida.simplified().remove("export ").split(' ')) {
            const QString clave = par.section('=', 0, 0), valor = par.section('=', 1);
            if (clave == "RP_TEST_PG_PORT") puerto_ = valor.toInt();
            if (clave == "RP_TEST_PG_USER") usuario_ = valor;
            if (clave == "RP_TEST_PG_PASSWORD") clave_ = valor;
            if (clave == "RP_TEST_PG_DB") base_ = valor;
        }
    }
    ~ClusterPropio() {
        correr("stop");
        QDir(dir_).removeRecursively();
    }
    bool listo() const { return puerto_ > 0; }
    QString odbc() const {
        return QString("DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=%1;DATABASE=%2;UID=%3;PWD=%4;")
            .arg(puerto_)
            .arg(base_, usuario_, clave_);
    }
    // start again on the same port
    void reiniciar() { correr("restart"); }
    void detener() { correr("stop"); }
    // Starts the stopped server again on its port (the script only restarts a running one).
    void arrancar() {
        const QString orden = QString(
            "D='%1'; PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1); PORT=$(cat \"$D/port\"); "
            "U=; [ \"$(id -u)\" -eq 0 ] && U='runuser -u postgres --'; cd \"$D\" && $U \"$PGBIN/pg_ctl\" -D \"$D/data\" "
            "-l \"$D/server.log\" -w -o \"-p $PORT -c listen_addresses=127.0.0.1 -c unix_socket_directories=$D\" start")
                                  .arg(dir_);
        QProcess p;
        p.start("bash", {"-c", orden});
        p.waitForFinished(120000);
    }
    QString correr(const QString& orden) {
        QProcess p;
        p.start("bash", {script_, orden, dir_});
        p.waitForFinished(120000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private:
    QString dir_, script_, usuario_, clave_, base_;
    int puerto_ = 0;
};

// Answers the lost-connection question with Yes after bringing the server back.
class OperadorQueArranca : public rp::OperadorGuionado {
public:
    ClusterPropio* cluster = nullptr;
    int mensaje(const QString& texto, int estilo, const QString& titulo) override {
        const int r = OperadorGuionado::mensaje(texto, estilo, titulo);
        if (titulo == "AVISO AL OPERADOR" && r == rp::vbYes && cluster) cluster->arrancar();
        return r;
    }
};

TEST(ConexionPerdidaPostgres, RecoversSilentlyThenAsksTheOperatorWhileTheServerIsDown) {
    RP_REQUIRE_PG();
    auto op = std::make_unique<OperadorQueArranca>();
    OperadorQueArranca& operador = *op;
    prueba::EntornoSesion entorno(std::move(op));
    ClusterPropio cluster;
    ASSERT_TRUE(cluster.listo());
    DB_Dll& s = DB_Dll::principal();
    s.gServidor = "PG";
    s.gDBName = "rptest";
    s.OpenServerADODB(false, 3, cluster.odbc(), false, true);
    ASSERT_TRUE(s.gOpenFlag);
    s.EjecutaConsultaSQL("CREATE TABLE t (id INTEGER)");
    s.EjecutaConsultaSQL("INSERT INTO t VALUES (1)");

    // Server restarted: the next query reconnects and runs without a word.
    cluster.reiniciar();
    Recordset rs;
    QString sql = "SELECT id FROM t";
    s.AbrirRecordset(sql, rs);
    ASSERT_EQ(rs.State(), 1);
    EXPECT_EQ(rs.Fields("id").toInt(), 1);
    EXPECT_TRUE(operador.mostrados.empty());
    EXPECT_EQ(s.gCnn().CommandTimeout(), 5);
    s.CierraRecordset(rs);

    // Server down: the question repeats while the answer is Yes; No ends the program.
    cluster.detener();
    operador.respuestas = {rp::vbYes, rp::vbNo};
    EXPECT_THROW(s.AbrirRecordset(sql, rs), prueba::FinProceso);
    ASSERT_EQ(operador.mostrados.size(), 2u);
    for (const auto& m : operador.mostrados) {
        EXPECT_EQ(m.titulo, "AVISO AL OPERADOR");
        EXPECT_EQ(m.estilo, rp::vbYesNo + rp::vbCritical);
        EXPECT_EQ(m.texto, "\r\n\r\n\r\nSe perdio la conexion con la base de datos rptest\r\n Servidor PG\r\n\r\n"
                           "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n");
    }
    EXPECT_FALSE(s.gOpenFlag);
    EXPECT_EQ(rs.State(), 0);

    // Yes once the server is back: the query runs.
    operador.cluster = &cluster;
    operador.mostrados.clear();
    operador.respuestas = {rp::vbYes};
    s.AbrirRecordset(sql, rs);
    EXPECT_EQ(operador.mostrados.size(), 1u);
    ASSERT_EQ(rs.State(), 1);
    EXPECT_EQ(rs.Fields("id").toInt(), 1);
    EXPECT_TRUE(s.gOpenFlag);
    s.CierraRecordset(rs);
}

}  // namespace
