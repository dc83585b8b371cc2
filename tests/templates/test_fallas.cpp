// The PostgreSQL server lost half-way through a template save: the stored template stays whole,
// the operator is told, and the next save works.
#include "BasePlantillas.h"

#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QToolButton>

namespace {

// Waits (in its own connection) for a session of the database to sleep in the slow trigger, then
// ends that session's server process, as a stopped server would.
void cortarAlDormir(QProcess& p, const QString& base) {
    const auto pg = testenv::pgServer();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), pg->password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), pg->host,
             QStringLiteral("-p"), QString::number(pg->port), QStringLiteral("-U"), pg->user, QStringLiteral("-d"), base, QStringLiteral("-c"),
             QStringLiteral("DO $$ DECLARE p int; BEGIN FOR i IN 1..600 LOOP PERFORM pg_stat_clear_snapshot(); "
                            "SELECT pid INTO p FROM pg_stat_activity WHERE datname = current_database() AND wait_event = 'PgSleep' "
                            "AND pid <> pg_backend_pid(); IF p IS NOT NULL THEN PERFORM pg_terminate_backend(p); RETURN; END IF; "
                            "PERFORM pg_sleep(0.05); END LOOP; RAISE EXCEPTION 'no session slept'; END $$")});
}

}  // namespace

class FallasPlantillas : public BasePlantillas {};

TEST_P(FallasPlantillas, TheServerLostHalfWayThroughASaveLeavesTheTemplateWhole) {
    abrir();
    w->txtfields[0]->setText(QStringLiteral("ANTES"));
    w->CboPlantilla->setEditText(QStringLiteral("Mensual"));
    auto grabar = [&] {
        for (QAction* a : w->findChild<QToolButton*>(QStringLiteral("Plantilla"))->menu()->actions())
            if (a->text() == QLatin1String("Grabar")) a->trigger();
    };
    grabar();
    const QString clave = QStringLiteral("frmRp_Orvessa@frmRp_Orvessa@Mensual");
    const QStringList antes = filas(clave);
    ASSERT_GT(antes.size(), 10);
    ASSERT_TRUE(op->mostrados.empty());

    // One row of the next save makes its insert sleep, with the rows before it already written.
    ejecutarNativo(QStringLiteral("CREATE FUNCTION lento() RETURNS trigger AS $$ BEGIN "
                                  "IF NEW.valor = 'lento' THEN PERFORM pg_sleep(10); END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    ejecutarNativo(QStringLiteral("CREATE TRIGGER lento BEFORE INSERT ON ta_config_form FOR EACH ROW EXECUTE FUNCTION lento()"));
    w->txtfields[0]->setText(QStringLiteral("DESPUES"));
    w->txtfields[6]->setText(QStringLiteral("lento"));
    QProcess corte;
    cortarAlDormir(corte, rp::db::DB_Dll::principal().gDBName);
    ASSERT_TRUE(corte.waitForStarted(30000));
    grabar();
    ASSERT_TRUE(corte.waitForFinished(60000));
    EXPECT_EQ(corte.exitCode(), 0) << corte.readAllStandardError().toStdString();

    ASSERT_FALSE(op->mostrados.empty()) << "the failed save is told";
    EXPECT_TRUE(op->mostrados.back().texto.startsWith(QStringLiteral("No se pudo grabar la plantilla Mensual.")))
        << op->mostrados.back().texto.toStdString();
    EXPECT_EQ(filas(clave), antes);

    // The session goes on: the next save (without the slow row) replaces the template whole.
    op->mostrados.clear();
    w->txtfields[6]->clear();
    grabar();
    EXPECT_TRUE(op->mostrados.empty());
    EXPECT_TRUE(filas(clave).contains(QStringLiteral("TextBox|txtfields|Text|ARTICULO_DESDE|DESPUES")));
}

// A server to lose: PostgreSQL only.
INSTANTIATE_TEST_SUITE_P(Motores, FallasPlantillas, ::testing::Values(true), [](const auto&) { return "Postgres"; });
