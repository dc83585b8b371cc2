// The report window: filter fields, report options, origin units and the report toolbar, drawn
// over EstadoOrvessa; the run itself belongs to the report functions.
#pragma once

#include "report/ArmarReporte.h"
#include "report/ControlReporte.h"
#include "report/EstadoOrvessa.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace rp::report {

class TBarRep;

class frmRp_Orvessa : public QWidget {
    Q_OBJECT

public:
    explicit frmRp_Orvessa(QWidget* parent = nullptr);
    ~frmRp_Orvessa() override;

    // The load steps that follow the start-up sequence: window preparation and dressing, the
    // lookup action off, the unit list (a single unit is checked and its list hidden), the kept
    // size and position, then the template list. The values always start as the initial ones.
    void Cargar();

    // The state the controls show. After changing it directly, call MostrarEstado.
    EstadoOrvessa& estado() { return estado_; }
    const EstadoOrvessa& estado() const { return estado_; }
    // Puts the state into the controls.
    void MostrarEstado();

    // The engine the runs drive (not owned); without one a run says so and does nothing.
    void setMotor(ControlReporte* motor) { motor_ = motor; }
    // Configuration reader of the runs; the configuration table (startup::Cfg) by default.
    void setLectorCfg(LectorCfg lector) { lectorCfg_ = std::move(lector); }
    // Lookup of a field other than the dates: receives the field's Tag (trimmed) and index and
    // returns the text to write, or nothing when the operator cancelled.
    using Consulta = std::function<std::optional<QString>(const QString& tag, int indice)>;
    void setConsulta(Consulta consulta) { consulta_ = std::move(consulta); }

    // Validates field index (the date checks); sets ErrorValidacion, shows the message and puts
    // the focus back on the field when it fails.
    void CampoValida(int index);
    // The lookup of the current field, then its Enter validation.
    void ConsultarCampo();
    // A toolbar action by its key text, letter case ignored.
    void AccionBarra(const QString& clave);
    // Builds the report from the state and runs it; false when it did not run to the end.
    bool ArmarReporte();

    // Kept size and position, in the helper library's window-state file; the window comes back
    // whole on a screen that exists now, title bar included.
    void RestaurarVentana();
    void GuardarVentana() const;
    // Moves and shrinks the window so it lies whole on its screen, title bar and frame included.
    void DentroDePantalla();

    // The controls, named and indexed as the suite names them (owned by the window).
    std::array<QLineEdit*, EstadoOrvessa::CantidadCampos> txtfields{};
    std::array<QLabel*, EstadoOrvessa::CantidadCampos> lblTitulos{};
    std::array<QRadioButton*, 3> OptTipo{};
    std::array<QRadioButton*, 4> OptGrupo{};
    std::array<QRadioButton*, 3> OptOrden{};
    std::array<QRadioButton*, 2> OptTipoMayor{};
    std::array<QCheckBox*, 4> ChkEstado{};
    QListWidget* LstUNeg = nullptr;
    QPushButton* cmdTodo = nullptr;
    QPushButton* cmdNada = nullptr;
    TBarRep* TBarRep1 = nullptr;
    QFrame* FrmPlantilla = nullptr;  // the template selector:
    QComboBox* CboPlantilla = nullptr;
    QToolBar* TbarPlantilla = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* FrmParam = nullptr;
    QGroupBox* frmGrupo = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* frmEstado = nullptr;
    QGroupBox* FrmOrden = nullptr;
    QGroupBox* frmUnidadesNegocio = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void construir();
    void conectar();
    void ordenTabulacion();
    int indiceCampo(const QObject* objeto) const;
    bool teclaEnCampo(int i, int tecla);
    void campoConFoco(int i, bool foco);
    void MostrarUnidades();
    void HabilitarSegunTipo();

    EstadoOrvessa estado_;
    ControlReporte* motor_ = nullptr;
    LectorCfg lectorCfg_;
    Consulta consulta_;
    bool mostrando_ = false;  // the controls are being filled from the state
};

}  // namespace rp::report
