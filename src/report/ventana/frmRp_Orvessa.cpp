// The report window: its controls, their layout, and the events that are not field entry.
#include "report/ventana/frmRp_Orvessa.h"
#include "lookup/ConsultaCampo.h"

#include "platform/DestinoReporte.h"
#include "platform/Operador.h"
#include "platform/Utiles.h"
#include "report/CargarUnidades.h"
#include "report/CorridaReporte.h"
#include "report/ventana/AplicarEstiloVentana.h"
#include "report/ventana/TBarRep.h"
#include "startup/Configuracion.h"
#include "templates/ventana/Plantillas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <type_traits>

namespace rp::report {

namespace {

// Title of every message this window shows to the operator.
const QString kAviso = QStringLiteral("Aviso al operador");

// Marks a control as element `indice` of the control array `nombre`, as templates find them.
template <typename W>
W* elemento(W* control, const QString& nombre, int indice)
{
    // Several controls share one object name; the index property tells them apart, as in a control
    // array.
    control->setObjectName(nombre);
    control->setProperty(Utiles::kPropiedadIndice, indice);
    return control;
}

QGroupBox* marco(const QString& nombre, const QString& titulo, QWidget* padre)
{
    auto* g = new QGroupBox(titulo, padre);
    g->setObjectName(nombre);
    return g;
}

// The option buttons of one group in their frame: one exclusive choice, each button with its Tag,
// laid out in rows of `columnas`.
template <std::size_t N>
void opciones(std::array<QRadioButton*, N>& botones, const QString& nombre, const std::array<QString, N>& textos,
              const std::type_identity_t<std::array<QString, N>>* tags, QGroupBox* marco, int columnas)
{
    // The frame gets a grid layout; Frame2 later takes this layout back as a QGridLayout, so the
    // layout type matters.
    auto* capa = new QGridLayout(marco);
    auto* grupo = new QButtonGroup(marco);
    // With 4 buttons and 2 columns, buttons 0 to 3 go to cells (0,0), (0,1), (1,0) and (1,1); with
    // 1 column each button gets its own row.
    for (int i = 0; i < static_cast<int>(N); ++i) {
        botones[i] = elemento(new QRadioButton(textos[i], marco), nombre, i);
        // Groups called with null tags, the shortage choice among them, keep no Tag property.
        if (tags)
            botones[i]->setProperty("Tag", (*tags)[i]);
        // The button group makes the choice exclusive, and each button's id is its index.
        grupo->addButton(botones[i], i);
        capa->addWidget(botones[i], i / columnas, i % columnas);
    }
}

// Keeps the wait cursor while a run works.
struct CursorEspera {
    // Holds the wait cursor for as long as the object lives; the destructor restores it even when
    // the run throws.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

}  // namespace

frmRp_Orvessa::frmRp_Orvessa(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRp_Orvessa"));
    setWindowTitle(QStringLiteral("Reporte de Faltantes de Mercaderia"));
    // The default configuration reader and lookup are set before the controls exist; setLectorCfg
    // and setConsulta replace them later.
    lectorCfg_ = [](const QString& clave) { return startup::Cfg(clave); };
    consulta_ = [](const QString& tag, int) { return lookup::ConsultarCampoTabla(tag); };
    // The controls are created first, because the connections, the tab order and MostrarEstado all
    // reach them through these members.
    construir();
    conectar();
    ordenTabulacion();
    // MostrarEstado fills the controls with the guard up, so the toggles it causes do not write
    // back into the state.
    MostrarEstado();
    TBarRep1->setConsultaHabilitada(false);
    // The window sees every key before the focused control does.
    qApp->installEventFilter(this);
}

frmRp_Orvessa::~frmRp_Orvessa() = default;

void frmRp_Orvessa::construir()
{
    const std::array<QString, 3> caption = {QStringLiteral("&Resumido"), QStringLiteral("&Consolidado de Artículos"),
                                QStringLiteral("&Resumido de Artículos")};
    const std::array<QString, 4> grupos = {QStringLiteral("&Rubro"), QStringLiteral("&Marca"), QStringLiteral("&Familia"),
                               QStringLiteral("&Proveedor")};
    const std::array<QString, 3> ordenes = {QStringLiteral("&Fecha"), QStringLiteral("&Numero"), QStringLiteral("&U.Negocio")};
    const QString estados[4] = {QStringLiteral("&Pendientes"), QStringLiteral("&Finalizados"),
                                QStringLiteral("&Anulados"), QStringLiteral("&Preparados")};

    // Filter fields and their labels; widths follow the longest text each field takes.
    const int ancho = fontMetrics().averageCharWidth();
    // Each filter field gets its properties from the state's field description at the same index,
    // so the controls and the state share one indexing.
    for (int i = 0; i < EstadoOrvessa::CantidadCampos; ++i) {
        const CampoFiltro& c = estado_.txtfields[i];
        auto* t = elemento(new QLineEdit(this), QStringLiteral("txtfields"), i);
        t->setProperty("DataField", c.DataField);
        t->setProperty("Tag", c.Tag);
        t->setMaxLength(c.MaxLength);
        // The width covers the longest text plus 4 characters, capped at 20: MaxLength 8 gives 12
        // average character widths, and MaxLength 50 gives 24.
        t->setMinimumWidth(ancho * (std::min(c.MaxLength, 20) + 4));
        t->setContextMenuPolicy(Qt::NoContextMenu);  // the right button opens the lookup
        t->setAccessibleName(c.DataField);
        txtfields[i] = t;
        auto* l = elemento(new QLabel(c.Etiqueta, this), QStringLiteral("lblTitulos"), i);
        // The buddy lets the & mnemonic in the label move the focus to its field.
        l->setBuddy(t);
        lblTitulos[i] = l;
    }
    // Field 12 is the shortage figure that goes into the shortage frame; a number, so it is
    // right-aligned.
    txtfields[12]->setAlignment(Qt::AlignRight);

    TBarRep1 = new TBarRep(this);
    FrmPlantilla = new QFrame(this);
    FrmPlantilla->setObjectName(QStringLiteral("FrmPlantilla"));
    new QHBoxLayout(FrmPlantilla);
    FrmPlantilla->layout()->setContentsMargins(0, 0, 0, 0);
    const auto selector = templates::ArmarSelectorPlantillas(FrmPlantilla, this);
    CboPlantilla = selector.CboPlantilla;
    TbarPlantilla = selector.TbarPlantilla;

    Frame1 = marco(QStringLiteral("Frame1"), QStringLiteral("Tipo de Reporte"), this);
    opciones(OptTipo, QStringLiteral("OptTipo"), caption, &EstadoOrvessa::TagOptTipo, Frame1, 1);
    // The first report type stays in the state and in the tab chain but is not shown, so the
    // operator cannot choose it.
    OptTipo[0]->hide();

    FrmParam = marco(QStringLiteral("FrmParam"), QStringLiteral("Filtros"), this);
    auto* rejilla = new QGridLayout(FrmParam);
    // The empty fifth column takes the spare width, so the fields keep their own sizes.
    rejilla->setColumnStretch(4, 1);
    for (int fila = 0; fila < 6; ++fila) {
        // Each row holds a from/to pair: row 0 holds fields 0 and 1, and row 5 holds fields 10 and
        // 11.
        const int desde = fila * 2, hasta = desde + 1;
        rejilla->addWidget(lblTitulos[desde], fila, 0);
        rejilla->addWidget(txtfields[desde], fila, 1);
        rejilla->addWidget(lblTitulos[hasta], fila, 2, Qt::AlignRight);
        rejilla->addWidget(txtfields[hasta], fila, 3);
    }
    auto* filaDestino = new QHBoxLayout;
    filaDestino->addWidget(lblTitulos[13]);
    filaDestino->addWidget(txtfields[13]);
    filaDestino->addStretch(1);
    // Field 13, the destination unit, gets a row of its own across all five columns.
    rejilla->addLayout(filaDestino, 6, 0, 1, 5);

    frmGrupo = marco(QStringLiteral("frmGrupo"), QStringLiteral("Agrupamiento"), this);
    opciones(OptGrupo, QStringLiteral("OptGrupo"), grupos, &EstadoOrvessa::TagOptGrupo, frmGrupo, 2);

    Frame2 = marco(QStringLiteral("Frame2"), QStringLiteral("Filtro por Faltante"), this);
    const std::array<QString, 2> mayores = {QStringLiteral("&Cantidad"), QStringLiteral("&Porcentaje")};
    opciones(OptTipoMayor, QStringLiteral("OptTipoMayor"), mayores, nullptr, Frame2, 2);
    // The cast depends on opciones having made a grid; its two buttons fill row 0, so the label
    // and field 12 go into row 1.
    auto* capaMayor = static_cast<QGridLayout*>(Frame2->layout());
    capaMayor->addWidget(lblTitulos[12], 1, 0);
    capaMayor->addWidget(txtfields[12], 1, 1);

    frmEstado = marco(QStringLiteral("frmEstado"), QStringLiteral("Estado"), this);
    auto* capaEstado = new QVBoxLayout(frmEstado);
    for (int i = 0; i < 4; ++i) {
        ChkEstado[i] = elemento(new QCheckBox(estados[i], frmEstado), QStringLiteral("ChkEstado"), i);
        // Each state box carries the state value it stands for as its Tag.
        ChkEstado[i]->setProperty("Tag", EstadoOrvessa::ValorEstado[i]);
        capaEstado->addWidget(ChkEstado[i]);
    }
    FrmOrden = marco(QStringLiteral("FrmOrden"), QStringLiteral("Orden"), this);
    opciones(OptOrden, QStringLiteral("OptOrden"), ordenes, &EstadoOrvessa::TagOptOrden, FrmOrden, 1);
    // No code shows these two: their values still take part in every run.
    frmEstado->hide();
    FrmOrden->hide();

    frmUnidadesNegocio = marco(QStringLiteral("frmUnidadesNegocio"), QStringLiteral("Unidades de Negocio Origen"), this);
    auto* capaUnidades = new QVBoxLayout(frmUnidadesNegocio);
    LstUNeg = new QListWidget(frmUnidadesNegocio);
    LstUNeg->setObjectName(QStringLiteral("LstUNeg"));
    // Codes are blank-padded to the right edge: a fixed-pitch font keeps them in a column.
    LstUNeg->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The list is at least seven text lines tall.
    LstUNeg->setMinimumHeight(LstUNeg->fontMetrics().height() * 7);
    LstUNeg->setAccessibleName(frmUnidadesNegocio->title());
    cmdTodo = new QPushButton(QStringLiteral("Seleccionar Todo"), frmUnidadesNegocio);
    cmdTodo->setObjectName(QStringLiteral("cmdTodo"));
    cmdNada = new QPushButton(QStringLiteral("Deseleccionar Todo"), frmUnidadesNegocio);
    cmdNada->setObjectName(QStringLiteral("cmdNada"));
    for (auto* b : {cmdTodo, cmdNada})
        b->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdTodo);
    botones->addWidget(cmdNada);
    botones->addStretch(1);
    capaUnidades->addWidget(LstUNeg, 1);
    capaUnidades->addLayout(botones);

    // Toolbar and template selector on top; filters on the left, report options on the right.
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(TBarRep1);
    arriba->addStretch(1);
    arriba->addWidget(FrmPlantilla);
    arriba->addStretch(1);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(FrmParam);
    izquierda->addWidget(frmUnidadesNegocio, 1);

    auto* derecha = new QVBoxLayout;
    derecha->addWidget(Frame1);
    derecha->addWidget(frmGrupo);
    derecha->addWidget(Frame2);
    derecha->addWidget(frmEstado);
    derecha->addWidget(FrmOrden);
    derecha->addStretch(1);

    auto* cuerpo = new QHBoxLayout;
    // Filters take three fifths of the spare width and the options take two fifths; the body takes
    // all the spare height.
    cuerpo->addLayout(izquierda, 3);
    cuerpo->addLayout(derecha, 2);

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(cuerpo, 1);
}

void frmRp_Orvessa::conectar()
{
    for (int i = 0; i < EstadoOrvessa::CantidadCampos; ++i)
        connect(txtfields[i], &QLineEdit::textChanged, this, [this, i](const QString& t) {
            // Every change of text is copied into the state at once, including text set by
            // MostrarEstado, so the state and the field never differ.
            estado_.txtfields[i].Text = t;
        });
    // Options follow their button however it was chosen (a click, the arrows, a template), as
    // the suite's option buttons raise their click when their value is set.
    auto elegida = [this](QRadioButton* b, auto accion) {
        // Only a button becoming checked acts; the unchecking of the previous button and the
        // checks made while the controls are filled are ignored.
        connect(b, &QRadioButton::toggled, this, [this, accion](bool marcado) {
            if (marcado && !mostrando_)
                accion();
        });
    };
    for (int i = 0; i < 3; ++i)
        elegida(OptTipo[i], [this, i] {
            estado_.ClickTipo(i);
            // A change of type redraws the whole window, since it decides which fields, groups and
            // shortage options are enabled.
            MostrarEstado();
        });
    for (int i = 0; i < 4; ++i)
        elegida(OptGrupo[i], [this, i] {
            estado_.ClickGrupo(i);
            // The grouping frame's Tag is updated from the state after each grouping choice.
            frmGrupo->setProperty("Tag", estado_.frmGrupoTag);
        });
    for (int i = 0; i < 3; ++i)
        elegida(OptOrden[i], [this, i] { estado_.ElegirOrden(i); });
    for (int i = 0; i < 2; ++i)
        elegida(OptTipoMayor[i], [this, i] { estado_.ElegirTipoMayor(i); });
    for (int i = 0; i < 4; ++i)
        connect(ChkEstado[i], &QCheckBox::toggled, this, [this, i](bool marcado) { estado_.ChkEstado[i] = marcado; });
    connect(LstUNeg, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The row is checked against the state's list before it is written, so an item outside the
        // state's range changes nothing.
        const int fila = LstUNeg->row(item);
        if (!mostrando_ && fila >= 0 && fila < static_cast<int>(estado_.LstUNeg.size()))
            estado_.LstUNeg[fila].Marcado = item->checkState() == Qt::Checked;
    });
    connect(LstUNeg, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (!mostrando_)
            estado_.LstUNegIndice = fila;
    });
    connect(cmdTodo, &QPushButton::clicked, this, [this] {
        // After the state marks the list, MostrarUnidades copies the new check marks into the
        // rows.
        estado_.MarcarLista(true, -1);
        MostrarUnidades();
    });
    connect(cmdNada, &QPushButton::clicked, this, [this] {
        estado_.MarcarLista(false, -1);
        MostrarUnidades();
    });
    connect(TBarRep1, &TBarRep::AccionBarra, this, &frmRp_Orvessa::AccionBarra);
}

void frmRp_Orvessa::ordenTabulacion()
{
    // Fields 0 to 11 in index order, the report options, then the shortage figure before the
    // destination unit (their order in the window), then the unit list.
    QList<QWidget*> orden(txtfields.begin(), txtfields.begin() + 12);
    orden << OptTipo[0] << OptTipo[1] << OptTipo[2];
    orden << OptGrupo[0] << OptGrupo[1] << OptGrupo[2] << OptGrupo[3];
    orden << OptTipoMayor[0] << OptTipoMayor[1] << txtfields[12];
    orden << ChkEstado[0] << ChkEstado[1] << ChkEstado[2] << ChkEstado[3];
    orden << OptOrden[0] << OptOrden[1] << OptOrden[2];
    orden << txtfields[13] << LstUNeg << cmdTodo << cmdNada << CboPlantilla;
    // The template button joins the chain only if the selector created a child with that name.
    if (auto* boton = TbarPlantilla->findChild<QWidget*>(QStringLiteral("Plantilla")))
        orden << boton;
    // Links each control to the next one: a to b, then b to c, and so on until the last control.
    for (qsizetype k = 1; k < orden.size(); ++k)
        setTabOrder(orden[k - 1], orden[k]);
}

void frmRp_Orvessa::MostrarEstado()
{
    // The guard is raised while the controls are filled so their signals leave the state alone.
    mostrando_ = true;
    for (int i = 0; i < EstadoOrvessa::CantidadCampos; ++i)
        if (txtfields[i]->text() != estado_.txtfields[i].Text)
            txtfields[i]->setText(estado_.txtfields[i].Text);
    for (int i = 0; i < 3; ++i)
        OptTipo[i]->setChecked(estado_.OptTipo[i]);
    for (int i = 0; i < 4; ++i)
        OptGrupo[i]->setChecked(estado_.OptGrupo[i]);
    for (int i = 0; i < 3; ++i)
        OptOrden[i]->setChecked(estado_.OptOrden[i]);
    for (int i = 0; i < 2; ++i)
        OptTipoMayor[i]->setChecked(estado_.OptTipoMayor[i]);
    for (int i = 0; i < 4; ++i)
        ChkEstado[i]->setChecked(estado_.ChkEstado[i]);
    frmGrupo->setProperty("Tag", estado_.frmGrupoTag);
    frmEstado->setEnabled(estado_.frmEstadoHabilitado);
    FrmOrden->setEnabled(estado_.FrmOrdenHabilitado);
    HabilitarSegunTipo();
    mostrando_ = false;
    // MostrarUnidades is called after the guard is lowered because it raises and lowers the guard
    // itself.
    MostrarUnidades();
}

void frmRp_Orvessa::HabilitarSegunTipo()
{
    // The summary reads only dates, destination and units: the article ranges, the grouping and
    // the minimum shortage would be ignored, so they are offered only for the consolidated report.
    const bool consolidado = estado_.OptTipo[1];
    for (const char* nombre : {"ARTICULO_DESDE", "ARTICULO_Hasta", "RUBRO_DESDE", "RUBRO_Hasta", "PROVEEDOR_DESDE",
                               "PROVEEDOR_HASTA", "FLIA_DESDE", "FLIA_HASTA", "Marca_DESDE", "Marca_HASTA"}) {
        // Each named field is located through the state's index for it, and the field and its
        // label are switched together.
        const int i = estado_.IndiceControl(QLatin1String(nombre));
        txtfields[i]->setEnabled(consolidado);
        lblTitulos[i]->setEnabled(consolidado);
    }
    frmGrupo->setEnabled(consolidado);
    Frame2->setEnabled(consolidado);
}

void frmRp_Orvessa::MostrarUnidades()
{
    mostrando_ = true;
    const auto& items = estado_.LstUNeg;
    // The rows are rebuilt only when their count differs from the state's list; with 5 items and 5
    // rows the existing rows are updated in place.
    if (LstUNeg->count() != static_cast<int>(items.size())) {
        LstUNeg->clear();
        for (const auto& item : items) {
            auto* fila = new QListWidgetItem(item.Texto, LstUNeg);
            // Rows are made checkable but not editable.
            fila->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (int k = 0; k < LstUNeg->count(); ++k) {
        auto* fila = LstUNeg->item(k);
        if (fila->text() != items[k].Texto)
            fila->setText(items[k].Texto);
        // Setting the check state emits itemChanged; the guard keeps that from writing back into
        // the state.
        fila->setCheckState(items[k].Marcado ? Qt::Checked : Qt::Unchecked);
    }
    // The current row is restored only when it is within the rows now in the list.
    if (estado_.LstUNegIndice < LstUNeg->count())
        LstUNeg->setCurrentRow(estado_.LstUNegIndice);
    // The state decides whether the whole unit frame is shown.
    frmUnidadesNegocio->setVisible(estado_.frmUnidadesNegocioVisible);
    mostrando_ = false;
}

void frmRp_Orvessa::Cargar()
{
    // Order matters: the preparation and styling come first, then the unit list loads into the
    // state, then the controls show it, then the geometry is restored, and the templates load
    // last.
    Utiles::instancia().PrepararVentana(this, false);
    startup::AplicarEstiloVentana(this);
    TBarRep1->setConsultaHabilitada(false);
    // The report view starts with this value; a run can replace it with the view that the built
    // report returns.
    estado_.VistaReporte = QStringLiteral("Vt_pedidosreposicion");
    CargarUnidades(estado_);
    estado_.UnidadesCargadas();
    MostrarEstado();
    RestaurarVentana();
    templates::CargarPlantillas(objectName(), this);
}

void frmRp_Orvessa::AccionBarra(const QString& clave)
{
    const QString k = clave.toUpper();
    auto& destino = DestinoReporte::instancia();
    if (k == QLatin1String("PANTALLA")) {
        // The shared destination is set before the run, since EjecutarReporte reads it from the
        // same instance; any other key text does nothing.
        destino.Destino = destino.ValorPantalla;
        ArmarReporte();
    } else if (k == QLatin1String("IMPRESORA")) {
        destino.Destino = destino.ValorImpresora;
        ArmarReporte();
    } else if (k == QLatin1String("CERRAR")) {
        // Closing goes through closeEvent, which saves the window's size and position.
        close();
    } else if (k == QLatin1String("CONSULTAR")) {
        ConsultarCampo();
    }
}

bool frmRp_Orvessa::ArmarReporte()
{
    // Without an engine the operator gets a message and nothing runs.
    if (!motor_) {
        operador().mensaje(QStringLiteral("No hay un motor de reportes disponible."), vbCritical, kAviso);
        return false;
    }
    CursorEspera espera;
    // A failure of the run is shown to the operator; the window stays open with its values.
    try {
        const ReporteArmado armado = ArmarReporteDatos(estado_, lectorCfg_);
        // The view that the built report used is kept in the state.
        estado_.VistaReporte = armado.VistaReporte;
        const bool corrido = EjecutarReporte(armado, *motor_, EntornoCorrida::deSesion(), DestinoReporte::instancia());
        // After the message of a failed range check, the operator lands on the field to correct.
        if (const int i = estado_.IndiceControl(armado.CampoConError); !armado.FiltroValido() && i >= 0) {
            txtfields[i]->setFocus(Qt::OtherFocusReason);
            txtfields[i]->selectAll();
        }
        return corrido;
    } catch (const std::exception& e) {
        operador().mensaje(QStringLiteral("No se pudo armar el reporte: ") + QString::fromUtf8(e.what()), vbCritical,
                           kAviso);
    }
    return false;
}

void frmRp_Orvessa::closeEvent(QCloseEvent* evento)
{
    // The size and position are saved before the close is accepted.
    GuardarVentana();
    evento->accept();
}

}  // namespace rp::report
