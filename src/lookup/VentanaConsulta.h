// The port between the lookup request and its two windows: public properties, modal display, pickers, factory.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rp::lookup {

// A collection that may be "none" (nullopt) as well as empty.
using ColeccionNombres = std::optional<QStringList>;
using ColeccionValores = std::optional<QVariantList>;

// Properties of the list window, set by the request before the window loads and read back after it closes.
struct PropiedadesLista {
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // stock-level colours (0x00BBGGRR number or its text)
    QString MuestraStock;                                  // "SI" (any case) turns stock colouring on
    QString SQL;                                           // the query; rewritten by searches
    QString CampoDevuelto;                                 // column whose value goes to ValorDevuelto
    ColeccionNombres CmpsDevueltos;                        // columns whose values go to Valores on acceptance
    bool CheckBoxes = false;                               // rows carry check boxes (multiple selection)
    QString gConnString;                                   // kept; queries go through the shared session
    QVariant ValorDevuelto;                                // result; empty until acceptance
    QString FiltroInicial;                                 // initial text of the first search box
    QString CampoBusqueda;                                 // kept; the window does not use it
    bool OrdenarPorLwv = false;                            // keep rows sorted by the first column
    ColeccionValores Valores;                              // results of acceptance
    ColeccionValores Cantidades;                           // quantity results (created at load)
    bool UsaCantidades = false;                            // quantity keys enabled
    QString ValoresDefault;                                // values whose rows start checked; "@10" widens columns
    bool CfgUsaConsultaLIKE = false;                       // F5 matches anywhere in the column
};

// One row of a picker without a query; `marcada` is the initial check (only with check boxes).
struct OpcionSelector {
    QString texto;
    bool marcada = false;
};

// The list lookup window as the request drives it.
class VentanaLista : public PropiedadesLista {
public:
    virtual ~VentanaLista() = default;
    // Loads the window now (runs SQL, fills the rows) without showing it; showing later does not load again.
    virtual void Cargar() = 0;
    // Unchecks every row of the loaded window (the request does this before a multiple selection).
    virtual void DesmarcarTodas() = 0;
    // Prepares a picker without a query: caption and the one column headed `titulo`, one row per option,
    // "Nueva Busqueda" hidden, CampoDevuelto = titulo, SQL and gConnString empty, check boxes when asked.
    virtual void PrepararSelector(const QString& titulo, const std::vector<OpcionSelector>& opciones,
                                  bool conChecks) = 0;
    // Shows the window modally (loading it first when not yet loaded); returns once it is hidden by
    // accept or cancel. The results are then in ValorDevuelto, Valores and Cantidades.
    virtual void MostrarModal() = 0;
};

// Properties of the tree window.
struct PropiedadesArbol {
    QString SQL;                // the query; rewritten by F5
    QString CampoDevuelto;      // "IDFAMILIA", "IDPOSICION" or "CODIGO" (any case)
    bool CheckBoxes = false;    // nodes carry check boxes
    QVariant ValorDevuelto;     // single selection; empty until acceptance
    ColeccionValores Valores;   // multiple selection
};

// The tree lookup window as the request drives it.
class VentanaArbol : public PropiedadesArbol {
public:
    virtual ~VentanaArbol() = default;
    // Shows the window modally; returns once accept or cancel hid it.
    virtual void MostrarModal() = 0;
};

// Makers of the two windows. The widget library registers them at program start, so the request
// links no widgets; tests may register windows of their own.
struct FabricaVentanasConsulta {
    std::function<std::unique_ptr<VentanaLista>()> lista;
    std::function<std::unique_ptr<VentanaArbol>()> arbol;
};

// Replaces the registered makers (an empty maker unregisters that window).
void RegistrarVentanasConsulta(FabricaVentanasConsulta fabrica);
// A new window, or nullptr when no maker is registered (a run without screen).
std::unique_ptr<VentanaLista> CrearVentanaLista();
std::unique_ptr<VentanaArbol> CrearVentanaArbol();

}  // namespace rp::lookup
