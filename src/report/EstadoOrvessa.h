// The values of the report window that a run reads, with their initial values and the
// window events that change them (the window itself only draws this state).
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace rp::report {

// One filter field of the window.
struct CampoFiltro {
    QString DataField;   // the name by which the program finds the field
    QString Etiqueta;    // label beside it
    QString Tag;         // lookup table; empty for the shortage figure
    int MaxLength = 0;
    int TabIndex = 0;
    QString Text;
};

// One item of the origin business-unit list: its text starts with the aligned four-character code.
struct ItemUnidad {
    QString Texto;
    bool Marcado = false;
};

class EstadoOrvessa {
public:
    EstadoOrvessa();

    static constexpr int CantidadCampos = 14;
    std::array<CampoFiltro, CantidadCampos> txtfields;

    // Index of the field with that data-field name (letter case ignored), -1 when none.
    int IndiceControl(const QString& nombre) const;
    // Text of the field named so; empty for an unknown name.
    QString Texto(const QString& nombre) const;
    // Trimmed text of the field named so.
    QString Recortado(const QString& nombre) const { return Texto(nombre).trimmed(); }
    // Sets the text of the field named so; false for an unknown name.
    bool PonerTexto(const QString& nombre, const QString& texto);

    QString VistaReporte = QStringLiteral("Vt_pedidosreposicion");
    int CampoActual = 0;
    bool ErrorValidacion = false;

    // Option groups: one value per button, as the window's buttons hold them.
    std::array<bool, 3> OptTipo{false, false, true};
    std::array<bool, 4> OptGrupo{true, false, false, false};
    std::array<bool, 3> OptOrden{true, false, false};
    std::array<bool, 2> OptTipoMayor{true, false};  // "&Cantidad", "&Porcentaje"
    std::array<bool, 4> ChkEstado{};

    QString frmGrupoTag;  // the grouping last clicked; empty until a click
    bool frmEstadoHabilitado = true;
    bool FrmOrdenHabilitado = true;
    bool frmUnidadesNegocioVisible = true;

    std::vector<ItemUnidad> LstUNeg;
    int LstUNegIndice = -1;  // current item

    // Window events.
    void ClickTipo(int i);    // choosing a report type
    void ClickGrupo(int i);   // choosing a grouping: the frame keeps its expression
    void ElegirOrden(int i);
    void ElegirTipoMayor(int i);
    // Marks or clears every item; the current item becomes indice, or stays when indice is -1.
    void MarcarLista(bool marca, int indice = -1);
    // After the unit list is loaded: a single unit is checked and the list hidden.
    void UnidadesCargadas();

    // Fixed texts of the controls.
    static const std::array<QString, 3> TagOptTipo;
    static const std::array<QString, 4> TagOptGrupo;
    static const std::array<QString, 3> TagOptOrden;
    static const std::array<QString, 4> ValorEstado;
};

// Sets one button of a group and clears the others, as an option group does.
template <std::size_t N>
void Elegir(std::array<bool, N>& grupo, int i)
{
    for (std::size_t k = 0; k < N; ++k)
        grupo[k] = static_cast<int>(k) == i;
}

}  // namespace rp::report
