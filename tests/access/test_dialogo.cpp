// The connection dialog on Qt's offscreen platform, alone and as the start-up shows it.
#include "BaseInicio.h"
#include "NombreUnico.h"
#include "access/ventana/frmAcceso.h"
#include "startup/Inicio.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

using namespace rp::access;
using prueba::Motor;

namespace {

// Installed as the end handler, so a process end during start-up becomes an int exception caught
// in iniciar(), and the test runner keeps running.
[[noreturn]] void lanzarFin(int codigo) { throw codigo; }

// ASSERT_TRUE in a void helper only returns from the helper. The calling test still records the
// failure and continues.
void escribirArchivo(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Answers each connection dialog the start-up shows with the next action, as an operator would.
class Operario {
public:
    using Accion = std::function<void(frmAcceso&)>;
    // Taken from the front, one for each newly seen dialog. When the queue is empty, a dialog is
    // cancelled.
    std::deque<Accion> acciones;
    // Number of distinct dialog objects seen, whether they were answered or cancelled.
    int mostrados = 0;

    // The timer only fires while an event loop runs. Each dialog is therefore answered from inside
    // whichever loop is showing it, every 10 ms.
    Operario() {
        reloj_.setInterval(10);
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<frmAcceso*>(w);
                // Keeping ultimo_ stops a dialog that stays visible across several ticks from
                // being answered or counted twice.
                if (!f || !f->isVisible() || f == ultimo_) continue;
                ultimo_ = f;
                ++mostrados;
                if (acciones.empty()) {
                    f->bcCancelar->click();
                    continue;
                }
                // Popped before the call, so an action that leads to another dialog finds the next
                // action already at the front.
                auto a = std::move(acciones.front());
                acciones.pop_front();
                a(*f);
            }
        });
        reloj_.start();
    }

private:
    QTimer reloj_;
    // Only compared, never dereferenced.
    frmAcceso* ultimo_ = nullptr;
};

// Fills the boxes and presses "Aceptar".
Operario::Accion aceptar(const QString& servidor, const QString& base, const QString& usuario, const QString& clave) {
    // Captured by value because the action runs later, from the timer, after the arguments are
    // gone.
    return [=](frmAcceso& f) {
        f.TxtServidor->setText(servidor);
        f.TxtDbName->setText(base);
        f.TxtUserId->setText(usuario);
        f.TxtUserPassword->setText(clave);
        f.bcAceptar->click();
    };
}

// What a folder holds: names, sizes and contents.
QStringList contenido(const QString& carpeta) {
    // One "name:size:hash" entry per file, sorted by name. Folders cannot be opened with QFile, so
    // they get no hash part. Comparing two snapshots shows whether anything was created, removed
    // or rewritten.
    QStringList r;
    for (const QFileInfo& i :
         QDir(carpeta).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile f(i.filePath());
        r << i.fileName() + ":" + QString::number(i.size()) +
                 (f.open(QIODevice::ReadOnly) ? ":" + QString::number(qHash(f.readAll())) : QString());
    }
    return r;
}

TEST(Dialogo, ControlsCaptionsAndPlaceholders) {
    QTemporaryDir dir;
    frmAcceso f(nullptr, dir.path());
    EXPECT_EQ(f.windowTitle(), "Control de Acceso");
    QStringList etiquetas;
    for (const QLabel* l : f.findChildren<QLabel*>("Label1")) etiquetas << l->text();
    EXPECT_TRUE(etiquetas.contains("Complete los datos de conexion"));
    EXPECT_TRUE(etiquetas.contains("Conexiones registradas"));
    // Each box's tooltip, then its starting text; the placeholder is held as real text. The
    // password box starts empty.
    const struct {
        QLineEdit* caja;
        const char* ayuda;
        const char* marca;
    } cajas[] = {
        {f.TxtServidor, "ingrese el nombre del servidor e instancia", "ingrese el nombre del servidor e instancia"},
        {f.TxtDbName, "ingrese el nombre de la base de datos", "ingrese el nombre de la base de datos"},
        {f.TxtUserId, "Ingrese el nombre de usuario", "Ingrese el usuario"},
        {f.TxtUserPassword, "Ingrese la contraseña", ""},
        {f.TxtPuerto, "Ingrese el Puerto ", "1433"},
    };
    for (const auto& c : cajas) {
        EXPECT_EQ(c.caja->toolTip(), c.ayuda);
        EXPECT_EQ(c.caja->text(), c.marca) << c.ayuda;
    }
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    QStringList plataformas;
    for (int i = 0; i < f.CboPlataformaDB->count(); ++i) plataformas << f.CboPlataformaDB->itemText(i);
    EXPECT_EQ(plataformas, (QStringList{"SQL Server", "ORACLE", "Base local (SQLite)", "PostgreSQL"}));
    EXPECT_EQ(f.bcAceptar->text(), "Aceptar");
    EXPECT_TRUE(f.bcAceptar->isDefault());
    EXPECT_EQ(f.bcCancelar->text(), "Cancelar");
    EXPECT_EQ(f.CmdRegistrar->text(), "Registrar");
    EXPECT_EQ(f.CmdLineaComando->text(), "Crear Acceso Directo");

    // Emptying a box brings its placeholder back, selected so that typing replaces it.
    f.TxtDbName->setText("VENTAS");
    // Whitespace alone counts as empty.
    f.TxtDbName->setText("  ");
    EXPECT_EQ(f.TxtDbName->text(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.TxtDbName->selectedText(), f.TxtDbName->text());
    // The password is masked, and a placeholder left in a box is its value.
    f.TxtUserPassword->setText("secreta");
    // Masked as seven copies of one character, the length of "secreta".
    EXPECT_EQ(f.TxtUserPassword->displayText(), QString(7, f.TxtUserPassword->displayText().at(0)));
    EXPECT_NE(f.TxtUserPassword->displayText(), "secreta");
    f.TxtUserId->setText("");
    // Placeholders are returned by datos() as the field values.
    EXPECT_EQ(f.datos().DbName, "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.datos().UserPassword, "secreta");
}

TEST(Dialogo, PickingARegisteredConnectionSplitsThePort) {
    QTemporaryDir dir;
    // Three lines, but the second has a blank name, so only two entries are listed.
    escribirArchivo(dir.filePath("BASES.TXT"),
                    "VENTAS / SRV,Ventas,Ventas,x,srv:1500\r\n"
                    " ,Nada,Nada,x,S\r\n"
                    "STOCK / CENTRAL,Stock,Stock,x,Central\r\n");
    frmAcceso f(nullptr, dir.path());
    ASSERT_EQ(f.lstBases->count(), 2);  // a blank name is not listed
    EXPECT_EQ(f.lstBases->item(1)->text(), "STOCK / CENTRAL");
    // Loading picks the first entry.
    EXPECT_EQ(f.TxtServidor->text(), "SRV");
    EXPECT_EQ(f.TxtPuerto->text(), "1500");
    EXPECT_EQ(f.TxtDbName->text(), "Ventas");

    f.TxtUserId->setText("yo");
    f.TxtUserPassword->setText("clave");
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtServidor->text(), "Central");
    EXPECT_EQ(f.TxtDbName->text(), "Stock");
    // The STOCK entry has no port, so "1500" from the first entry stays.
    EXPECT_EQ(f.TxtPuerto->text(), "1500");  // an entry without a port keeps the last one
    // Picking an entry clears the password, and the user box returns to its placeholder.
    EXPECT_EQ(f.TxtUserPassword->text(), "");
    EXPECT_EQ(f.datos().UserId, "Ingrese el usuario");

    // The session's values fill the boxes after the load; the platform list starts on its index.
    f.cargar({"DB", "#ORA1", "U", "P", rp::db::PlataformaSqlServer});
    EXPECT_EQ(f.TxtServidor->text(), "#ORA1");
    EXPECT_EQ(f.CboPlataformaDB->currentIndex(), 0);
    f.CboPlataformaDB->setCurrentIndex(rp::db::PlataformaOracle);
    EXPECT_EQ(f.datos().Plataforma, rp::db::PlataformaOracle);
}

TEST(Dialogo, RegisterButtonOnARealDatabase) {
    prueba::BaseInicio b;
    ASSERT_TRUE(b.preparar(Motor::Sqlite, nombreUnico("boton")));
    b.crearEsquema();
    prueba::cerrar(rp::db::DB_Dll::principal());
    frmAcceso f(nullptr, b.dir.path());
    f.CboPlataformaDB->setCurrentIndex(rp::db::PlataformaLocal);
    f.TxtServidor->setText("local");
    f.TxtDbName->setText(b.base);
    f.CmdRegistrar->click();
    ASSERT_EQ(f.lstBases->count(), 1);
    EXPECT_EQ(f.lstBases->item(0)->text(), b.base + " / LOCAL");
    f.TxtServidor->setText("Local");
    f.TxtDbName->setText(b.base.toLower());
    // Differs only in letter case from the first registration, so it counts as a duplicate: one
    // message, and the list stays at one.
    f.CmdRegistrar->click();
    EXPECT_EQ(f.lstBases->count(), 1);
    ASSERT_EQ(b.operador->mostrados.size(), 1u);
    EXPECT_EQ(b.operador->mostrados[0].texto, "La conexion que intenta registrar ya existe ");
}

// The start-up without server or user: the dialog, the retry question, the end of the process.
class InicioConDialogo : public ::testing::TestWithParam<Motor> {
protected:
    prueba::BaseInicio b;
    rp::ManejadorFin previo = nullptr;
    // The session's server, user, password and database are cleared, so the start-up has nothing
    // to open with and must show the dialog.
    void SetUp() override {
        if (GetParam() == Motor::Postgres) RP_REQUIRE_PG();
        ASSERT_TRUE(b.preparar(GetParam(), nombreUnico("inicio")));
        b.crearEsquema();
        prueba::cerrar(rp::db::DB_Dll::principal());
        prueba::cerrar(rp::db::DB_Dll::estadisticas());
        auto& s = rp::db::DB_Dll::principal();
        s.gServidor.clear();
        s.gUsuario.clear();
        s.gUserPassWord.clear();
        s.gDBName.clear();
        InstalarDialogoAcceso();
        // Keeps the handler that was installed before, so TearDown can put it back. Later tests
        // then end the process as usual.
        previo = rp::instalarManejadorFin(lanzarFin);
    }
    void TearDown() override {
        rp::instalarManejadorFin(previo);
        // Removes the dialog hook that InstalarDialogoAcceso set, so later tests open sessions
        // without it.
        rp::db::DB_Dll::dialogoConexion() = {};
    }
    // Runs the start-up as the program does: the parameter string is the command line, which here
    // holds only the test runner's own options. The exit status when it ended the process.
    std::optional<int> iniciar() {
        QString cadena;
        try {
            rp::startup::InicioSistema(false, {}, cadena, 3);
        } catch (int codigo) {
            // The caught value is the status the start-up ended with.
            return codigo;
        }
        return std::nullopt;
    }
};

TEST_P(InicioConDialogo, CancellingEndsWithStatusOneAndWritesNothing) {
    // A snapshot taken before start-up; cancelling must leave the folder exactly as it was.
    const QStringList antes = contenido(b.dir.path());
    Operario operario;  // no action: cancels
    EXPECT_EQ(iniciar(), std::optional<int>(rp::startup::kSalidaSinSesion));
    EXPECT_EQ(operario.mostrados, 1);
    EXPECT_TRUE(b.operador->mostrados.empty());  // no message after a cancel
    EXPECT_FALSE(rp::db::DB_Dll::principal().gOpenFlag);
    EXPECT_EQ(contenido(b.dir.path()), antes);
}

TEST_P(InicioConDialogo, WrongPasswordAsksAgainThenOpens) {
    Operario operario;
    // On SQLite the failure comes from a database name that does not exist; on PostgreSQL it comes
    // from the wrong password.
    const QString malo = GetParam() == Motor::Sqlite ? QString("NO_EXISTE") : b.base;
    operario.acciones.push_back(aceptar(b.servidor, malo, b.usuario, "equivocada"));
    operario.acciones.push_back(aceptar(b.servidor, b.base, b.usuario, b.clave));
    // Answers Yes to the retry question, so a second dialog is shown and the second action opens
    // the session.
    b.operador->respuestas = {rp::vbYes};
    EXPECT_EQ(iniciar(), std::nullopt);
    EXPECT_EQ(operario.mostrados, 2);
    ASSERT_FALSE(b.operador->mostrados.empty());
    EXPECT_EQ(b.operador->mostrados[0].titulo, " Error de Conexion a Base de Datos");
    EXPECT_TRUE(b.operador->mostrados[0].texto.endsWith(" - Desea Intentarlo Nuevamente??? "));
    EXPECT_FALSE(b.operador->mostrados[0].texto.contains("equivocada"));
    auto& s = rp::db::DB_Dll::principal();
    EXPECT_TRUE(s.gOpenFlag);
    EXPECT_EQ(s.gDBName, b.base);
    EXPECT_TRUE(rp::startup::UltimoInicio().accesoRegistrado);
}

TEST_P(InicioConDialogo, GivingUpAfterTheRetryQuestionEndsWithStatusOne) {
    Operario operario;
    operario.acciones.push_back(aceptar(b.servidor, b.base, b.usuario + "x", "equivocada"));
    b.operador->respuestas = {rp::vbNo};
    // On SQLite the failing action is swapped for a missing database name, as in the test above.
    if (GetParam() == Motor::Sqlite) operario.acciones.front() = aceptar(b.servidor, "NO_EXISTE", b.usuario, "x");
    EXPECT_EQ(iniciar(), std::optional<int>(rp::startup::kSalidaSinSesion));
    EXPECT_EQ(operario.mostrados, 1);
    ASSERT_EQ(b.operador->mostrados.size(), 1u);
    EXPECT_TRUE(b.operador->mostrados[0].texto.endsWith(" - Desea Intentarlo Nuevamente??? "));
    // Giving up must not register the connection.
    EXPECT_FALSE(QFile::exists(b.dir.filePath("BASES.TXT")));
}

TEST_P(InicioConDialogo, AFailedOpenFromTheCommandLineOffersTheDialog) {
    const QString malo = GetParam() == Motor::Sqlite ? QString("NO_EXISTE") : b.base;
    Operario operario;
    // The dialog comes filled with the command line's values; the operator mends the password.
    operario.acciones.push_back([&](frmAcceso& f) {
        EXPECT_EQ(f.TxtServidor->text(), b.servidor);
        EXPECT_EQ(f.TxtUserId->text(), b.usuario);
        EXPECT_EQ(f.TxtDbName->text(), malo);
        aceptar(b.servidor, b.base, b.usuario, b.clave)(f);
    });
    b.operador->respuestas = {rp::vbYes};
    QString cadena;
    // Called without the try in iniciar(). An end of the process here would escape as an int and
    // fail the test.
    rp::startup::InicioSistema(false,
                               QString("@server=%1; @dbname= %2; @usuario= %3; @Password= equivocada; @Caja=1;vorn@")
                                   .arg(b.servidor, malo, b.usuario),
                               cadena, 3);
    EXPECT_EQ(operario.mostrados, 1);
    ASSERT_FALSE(b.operador->mostrados.empty());
    EXPECT_TRUE(b.operador->mostrados[0].texto.endsWith(" - Desea Intentarlo Nuevamente??? "));
    EXPECT_TRUE(rp::db::DB_Dll::principal().gOpenFlag);
}

RP_EN_AMBOS_MOTORES(InicioConDialogo);

}  // namespace
