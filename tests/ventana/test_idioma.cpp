// Qt's own dialogs and numbers in Spanish once the program's language is installed.
#include "report/ventana/IdiomaEspanol.h"
#include "report/ventana/OperadorQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Installs the Spanish language before each test; an installation failure skips the test. TearDown
// puts the default locale back to C so later tests format numbers and dates as before.
class Idioma : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rp::InstalarIdiomaEspanol(*qApp)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Drops '&' mnemonics, so "&Reintentar" compares as "Reintentar".
QStringList textos(const QList<QAbstractButton*>& botones)
{
    QStringList r;
    for (auto* b : botones)
        r << b->text().remove(QLatin1Char('&'));
    return r;
}

}  // namespace

TEST_F(Idioma, NumerosYFechasRegionales)
{
    // %L1 formats with the default locale: 95225 becomes "95.225", with a dot for thousands.
    EXPECT_EQ(QStringLiteral("Filas leídas: %L1").arg(95225), QStringLiteral("Filas leídas: 95.225"));
    // Decimal comma and dot for thousands: 1234.5 with one decimal gives "1.234,5".
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
    EXPECT_EQ(QLocale().toString(QDate(2024, 5, 31), QStringLiteral("dd/MM/yyyy")), QStringLiteral("31/05/2024"));
}

TEST_F(Idioma, CalendarioEnCastellano)
{
    QCalendarWidget calendario;
    calendario.setSelectedDate(QDate(2024, 5, 10));
    calendario.show();
    // Qt's own object name for the calendar's month button.
    auto* mes = calendario.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(mes, nullptr);
    EXPECT_EQ(mes->text().toLower(), QStringLiteral("mayo"));
    EXPECT_EQ(calendario.firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendario.locale().dayName(1, QLocale::ShortFormat).left(2).toLower(), QStringLiteral("lu"));
}

TEST_F(Idioma, BotonesDeLasCajas)
{
    rp::OperadorQt op;
    QStringList vistos;
    // The zero-time shot runs once the blocking message box is showing. It records the button
    // texts, then clicks Abort so mensaje returns.
    QTimer::singleShot(0, [&vistos] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        vistos = textos(caja->buttons());
        caja->button(QMessageBox::Abort)->click();
    });
    // The two values add a button set and an icon: abort, retry and ignore buttons with the
    // critical icon.
    op.mensaje(QStringLiteral("Prueba"), rp::vbAbortRetryIgnore + rp::vbCritical, QStringLiteral("Aviso al operador"));
    for (const char* ingles : {"Abort", "Retry", "Ignore"})
        EXPECT_FALSE(vistos.contains(QString::fromLatin1(ingles))) << vistos.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(vistos.contains(QStringLiteral("Reintentar"))) << vistos.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(vistos.contains(QStringLiteral("Ignorar"))) << vistos.join(QLatin1Char(',')).toStdString();
}

TEST_F(Idioma, DialogoDeArchivosYPreguntaDeReemplazo)
{
    QFileDialog dialogo(nullptr, QStringLiteral("Exportar informe"));
    // Qt's own dialog rather than the platform's, so its labels and buttons are widgets that
    // findChild can reach.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.show();
    auto* buscarEn = dialogo.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(buscarEn, nullptr);
    EXPECT_NE(buscarEn->text(), QStringLiteral("Look in:"));
    QStringList botones;
    for (auto* b : dialogo.findChildren<QAbstractButton*>())
        botones << b->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(botones.contains(QStringLiteral("Guardar"))) << botones.join(QLatin1Char(',')).toStdString();
    dialogo.close();
    // The overwrite question and the print dialog come from the same translation.
    const QString reemplazo =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    // Looked up directly in the QFileDialog context, since the question is shown only when saving
    // over an existing file.
    EXPECT_TRUE(reemplazo.contains(QStringLiteral("existe"))) << reemplazo.toStdString();
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
}
