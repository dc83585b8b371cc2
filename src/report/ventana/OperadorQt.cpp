// The operator port on Qt dialogs: message boxes, the input box and the calendar.
#include "report/ventana/OperadorQt.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

namespace rp {

namespace {

using Boton = std::pair<QMessageBox::StandardButton, int>;

// The buttons of each set in their usual order, with the answer each one gives.
std::vector<Boton> botones(int estilo)
{
    // The order matters because botonPredeterminado indexes into it: for vbYesNoCancel an index of
    // 1 makes No the default. vbOKOnly and any unknown set fall to a lone OK.
    switch (botonesDe(estilo)) {
    case vbOKCancel: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default: return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon icono(int estilo)
{
    // Any icon bits other than the four known ones give a box without an icon.
    switch (iconoDe(estilo)) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Default button: bits 256/512 of the style pick the second or third button, as the suite's
// style values do; without them the first button is the default.
int botonPredeterminado(int estilo) { return (estilo >> 8) & 0x3; }

// With no active window the dialogs open without a parent, as top-level windows.
QWidget* padre() { return QApplication::activeWindow(); }

}  // namespace

// An empty title, not a blank one, is replaced by the application's name.
QString TituloPredeterminado(const QString& titulo)
{
    return titulo.isEmpty() ? QApplication::applicationName() : titulo;
}

int OperadorQt::mensaje(const QString& texto, int estilo, const QString& titulo)
{
    // Line breaks written as CR LF become plain LF for the box's text.
    QMessageBox caja(icono(estilo), TituloPredeterminado(titulo), QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                     QMessageBox::NoButton, padre());
    const auto juego = botones(estilo);
    std::vector<std::pair<QAbstractButton*, int>> respuestas;
    for (const auto& [boton, respuesta] : juego)
        respuestas.emplace_back(caja.addButton(boton), respuesta);
    // The index comes from the style bits. 256 gives 1, so No is the default on vbYesNo; 512 on
    // vbOKCancel gives 2, past the two buttons, so no default is set.
    const auto predeterminado = static_cast<std::size_t>(botonPredeterminado(estilo));
    if (predeterminado < respuestas.size())
        caja.setDefaultButton(static_cast<QPushButton*>(respuestas[predeterminado].first));
    // Escape answers Cancel where offered, else the safe answer of the set (Abort, No, OK).
    const int escape = respuestaSegura(estilo);
    // If no button of the set gives the safe answer, no escape button is set.
    for (const auto& [boton, respuesta] : respuestas)
        if (respuesta == escape)
            caja.setEscapeButton(boton);
    caja.exec();
    // The answer follows the clicked button; when none of the listed buttons was clicked, the safe
    // answer is returned.
    for (const auto& [boton, respuesta] : respuestas)
        if (caja.clickedButton() == boton)
            return respuesta;
    return escape;
}

std::optional<QString> OperadorQt::entrada(const QString& prompt, const QString& titulo, const QString& inicial)
{
    bool aceptado = false;
    const QString texto =
        QInputDialog::getText(padre(), TituloPredeterminado(titulo), prompt, QLineEdit::Normal, inicial, &aceptado);
    // Cancel gives no value, so callers can tell it apart from an accepted empty text.
    if (!aceptado)
        return std::nullopt;
    return texto;
}

QDate OperadorQt::calendario(const QDate& inicial)
{
    QDialog dialogo(padre());
    dialogo.setWindowTitle(QStringLiteral("Calendario"));
    // The widgets are children of the dialog and are destroyed with it when the method returns.
    auto* calendario = new QCalendarWidget(&dialogo);
    calendario->setObjectName(QStringLiteral("Calendario"));
    calendario->setGridVisible(true);
    calendario->setFirstDayOfWeek(Qt::Monday);
    // An invalid initial date opens the calendar on today.
    calendario->setSelectedDate(inicial.isValid() ? inicial : QDate::currentDate());
    auto* botonera = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    auto* capa = new QVBoxLayout(&dialogo);
    capa->addWidget(calendario);
    capa->addWidget(botonera);
    QObject::connect(botonera, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botonera, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    // A double click or Enter on a day chooses it at once.
    QObject::connect(calendario, &QCalendarWidget::activated, &dialogo, &QDialog::accept);
    calendario->setFocus();
    // Cancel, or closing the dialog, returns a null date.
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return calendario->selectedDate();
}

QString FiltroQt(const QString& filtro)
{
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList r;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        const QString patrones = partes[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        r << partes[i].trimmed() + QStringLiteral(" (") + patrones + QLatin1Char(')');
    }
    r << QStringLiteral("Todos los archivos (*)");
    return r.join(QStringLiteral(";;"));
}

std::optional<QString> OperadorQt::abrirArchivo(const QString& titulo, const QString& filtro, const QString& inicial)
{
    QFileDialog dialogo(padre(), TituloPredeterminado(titulo), inicial, FiltroQt(filtro));
    dialogo.setObjectName(QStringLiteral("DialogoComun"));
    // Only one existing file can be chosen; a typed name that does not exist is refused.
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog, so its captions are ours on every desktop.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialogo.setLabelText(QFileDialog::FileName, QStringLiteral("Nombre:"));
    dialogo.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialogo.setLabelText(QFileDialog::Accept, QStringLiteral("Abrir"));
    dialogo.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    // Cancel, or acceptance without a selection, gives no value.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().constFirst();
}

bool OperadorQt::imprimir(OpcionesImpresion& opciones)
{
    QPrinter impresora;
    // At least one copy is asked for. The page range is set only when it is valid, so a desde of 0
    // leaves all pages and a range of 3 to 2 is ignored.
    impresora.setCopyCount(std::max(1, opciones.copias));
    if (opciones.desde > 0 && opciones.hasta >= opciones.desde)
        impresora.setFromTo(opciones.desde, opciones.hasta);
    QPrintDialog dialogo(&impresora, padre());
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // The options are written back only on acceptance; a cancelled dialog leaves them as they
    // came.
    opciones.copias = impresora.copyCount();
    opciones.desde = impresora.fromPage();
    opciones.hasta = impresora.toPage();
    return true;
}

}  // namespace rp
