// Field entry of the report window: focus colours, Enter and down-arrow validation, the copy of a
// from-value into its to-field, the date checks and the lookups.
#include "platform/Operador.h"
#include "platform/Utiles.h"
#include "report/ArmarFiltro.h"
#include "report/ventana/ControlesForm.h"
#include "report/ventana/TBarRep.h"
#include "report/ventana/frmRp_Orvessa.h"
#include "startup/ModGlobal.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace rp::report {

namespace {

// Colours of the session are kept as 0x00BBGGRR.
QColor colorSesion(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void pintar(QLineEdit* campo, const QColor& fondo, const QColor& letra)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    campo->setPalette(p);
}

bool mismoNombre(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The message of a failed date check of field `index`, empty when the field is valid.
QString mensajeValidacion(const EstadoOrvessa& estado, int index)
{
    const CampoFiltro& campo = estado.txtfields[index];
    const QString texto = campo.Text.trimmed();
    const QString malaFecha = QStringLiteral("La fecha ingresada no es correcta!!");
    if (mismoNombre(campo.DataField, "FECHA_DESDE"))
        return !texto.isEmpty() && !FechaOperador(texto).isValid() ? malaFecha : QString();
    if (!mismoNombre(campo.DataField, "FECHA_HASTA") || texto.isEmpty())
        return {};
    // A from-date that is not a date sets no lower bound: only the to-date is checked then.
    const QDate desde = FechaOperador(estado.Recortado(QStringLiteral("FECHA_DESDE")));
    const QDate hasta = FechaOperador(texto);
    if (!hasta.isValid())
        return malaFecha;
    if (desde.isValid() && hasta < desde)
        return QStringLiteral("Fecha Desde Mayor que Hasta!!");
    return {};
}

}  // namespace

int frmRp_Orvessa::indiceCampo(const QObject* objeto) const
{
    for (int i = 0; i < EstadoOrvessa::CantidadCampos; ++i)
        if (txtfields[i] == objeto)
            return i;
    return -1;
}

bool frmRp_Orvessa::eventFilter(QObject* objeto, QEvent* evento)
{
    const auto tipo = evento->type();
    if (tipo != QEvent::KeyPress && tipo != QEvent::FocusIn && tipo != QEvent::FocusOut &&
        tipo != QEvent::MouseButtonPress)
        return QWidget::eventFilter(objeto, evento);
    auto* w = qobject_cast<QWidget*>(objeto);
    if (!w || w->window() != this)
        return QWidget::eventFilter(objeto, evento);
    const int i = indiceCampo(objeto);
    switch (tipo) {
    case QEvent::KeyPress: {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // A held toolbar key acts once: its repeats would queue up one run after another.
        if (tecla->isAutoRepeat() && TBarRep1->EsTecla(tecla->key()))
            return true;
        // The toolbar sees every key first; a key it acts on goes no further.
        if (TBarRep1->ProcesarTecla(tecla->key()))
            return true;
        if (i >= 0)
            return teclaEnCampo(i, tecla->key());
        break;
    }
    case QEvent::FocusIn:
        if (i >= 0)
            campoConFoco(i, true);
        break;
    case QEvent::FocusOut:
        if (i >= 0)
            campoConFoco(i, false);
        break;
    case QEvent::MouseButtonPress:
        if (i >= 0) {
            estado_.CampoActual = i;
            if (static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton) {
                ConsultarCampo();
                return true;
            }
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(objeto, evento);
}

void frmRp_Orvessa::campoConFoco(int i, bool foco)
{
    if (foco) {
        estado_.CampoActual = i;
        TBarRep1->setConsultaHabilitada(!estado_.txtfields[i].Tag.trimmed().isEmpty());
        const auto& g = startup::ModGlobal();
        pintar(txtfields[i], colorSesion(g.ColorFondoFoco), colorSesion(g.ColorLetraFoco));
    } else {
        pintar(txtfields[i], Qt::white, Qt::black);
    }
}

// Enter and the down arrow validate the field and move on; Enter in a from-field then copies
// its text into the to-field. Returns true when the key was used here.
bool frmRp_Orvessa::teclaEnCampo(int i, int tecla)
{
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (!enter && tecla != Qt::Key_Down)
        return false;
    CampoValida(i);
    if (!estado_.ErrorValidacion)
        TeclaAbajo(txtfields[i], tecla);
    if (!enter)
        return true;
    int codigo = 13;
    TeclaPresionada(txtfields[i], codigo);
    if (codigo == 13 && estado_.txtfields[i].DataField.contains(QLatin1String("_desde"), Qt::CaseInsensitive) &&
        i + 1 < EstadoOrvessa::CantidadCampos) {
        QLineEdit* hasta = txtfields[i + 1];
        hasta->setText(txtfields[i]->text());
        hasta->setSelection(0, static_cast<int>(hasta->text().size()));
    }
    return true;
}

void frmRp_Orvessa::CampoValida(int index)
{
    estado_.ErrorValidacion = false;
    if (index < 0 || index >= EstadoOrvessa::CantidadCampos)
        return;
    const QString mensaje = mensajeValidacion(estado_, index);
    if (mensaje.isEmpty())
        return;
    estado_.ErrorValidacion = true;
    operador().mensaje(mensaje, vbInformation, QStringLiteral("Aviso al operador..."));
    txtfields[index]->setFocus(Qt::OtherFocusReason);
}

void frmRp_Orvessa::ConsultarCampo()
{
    const int i = estado_.CampoActual;
    if (i < 0 || i >= EstadoOrvessa::CantidadCampos)
        return;
    const QString tag = estado_.txtfields[i].Tag.trimmed();
    if (tag.isEmpty())
        return;
    QLineEdit* campo = txtfields[i];
    if (tag.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0) {
        const QString fecha = Utiles::instancia().Calendario(FechaOperador(campo->text().trimmed()));
        if (!fecha.isEmpty())
            campo->setText(fecha);
    } else if (consulta_) {
        if (const auto valor = consulta_(tag, i); valor && !valor->isEmpty())
            campo->setText(*valor);
    } else {
        operador().mensaje(QStringLiteral("La consulta de este campo no está disponible todavía."), vbInformation,
                           QStringLiteral("Aviso al operador"));
        return;
    }
    // After the lookup, chosen or not, the field is validated as by Enter (no copy follows).
    campo->setFocus(Qt::OtherFocusReason);
    CampoValida(i);
    if (!estado_.ErrorValidacion)
        TeclaAbajo(campo, Qt::Key_Return);
}

}  // namespace rp::report
