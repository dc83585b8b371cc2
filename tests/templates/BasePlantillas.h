// The report window over a throwaway database (SQLite file or PostgreSQL) whose TA_CONFIG_FORM is
// the demo schema's, with a scripted operator; helpers to read the stored template rows.
#pragma once

#include "../report/BaseReporte.h"
#include "MotorGrabado.h"
#include "Esquema.h"
#include "db/Backend.h"
#include "platform/DestinoReporte.h"
#include "platform/Utiles.h"
#include "report/ventana/frmRp_Orvessa.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <memory>

// A fixture parameterized by prueba::Motor on top of BaseReporte. SetUp fills the test database
// with the demo preparation, the TA_CONFIG_FORM table, the two report layouts and three business
// units. Tests then call abrir() to get a window wired to motor, and read the results back with
// filas and contar.
class BasePlantillas : public BaseReporte {
protected:
    // Lives in the fixture, so the window's pointer to it stays valid for as long as w exists.
    MotorGrabado motor;
    std::unique_ptr<rp::report::frmRp_Orvessa> w;

    void SetUp() override {
        BaseReporte::SetUp();
        // Nothing is prepared when the base skipped the test (no PostgreSQL server) or already
        // failed fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        const auto motorDemo = GetParam() == prueba::Motor::Postgres ? rp::demo::Motor::Postgres : rp::demo::Motor::Sqlite;
        // The preparation statements go straight to the backend because they are engine-specific
        // SQL.
        for (const auto& sql : rp::demo::preparacion(motorDemo, false)) ejecutarNativo(QString::fromStdString(sql));
        ejecutar(QString::fromStdString(rp::demo::crearTabla(motorDemo, rp::demo::tabla("TA_CONFIG_FORM"))));
        if (GetParam() == prueba::Motor::Postgres)  // the preparation drops the configuration table with the demo's own
            ejecutar(
                QStringLiteral("CREATE TABLE TA_CONFIGURACION (Clave VARCHAR(50) PRIMARY KEY, Valor VARCHAR(255), "
                               "ValorAux VARCHAR(255))"));
        for (const char* rpt : {"RP_Orvessa_Resumido.rpt", "RP_Orvessa_Consolidado.rpt"})
            layout(QString::fromLatin1(rpt));
        // Unit codes are four characters, padded with leading blanks, such as "   1".
        for (const char* u : {"('   1', 'Casa Central')", "('   2', 'Deposito')", "('   3', 'Sucursal Norte')"})
            ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO VALUES ") + QString::fromLatin1(u));
        // Rows saved without a suffix are owned by the session user, DEMO. The program's folders
        // point at the test folder, so the report files and ventanas.ini are looked up there.
        auto& g = rp::startup::ModGlobal();
        g.CarpetaAplicacion = carpeta();
        g.UsuarioSesion = QStringLiteral("DEMO");
        rp::DestinoReporte::instancia().pPathSistema = carpeta();
        rp::Utiles::instancia().ArchivoVentanas = dir.filePath(QStringLiteral("ventanas.ini"));
    }

    // The window is destroyed before the base teardown, and ArchivoVentanas is emptied so no later
    // code writes to this test's file.
    void TearDown() override {
        w.reset();
        rp::Utiles::instancia().ArchivoVentanas.clear();
        BaseReporte::TearDown();
    }

    // Engine statements that are not in the program's dialect (the PostgreSQL support functions).
    void ejecutarNativo(const QString& sql) { rp::db::DB_Dll::principal().gCnn().backend()->ejecutar(sql); }

    // Replaces any earlier window. setMotor comes before Cargar, and the window is made active so
    // that keyboard and focus tests work. The check is EXPECT, so the window is still returned
    // when activation times out.
    rp::report::frmRp_Orvessa& abrir() {
        w = std::make_unique<rp::report::frmRp_Orvessa>();
        w->setMotor(&motor);
        w->Cargar();
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }

    QStringList listaSelector() const {
        QStringList r;
        for (int i = 0; i < w->CboPlantilla->count(); ++i) r << w->CboPlantilla->itemText(i);
        return r;
    }

    // The stored rows of a key, in ID order: "TIPOOBJETO|NOMBRE|PROPIEDAD|DATAFIELD|VALOR".
    QStringList filas(const QString& formulario, rp::db::DB_Dll& sesion = rp::db::DB_Dll::principal()) {
        // Apostrophes are doubled for the SQL literal. USUARIO is selected but only the first five
        // columns are joined, so ownership is checked through contar instead.
        auto rs = sesion.gCnn().Execute(
            QStringLiteral("SELECT TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR, USUARIO FROM TA_CONFIG_FORM "
                           "WHERE FORMULARIO = '%1' ORDER BY ID")
                .arg(QString(formulario).replace(QLatin1Char('\''), QStringLiteral("''"))));
        QStringList r;
        for (; rs && !rs->EOF_(); rs->MoveNext()) {
            QStringList f;
            for (int i = 0; i < 5; ++i) f << rs->Fields(i).toString();
            r << f.join(QLatin1Char('|'));
        }
        return r;
    }

    // The condition is pasted into the SQL as given. -1 means the query gave no recordset.
    int contar(const QString& condicion) {
        auto rs = rp::db::DB_Dll::principal().gCnn().Execute(
            QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE ") + condicion);
        return rs ? rs->Fields(0).toInt() : -1;
    }
};
