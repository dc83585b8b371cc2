// The report window's kept state: geometry through the helper library, and the last values
// beside it in the same file, so the next start shows what the operator left.
#include "platform/Utiles.h"
#include "report/ventana/frmRp_Orvessa.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

namespace rp::report {

namespace {

// The helper library's window-state file.
QString archivoEstado()
{
    const QString elegido = Utiles::instancia().ArchivoVentanas;
    if (!elegido.isEmpty())
        return elegido;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/ventanas.ini");
}

template <std::size_t N>
int elegido(const std::array<bool, N>& grupo)
{
    for (std::size_t k = 0; k < N; ++k)
        if (grupo[k])
            return static_cast<int>(k);
    return -1;
}

template <std::size_t N>
QString banderas(const std::array<bool, N>& b)
{
    QString t;
    for (bool x : b)
        t += x ? QLatin1Char('1') : QLatin1Char('0');
    return t;
}

// Reads a choice back; a value out of range (an edited or damaged file) leaves the group as it is.
template <std::size_t N>
void elegirGuardado(const QSettings& s, const QString& clave, std::array<bool, N>& grupo)
{
    bool ok = false;
    const int i = s.value(clave).toInt(&ok);
    if (ok && i >= 0 && i < static_cast<int>(N))
        Elegir(grupo, i);
}

// Keeps a restored window inside the screens that exist now.
void dentroDePantalla(QWidget* w)
{
    const QScreen* pantalla = QGuiApplication::screenAt(w->geometry().center());
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    if (!pantalla)
        return;
    const QRect zona = pantalla->availableGeometry();
    QRect r = w->geometry();
    r.setSize(r.size().boundedTo(zona.size()));
    if (!zona.contains(r))
        r.moveTo(std::clamp(r.x(), zona.left(), zona.right() - r.width() + 1),
                 std::clamp(r.y(), zona.top(), zona.bottom() - r.height() + 1));
    w->setGeometry(r);
}

const QString kGrupo = QStringLiteral("Valores/");

}  // namespace

void frmRp_Orvessa::GuardarVentana() const
{
    Utiles::instancia().GuardarVentana(const_cast<frmRp_Orvessa*>(this), {});
    QSettings s(archivoEstado(), QSettings::IniFormat);
    s.beginGroup(kGrupo + objectName());
    for (const auto& campo : estado_.txtfields)
        s.setValue(QStringLiteral("Campo_") + campo.DataField.toUpper(), campo.Text);
    s.setValue(QStringLiteral("OptTipo"), elegido(estado_.OptTipo));
    s.setValue(QStringLiteral("OptGrupo"), elegido(estado_.OptGrupo));
    s.setValue(QStringLiteral("GrupoElegido"), !estado_.frmGrupoTag.isEmpty());
    s.setValue(QStringLiteral("OptOrden"), elegido(estado_.OptOrden));
    s.setValue(QStringLiteral("OptTipoMayor"), elegido(estado_.OptTipoMayor));
    s.setValue(QStringLiteral("ChkEstado"), banderas(estado_.ChkEstado));
    s.setValue(QStringLiteral("EstadoHabilitado"), estado_.frmEstadoHabilitado);
    s.setValue(QStringLiteral("OrdenHabilitado"), estado_.FrmOrdenHabilitado);
    QStringList unidades;
    for (const auto& item : estado_.LstUNeg)
        if (item.Marcado)
            unidades << item.Texto.left(4);
    s.setValue(QStringLiteral("Unidades"), unidades);
    s.endGroup();
}

void frmRp_Orvessa::RestaurarVentana()
{
    Utiles::instancia().RestaurarVentana(this, {});
    dentroDePantalla(this);
    const QSettings s(archivoEstado(), QSettings::IniFormat);
    const QString g = kGrupo + objectName() + QLatin1Char('/');
    if (!s.contains(g + QStringLiteral("OptTipo")))
        return;  // nothing kept yet: the initial values stand
    for (auto& campo : estado_.txtfields) {
        const QVariant v = s.value(g + QStringLiteral("Campo_") + campo.DataField.toUpper());
        if (v.isValid())
            campo.Text = v.toString().left(campo.MaxLength);
    }
    elegirGuardado(s, g + QStringLiteral("OptTipo"), estado_.OptTipo);
    elegirGuardado(s, g + QStringLiteral("OptGrupo"), estado_.OptGrupo);
    const int grupo = elegido(estado_.OptGrupo);
    estado_.frmGrupoTag = s.value(g + QStringLiteral("GrupoElegido")).toBool() && grupo >= 0
                              ? EstadoOrvessa::TagOptGrupo[grupo]
                              : QString();
    elegirGuardado(s, g + QStringLiteral("OptOrden"), estado_.OptOrden);
    elegirGuardado(s, g + QStringLiteral("OptTipoMayor"), estado_.OptTipoMayor);
    const QString chk = s.value(g + QStringLiteral("ChkEstado")).toString();
    for (std::size_t k = 0; k < estado_.ChkEstado.size(); ++k)
        estado_.ChkEstado[k] = k < static_cast<std::size_t>(chk.size()) && chk[k] == QLatin1Char('1');
    estado_.frmEstadoHabilitado = s.value(g + QStringLiteral("EstadoHabilitado"), true).toBool();
    estado_.FrmOrdenHabilitado = s.value(g + QStringLiteral("OrdenHabilitado"), true).toBool();
    // A single unit stays checked (its list is hidden); otherwise the kept codes are checked again.
    if (estado_.frmUnidadesNegocioVisible) {
        const QStringList unidades = s.value(g + QStringLiteral("Unidades")).toStringList();
        for (auto& item : estado_.LstUNeg)
            item.Marcado = unidades.contains(item.Texto.left(4));
    }
    MostrarEstado();
}

}  // namespace rp::report
