// The Qt operator: button sets and their answers, escape, the input box and the calendar.
#include "report/ventana/OperadorQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the modal dialog once it is up (the dialog's own event loop runs the timer).
void cuandoAparezca(std::function<void(QWidget*)> accion)
{
    // A zero-delay single shot does not run until an event loop handles it; here that is the modal
    // dialog's own loop, so the action must be queued before the blocking call that opens the
    // dialog.
    QTimer::singleShot(0, [accion] {
        // activeModalWidget gives the top modal widget, which here is the dialog just opened by
        // the call under test, or null if none is up yet.
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        accion(d);
    });
}

// Queues a click on one standard button of the next message box, so a test can answer it without a
// user.
void pulsar(QMessageBox::StandardButton boton)
{
    cuandoAparezca([boton](QWidget* d) {
        // The cast is null when the modal widget is not a QMessageBox, for example when the call
        // opened another kind of dialog.
        auto* caja = qobject_cast<QMessageBox*>(d);
        ASSERT_NE(caja, nullptr);
        // The click closes the box, so the blocked mensaje call can return its answer.
        caja->button(boton)->click();
    });
}

// One row of the button table: the style flags given to mensaje, the Qt button clicked and the
// answer code mensaje must return.
struct CasoBoton {
    // A button-set flag plus an optional icon flag added together, for example vbAbortRetryIgnore
    // + vbCritical.
    int estilo;
    QMessageBox::StandardButton boton;
    int respuesta;
};

}  // namespace

TEST(OperadorQt, CadaBotonDaSuRespuesta)
{
    // The three Abort/Retry/Ignore rows share one style, so each button of that set is checked
    // against its own answer.
    const CasoBoton casos[] = {
        {rp::vbOKOnly, QMessageBox::Ok, rp::vbOK},
        {rp::vbOKCancel, QMessageBox::Cancel, rp::vbCancel},
        {rp::vbAbortRetryIgnore + rp::vbCritical, QMessageBox::Abort, rp::vbAbort},
        {rp::vbAbortRetryIgnore + rp::vbCritical, QMessageBox::Retry, rp::vbRetry},
        {rp::vbAbortRetryIgnore + rp::vbCritical, QMessageBox::Ignore, rp::vbIgnore},
        {rp::vbYesNoCancel + rp::vbQuestion, QMessageBox::Yes, rp::vbYes},
        {rp::vbYesNo, QMessageBox::No, rp::vbNo},
        {rp::vbRetryCancel + rp::vbExclamation, QMessageBox::Retry, rp::vbRetry},
    };
    rp::OperadorQt op;
    for (const auto& c : casos) {
        // Several rows share a style value, so a failure shows the style together with the button
        // rows around it.
        SCOPED_TRACE(c.estilo);
        // Queued before mensaje because mensaje blocks until the box closes.
        pulsar(c.boton);
        EXPECT_EQ(op.mensaje(QStringLiteral("texto"), c.estilo, QStringLiteral("Aviso al operador")), c.respuesta);
    }
}

TEST(OperadorQt, TituloIconoYEscape)
{
    rp::OperadorQt op;
    cuandoAparezca([](QWidget* d) {
        auto* caja = qobject_cast<QMessageBox*>(d);
        // The title is shown unchanged, trailing dots included.
        EXPECT_EQ(caja->windowTitle(), QStringLiteral("Aviso al operador..."));
        EXPECT_EQ(caja->icon(), QMessageBox::Information);
        // The text was passed as "una\r\nlinea"; the box shows "una\nlinea", so CR LF reaches it
        // as a single LF.
        EXPECT_EQ(caja->text(), QStringLiteral("una\nlinea"));
        // Escape on a box whose only button is OK gives vbOK, as the call below expects.
        QTest::keyClick(caja, Qt::Key_Escape);
    });
    EXPECT_EQ(op.mensaje(QStringLiteral("una\r\nlinea"), rp::vbInformation, QStringLiteral("Aviso al operador...")), rp::vbOK);

    // Escape answers the safe choice of the set: Abort, No, Cancel.
    for (const auto& [estilo, respuesta] : {std::pair{rp::vbAbortRetryIgnore, rp::vbAbort}, std::pair{rp::vbYesNo, rp::vbNo},
                                            std::pair{rp::vbYesNoCancel, rp::vbCancel}}) {
        cuandoAparezca([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
        // Called without a title, so this also covers the default title argument.
        EXPECT_EQ(op.mensaje(QStringLiteral("?"), estilo), respuesta);
    }
}

TEST(OperadorQt, CajaDeEntrada)
{
    rp::OperadorQt op;
    cuandoAparezca([](QWidget* d) {
        // The input box's edit field is found by type, because QInputDialog exposes no accessor
        // for it.
        auto* linea = d->findChild<QLineEdit*>();
        ASSERT_NE(linea, nullptr);
        // The third argument of entrada pre-fills the field.
        EXPECT_EQ(linea->text(), QStringLiteral("inicial"));
        linea->setText(QStringLiteral("Mensual"));
        // Accepting returns what is in the field at that moment, not the initial text.
        qobject_cast<QInputDialog*>(d)->accept();
    });
    EXPECT_EQ(op.entrada(QStringLiteral("Nombre"), QStringLiteral("Plantilla"), QStringLiteral("inicial")),
              std::optional<QString>(QStringLiteral("Mensual")));
    // A rejected box gives nullopt, so an empty answer can be told apart from a cancel.
    cuandoAparezca([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); });
    EXPECT_EQ(op.entrada(QStringLiteral("Nombre")), std::nullopt);
}

TEST(OperadorQt, Calendario)
{
    rp::OperadorQt op;
    cuandoAparezca([](QWidget* d) {
        auto* cal = d->findChild<QCalendarWidget*>();
        ASSERT_NE(cal, nullptr);
        // The calendar opens on the date passed to calendario.
        EXPECT_EQ(cal->selectedDate(), QDate(2024, 5, 10));
        cal->setSelectedDate(QDate(2024, 5, 20));
        // The button box's OK button accepts, and calendario returns the selected date.
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(op.calendario(QDate(2024, 5, 10)), QDate(2024, 5, 20));
    cuandoAparezca([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // Escape gives an invalid QDate rather than the starting date.
    EXPECT_FALSE(op.calendario(QDate(2024, 5, 10)).isValid());
}

TEST(OperadorQt, DialogoDeArchivo)
{
    EXPECT_EQ(rp::FiltroQt(QStringLiteral("Base de Datos de Microsoft Access |*.MDB|Base de Datos |*.db;*.sqlite")),
              QStringLiteral("Base de Datos de Microsoft Access (*.MDB);;Base de Datos (*.db *.sqlite);;Todos los archivos (*)"));
    QTemporaryDir dir;
    // An empty file is created so the dialog has an existing file to select.
    QFile archivo(dir.filePath(QStringLiteral("ventas.db")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    rp::OperadorQt op;
    // archivo is captured by reference; the lambda runs while abrirArchivo blocks, so archivo is
    // still alive.
    cuandoAparezca([&](QWidget* d) {
        auto* dialogo = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(dialogo, nullptr);
        EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Buscar Base de Datos"));
        // The accept button is labelled "Abrir", not the platform's default caption.
        EXPECT_EQ(dialogo->labelText(QFileDialog::Accept), QStringLiteral("Abrir"));
        dialogo->selectFile(archivo.fileName());
        // accept is called through QDialog, where it is public; the virtual call still runs the
        // file dialog's own accept, which takes the selected file.
        static_cast<QDialog*>(dialogo)->accept();
    });
    // The third argument sets the folder the dialog starts in; the result is the full path of the
    // chosen file.
    EXPECT_EQ(op.abrirArchivo(QStringLiteral("Buscar Base de Datos"), QStringLiteral("Base de Datos |*.db"), dir.path()),
              std::optional<QString>(archivo.fileName()));
    cuandoAparezca([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); });
    // Called without a folder; a rejected dialog gives nullopt.
    EXPECT_EQ(op.abrirArchivo(QStringLiteral("Buscar"), QStringLiteral("Base de Datos |*.db")), std::nullopt);
}
