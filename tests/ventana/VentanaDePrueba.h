// A report window over a throwaway SQLite database, with a scripted operator and a recording engine.
#pragma once

#include "MotorGrabado.h"
#include "OperadorDePrueba.h"
#include "Sesiones.h"
#include "db/DB_Dll.h"
#include "platform/DestinoReporte.h"
#include "platform/Utiles.h"
#include "report/ventana/TBarRep.h"
#include "report/ventana/frmRp_Orvessa.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Test fixture that builds, for each test, an empty SQLite file in a temporary directory, opens
// the main connection on it, creates the tables the window works with, seeds TA_CONFIGURACION, and
// places empty layout files there. It then points the program's global folder, colours and windows
// file at that directory. Tests call abrir to build and show the window wired to the recording
// engine. They drive fields through campo and escribir, and read what the engine received with
// ajustes and ajuste. The scripted operator op collects messages and answers instead of showing
// dialogs.
class VentanaDePrueba : public ::testing::Test {
protected:
    // Holds the database, the two layout files and ventanas.ini; it and its contents go away when
    // the fixture is destroyed.
    QTemporaryDir dir;
    prueba::OperadorDePrueba op;
    prueba::SesionesLimpias sesiones;
    MotorGrabado motor;
    // Declared last, so it is destroyed before motor, whose address the window is given in abrir.
    std::unique_ptr<rp::report::frmRp_Orvessa> w;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        {
            QFile vacia(dir.filePath(QStringLiteral("VENTANA.db")));  // an empty file is an empty database
            // The file is closed at the end of this block, before the connection opens the same
            // path.
            ASSERT_TRUE(vacia.open(QIODevice::WriteOnly));
        }
        auto& s = rp::db::DB_Dll::principal();
        s.gServidor = QStringLiteral("SQLITE");
        s.gDBName = dir.filePath(QStringLiteral("VENTANA.db"));
        s.gUsuario = QStringLiteral("DEMO");
        s.gUserPassWord = QStringLiteral("demo");
        s.OpenServerADODB(false, 3, {}, false, false);
        // An ASSERT failing in SetUp ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(s.gOpenFlag);
        for (const char* sql : {
                 "CREATE TABLE TA_REPORTES (NOMBRE VARCHAR(50) PRIMARY KEY, Archivo VARCHAR(255))",
                 "CREATE TABLE V_TA_CPTE (Codigo VARCHAR(15) PRIMARY KEY, Descripcion VARCHAR(50), SISTEMA VARCHAR(20))",
                 "CREATE TABLE V_TA_UNIDADNEGOCIO (CODIGO VARCHAR(4) PRIMARY KEY, DESCRIPCION VARCHAR(50))",
                 "CREATE TABLE TA_CONFIGURACION (Clave VARCHAR(50) PRIMARY KEY, Valor VARCHAR(255), ValorAux VARCHAR(255))",
                 "CREATE TABLE TA_CONFIG_FORM (ID INTEGER PRIMARY KEY AUTOINCREMENT, FORMULARIO VARCHAR(100), "
                 "USUARIO VARCHAR(50), TIPOOBJETO VARCHAR(50), NOMBRE VARCHAR(50), PROPIEDAD VARCHAR(50), "
                 "DATAFIELD VARCHAR(50), VALOR VARCHAR(4000))",
                 "INSERT INTO TA_CONFIGURACION VALUES ('CUENTACTRODIST', '1101', ''), ('NOMBRE', 'Orvessa S.A.', ''),"
                 " ('Calle', 'Belgrano', ''), ('NUMERO', '120', '')",
             })
            ejecutar(QString::fromLatin1(sql));
        // Zero-byte files under the two layout names, so paths built from carpeta() name files
        // that exist.
        for (const char* rpt : {"RP_Orvessa_Resumido.rpt", "RP_Orvessa_Consolidado.rpt"}) {
            QFile f(dir.filePath(QString::fromLatin1(rpt)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        auto& g = rp::startup::ModGlobal();
        // carpeta() ends in a slash, so a file name can be appended directly.
        g.CarpetaAplicacion = carpeta();
        g.CadenaDSN = QStringLiteral("DSN=demo; UID=DEMO; PWD=demo");
        g.ClaveEquipo = QStringLiteral("EQUIPO|USUARIO");
        // Focus colours are 0x00BBGGRR values: white background and black text unless a test sets
        // others before abrir.
        g.ColorFondoFoco = 0xFFFFFF;
        g.ColorLetraFoco = 0;
        g.EstiloBarras = 1;
        rp::DestinoReporte::instancia().pPathSistema = carpeta();
        rp::Utiles::instancia().ArchivoVentanas = dir.filePath(QStringLiteral("ventanas.ini"));
    }

    void TearDown() override
    {
        // The window goes first, while ArchivoVentanas still names the temporary ini file that the
        // next line clears.
        w.reset();
        rp::Utiles::instancia().ArchivoVentanas.clear();
    }

    void ejecutar(const QString& sql) { rp::db::DB_Dll::principal().gCnn().Execute(sql); }

    void unidades(std::initializer_list<std::pair<const char*, const char*>> filas)
    {
        // Example: unidades({{"0001", "Centro"}}) runs INSERT INTO V_TA_UNIDADNEGOCIO VALUES
        // ('0001', 'Centro').
        for (const auto& [codigo, descripcion] : filas)
            ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO VALUES ('%1', '%2')")
                         .arg(QString::fromLatin1(codigo), QString::fromLatin1(descripcion)));
    }

    QString carpeta() const { return dir.path() + QLatin1Char('/'); }

    // Opens the window as the program does after start-up and gives it the focus.
    rp::report::frmRp_Orvessa& abrir()
    {
        // Each call replaces any previous window, destroying it; the engine is attached before
        // Cargar and show.
        w = std::make_unique<rp::report::frmRp_Orvessa>();
        w->setMotor(&motor);
        w->Cargar();
        w->show();
        QApplication::setActiveWindow(w.get());
        // EXPECT rather than ASSERT: a window that never becomes active records a failure but is
        // still returned.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }

    // Chooses "Consolidado de Artículos", the type that reads every filter field (the summary
    // leaves the article ranges, the grouping and the minimum shortage disabled).
    void todosLosFiltros() { w->OptTipo[1]->click(); }

    // The name is turned into an index by the window's state, and that index is used directly into
    // txtfields.
    QLineEdit* campo(const char* nombre) { return w->txtfields[w->estado().IndiceControl(QString::fromLatin1(nombre))]; }

    // Puts the focus on a field and types into it, as the operator does.
    void escribir(const char* nombre, const QString& texto)
    {
        QLineEdit* c = campo(nombre);
        c->setFocus();
        // Selecting first makes the typed keys replace the current text instead of inserting into
        // it.
        c->selectAll();
        QTest::keyClicks(c, texto);
    }

    // The settings the engine received that start with the given name.
    QStringList ajustes(const QString& prefijo) const { return motor.ajustes.filter(QRegularExpression("^" + QRegularExpression::escape(prefijo))); }
    QString ajuste(const QString& prefijo) const
    {
        const QStringList a = ajustes(prefijo);
        // Takes the last matching entry with the prefix cut off, or an empty string if none
        // matched. Example: with "Opcion17=1" then "Opcion17=2" recorded, ajuste("Opcion17=")
        // gives "2". The prefix is escaped, so it matches literally.
        return a.isEmpty() ? QString() : a.last().mid(prefijo.size());
    }
};
