// The operator port on Qt dialogs: message boxes, the input box and the calendar.
#include "report/ventana/OperadorQt.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace rp {

namespace {

using Boton = std::pair<QMessageBox::StandardButton, int>;

// The buttons of each set in their usual order, with the answer each one gives.
std::vector<Boton> botones(int estilo)
{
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

QWidget* padre() { return QApplication::activeWindow(); }

}  // namespace

QString TituloPredeterminado(const QString& titulo)
{
    return titulo.isEmpty() ? QApplication::applicationName() : titulo;
}

int OperadorQt::mensaje(const QString& texto, int estilo, const QString& titulo)
{
    QMessageBox caja(icono(estilo), TituloPredeterminado(titulo), QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                     QMessageBox::NoButton, padre());
    const auto juego = botones(estilo);
    std::vector<std::pair<QAbstractButton*, int>> respuestas;
    for (const auto& [boton, respuesta] : juego)
        respuestas.emplace_back(caja.addButton(boton), respuesta);
    const auto predeterminado = static_cast<std::size_t>(botonPredeterminado(estilo));
    if (predeterminado < respuestas.size())
        caja.setDefaultButton(static_cast<QPushButton*>(respuestas[predeterminado].first));
    // Escape answers Cancel where offered, else the safe answer of the set (Abort, No, OK).
    const int escape = respuestaSegura(estilo);
    for (const auto& [boton, respuesta] : respuestas)
        if (respuesta == escape)
            caja.setEscapeButton(boton);
    caja.exec();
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
    if (!aceptado)
        return std::nullopt;
    return texto;
}

QDate OperadorQt::calendario(const QDate& inicial)
{
    QDialog dialogo(padre());
    dialogo.setWindowTitle(QStringLiteral("Calendario"));
    auto* calendario = new QCalendarWidget(&dialogo);
    calendario->setObjectName(QStringLiteral("Calendario"));
    calendario->setGridVisible(true);
    calendario->setFirstDayOfWeek(Qt::Monday);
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
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return calendario->selectedDate();
}

}  // namespace rp
