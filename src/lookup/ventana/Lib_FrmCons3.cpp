// The list lookup window: rows of a query with one search box per column, on Qt Widgets.
#include "lookup/ventana/Lib_FrmCons3.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace rp::lookup::ventana {

namespace {

// Twips of the original screens: 15 to a pixel.
constexpr double kTwipsPorPixel = 15.0;

// Unpacks a 0x00BBGGRR number: the low byte is red, the next green, the third blue; for example
// 0x0000FF gives pure red (255, 0, 0).
QColor colorDe(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

const QString kAyudaCaja = QStringLiteral("F5 realiza nueva busqueda");

}  // namespace

// The rows of the state as a table; column 0 carries the check box.
class ModeloLista : public QAbstractTableModel {
public:
    // The model keeps a reference to the window's ListaConsulta and copies no rows, so every
    // change to the state's rows or columns must be followed by reiniciar, cambioFila or
    // cambioTodas for the view to see it.
    ModeloLista(ListaConsulta& estado, QObject* parent) : QAbstractTableModel(parent), e_(estado) {
        negrita_.setBold(true);
        negrita_.setPointSize(10);
    }

    int rowCount(const QModelIndex& padre = {}) const override {
        return padre.isValid() ? 0 : static_cast<int>(e_.filas.size());
    }
    int columnCount(const QModelIndex& padre = {}) const override {
        return padre.isValid() ? 0 : static_cast<int>(e_.columnas.size());
    }

    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid()) return {};
        const auto& f = e_.filas[static_cast<size_t>(i.row())];
        switch (rol) {
            case Qt::DisplayRole:
                // QStringList::value returns an empty string past the end, so a row with fewer
                // cells than columns shows blanks instead of failing.
                return f.celdas.value(i.column());
            case Qt::CheckStateRole:
                if (i.column() == 0 && e_.p.CheckBoxes) return f.marcada ? Qt::Checked : Qt::Unchecked;
                return {};
            case Qt::ForegroundRole:
                if (const auto c = ListaConsulta::ColorRgb(f.color)) return colorDe(*c);
                return {};
            case Qt::FontRole:
                // Every cell, whatever its column, is drawn in the bold 10-point font set in the
                // constructor.
                return negrita_;
            default:
                return {};
        }
    }

    // Only the check of column 0 can be written; it goes straight into the state's row, so the
    // state sees the operator's clicks without any copying back.
    bool setData(const QModelIndex& i, const QVariant& valor, int rol) override {
        if (!i.isValid() || rol != Qt::CheckStateRole || i.column() != 0) return false;
        e_.filas[static_cast<size_t>(i.row())].marcada = valor.toInt() == Qt::Checked;
        emit dataChanged(i, i, {Qt::CheckStateRole});
        return true;
    }

    // No ItemIsEditable flag, so cells stay read-only; column 0 becomes checkable only when
    // CheckBoxes is on.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() == 0 && e_.p.CheckBoxes) f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override {
        if (o == Qt::Horizontal && rol == Qt::DisplayRole && seccion < static_cast<int>(e_.columnas.size()))
            return e_.columnas[static_cast<size_t>(seccion)].titulo;
        return QAbstractTableModel::headerData(seccion, o, rol);
    }

    // An empty reset tells the view to re-read counts, headers and cells after the state replaced
    // its rows or columns; it also clears the selection.
    void reiniciar() {
        beginResetModel();
        endResetModel();
    }
    void cambioFila(int fila) { emit dataChanged(index(fila, 0), index(fila, columnCount() - 1)); }
    // Checks changed: rows keep their place, so the selection stays.
    void cambioTodas() {
        // A dataChanged over the whole table, not a reset, so the selected row survives a change
        // of checks; with no rows there is nothing to signal.
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    ListaConsulta& e_;
    QFont negrita_;
};

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setModal(true);

    titulo_ = new QLabel(QStringLiteral("CONSULTA"), this);
    titulo_->setObjectName(QStringLiteral("Label1"));
    nuevo_ = new QPushButton(QStringLiteral("N&uevo"), this);
    nuevo_->setObjectName(QStringLiteral("CmdNuevo"));
    // No button may become the default, so Enter never presses one; Enter reaches the list and box
    // filters, which accept.
    nuevo_->setAutoDefault(false);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(titulo_, 1);
    arriba->addWidget(nuevo_);

    panelCajas_ = new QWidget(this);
    panelCajas_->setObjectName(QStringLiteral("picFields"));

    modelo_ = new ModeloLista(estado_, this);
    lista_ = new QTableView(this);
    lista_->setObjectName(QStringLiteral("ListView1"));
    lista_->setModel(modelo_);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setTabKeyNavigation(false);
    lista_->verticalHeader()->hide();
    lista_->verticalHeader()->setDefaultSectionSize(QFontMetrics(modelo_->data(QModelIndex(), Qt::FontRole).value<QFont>()).height() + 6);
    lista_->setWordWrap(false);
    lista_->horizontalHeader()->setSectionsClickable(true);
    lista_->horizontalHeader()->setHighlightSections(false);
    // Keys typed in the list go through eventFilter to teclaLista before the table sees them.
    lista_->installEventFilter(this);
    {
        QFont f = lista_->font();
        f.setBold(true);
        f.setPointSize(10);
        lista_->setFont(f);
        // Row height is the line height of the bold 10-point font plus 6 pixels, so rows fit the
        // model's font.
        lista_->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
    }

    aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar_->setObjectName(QStringLiteral("CmdAceptar"));
    cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("CmdCancelar"));
    nueva_ = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    nueva_->setObjectName(QStringLiteral("CmdNueva"));
    marcar_ = new QPushButton(QStringLiteral("&Marcar"), this);
    marcar_->setObjectName(QStringLiteral("CmdTodos"));
    for (auto* b : {aceptar_, cancelar_, nueva_, marcar_}) b->setAutoDefault(false);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(aceptar_);
    abajo->addStretch(1);
    abajo->addWidget(marcar_);
    abajo->addWidget(cancelar_);
    abajo->addStretch(1);
    abajo->addWidget(nueva_);

    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(panelCajas_);
    todo->addWidget(lista_, 1);
    todo->addLayout(abajo);

    connect(aceptar_, &QPushButton::clicked, this, &Lib_FrmCons3::aceptar);
    connect(cancelar_, &QPushButton::clicked, this, &Lib_FrmCons3::cancelar);
    // Nueva Busqueda resets the state's search, rebuilds the columns and boxes, and puts the
    // cursor in the first box.
    connect(nueva_, &QPushButton::clicked, this, [this] {
        estado_.NuevaBusqueda();
        refrescar();
        if (caja(0)) caja(0)->setFocus();
    });
    connect(marcar_, &QPushButton::clicked, this, [this] {
        estado_.Marcar();
        modelo_->cambioTodas();
    });
    connect(nuevo_, &QPushButton::clicked, this, [this] { estado_.Nuevo(); });
    connect(lista_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) aceptar();
    });
    // Sorting moves rows, so the selected row's cells are copied first and then looked up again;
    // with duplicate rows the first identical one is chosen. The pointer only records whether a
    // row was selected and is not read after the sort.
    connect(lista_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int columna) {
        const int fila = filaSeleccionada();
        const FilaLista* antes = fila >= 0 ? &estado_.filas[static_cast<size_t>(fila)] : nullptr;
        const QStringList celdas = antes ? antes->celdas : QStringList();
        estado_.OrdenarPorEncabezado(columna);
        modelo_->reiniciar();
        // The chosen row stays chosen wherever it moved.
        for (size_t i = 0; antes && i < estado_.filas.size(); ++i)
            if (estado_.filas[i].celdas == celdas) {
                seleccionarFila(static_cast<int>(i));
                break;
            }
    });
    // The boxes follow their columns when a column is resized or the table scrolls sideways.
    connect(lista_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { ubicarCajas(); });
    connect(lista_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { ubicarCajas(); });

    resize(640, 480);
}

Lib_FrmCons3::~Lib_FrmCons3() {
    // The view and its model read this window's state and properties, which go before QDialog
    // deletes its children: they go first.
    delete lista_;
    delete modelo_;
}

QLineEdit* Lib_FrmCons3::caja(int i) const {
    return i >= 0 && i < static_cast<int>(cajas_.size()) ? cajas_[static_cast<size_t>(i)] : nullptr;
}

// The view allows a single selection, so the first selected row is the only one.
int Lib_FrmCons3::filaSeleccionada() const {
    const auto filas = lista_->selectionModel()->selectedRows();
    return filas.isEmpty() ? -1 : filas.front().row();
}

// cargada_ is set first so that MostrarModal does not run the query again; the wait cursor covers
// the load.
void Lib_FrmCons3::Cargar() {
    cargada_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    estado_.Cargar();
    QApplication::restoreOverrideCursor();
    refrescar();
}

void Lib_FrmCons3::DesmarcarTodas() {
    estado_.DesmarcarTodas();
    modelo_->cambioTodas();
}

void Lib_FrmCons3::PrepararSelector(const QString& titulo, const std::vector<OpcionSelector>& opciones,
                                    bool conChecks) {
    // Marked as loaded so that MostrarModal shows the options and runs no query.
    cargada_ = true;
    estado_.PrepararSelector(titulo, opciones, conChecks);
    setWindowTitle(titulo);
    nueva_->hide();
    nuevo_->hide();
    refrescar();
    // As wide as the longest text (120 twips a letter), at most the screen.
    int largo = static_cast<int>(titulo.size());
    for (const auto& o : opciones) largo = std::max(largo, static_cast<int>(o.texto.size()));
    const QRect pantalla = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    const int ancho = std::min(static_cast<int>(largo * 120 / kTwipsPorPixel) + 40, pantalla.width());
    resize(std::max(ancho, 320), height());
    lista_->horizontalHeader()->setStretchLastSection(true);
}

void Lib_FrmCons3::MostrarModal() {
    if (!cargada_) Cargar();
    // Setting the text fires the box's textChanged, so the initial filter runs the type-ahead
    // search and selects the matching row before the window shows.
    if (!estado_.modoSelector && !FiltroInicial.trimmed().isEmpty() && caja(0)) caja(0)->setText(FiltroInicial);
    if (filaSeleccionada() < 0 && !estado_.filas.empty()) seleccionarFila(0);
    if (caja(0)) caja(0)->setFocus();
    // exec blocks until aceptar, cancelar or reject ends the dialog.
    exec();
}

void Lib_FrmCons3::refrescar() {
    modelo_->reiniciar();
    marcar_->setVisible(CheckBoxes);
    crearCajas();
    // Letters "X" of the window's font; never narrower than the header.
    const QFontMetrics m(font());
    const QFontMetrics cabecera(lista_->horizontalHeader()->font());
    int total = 0;
    for (size_t i = 0; i < estado_.columnas.size(); ++i) {
        const auto& c = estado_.columnas[i];
        // A column with a twips width takes twips / 15 pixels (1500 twips give 100); otherwise the
        // wider of its character count in letters "X" (at least one) and its header title plus 24
        // pixels.
        const int ancho =
            c.twips > 0 ? static_cast<int>(c.twips / kTwipsPorPixel)
                        : std::max(m.horizontalAdvance(QString(std::max(c.caracteres, 1), QLatin1Char('X'))),
                                   cabecera.horizontalAdvance(c.titulo) + 24);
        lista_->setColumnWidth(static_cast<int>(i), ancho);
        total += ancho;
    }
    // The window fits its columns, within the screen.
    if (!estado_.modoSelector) {
        const QRect pantalla = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
        const int deseado = total + 60;
        resize(std::clamp(deseado, 480, pantalla.width() - 32), std::min(std::max(height(), 480), pantalla.height() - 40));
    }
    ubicarCajas();
}

// Boxes are only ever added, never deleted: a reload with fewer columns hides the extra ones.
// There is always at least one box, even with no columns, which keeps front() and cajas_[n - 1]
// valid.
void Lib_FrmCons3::crearCajas() {
    const size_t n = std::max<size_t>(estado_.columnas.size(), 1);
    while (cajas_.size() < n) {
        const int indice = static_cast<int>(cajas_.size());
        auto* c = new QLineEdit(panelCajas_);
        c->setObjectName(QStringLiteral("CmbSearch%1").arg(indice));
        c->setToolTip(kAyudaCaja);
        c->installEventFilter(this);
        // Busqueda returns a 1-based row, and 0 or less when nothing matches; the match is
        // selected as fila - 1.
        connect(c, &QLineEdit::textChanged, this, [this, indice](const QString& texto) {
            const int fila = estado_.Busqueda(indice, texto);
            if (fila > 0) seleccionarFila(fila - 1);
        });
        cajas_.push_back(c);
    }
    for (size_t i = 0; i < cajas_.size(); ++i) cajas_[i]->setVisible(i < n);
    panelCajas_->setFixedHeight(cajas_.front()->sizeHint().height());
    // Tab goes from box to box in column order, then to the list.
    for (size_t i = 1; i < n; ++i) setTabOrder(cajas_[i - 1], cajas_[i]);
    setTabOrder(cajas_[n - 1], lista_);
}

// Each visible box sits over its column, at the header's position in the viewport shifted by the
// table frame, 3 pixels narrower than the column and never under 10; a box without a column spans
// the whole panel.
void Lib_FrmCons3::ubicarCajas() {
    const auto* cabecera = lista_->horizontalHeader();
    const int desplazamiento = lista_->frameWidth();
    for (size_t i = 0; i < cajas_.size(); ++i) {
        auto* c = cajas_[i];
        // Hidden boxes left over from a wider earlier load are skipped.
        if (!c->isVisibleTo(this)) continue;
        const int columna = static_cast<int>(i);
        if (columna >= static_cast<int>(estado_.columnas.size())) {
            c->setGeometry(0, 0, panelCajas_->width(), c->sizeHint().height());
            continue;
        }
        c->setGeometry(cabecera->sectionViewportPosition(columna) + desplazamiento, 0,
                       std::max(cabecera->sectionSize(columna) - 3, 10), c->sizeHint().height());
    }
}

// Out-of-range rows, -1 included, are ignored; ClearAndSelect with Rows replaces the selection and
// makes the row current, then the view scrolls to it.
void Lib_FrmCons3::seleccionarFila(int fila) {
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    const QModelIndex i = modelo_->index(fila, 0);
    lista_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lista_->scrollTo(i);
}

// The state takes its results from the selected row, or -1 when none is selected, before the
// dialog ends the exec loop.
void Lib_FrmCons3::aceptar() {
    estado_.Aceptar(filaSeleccionada());
    hide();
    done(QDialog::Accepted);
}

void Lib_FrmCons3::cancelar() {
    // done does not go through reject, so the state's Cancelar runs only once on this path.
    estado_.Cancelar();
    hide();
    done(QDialog::Rejected);
}

void Lib_FrmCons3::reject() {
    // Esc and the window's close box cancel.
    estado_.Cancelar();
    QDialog::reject();
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    ubicarCajas();
}

// Edits the box of the last column whose box had the focus and gives that box the focus, so the
// keys that follow go to it directly. Backspace drops one character; on an empty box it leaves it
// unchanged.
void Lib_FrmCons3::escribirEnCaja(const QString& texto, bool borrar) {
    auto* c = caja(estado_.ColumnaActual);
    if (!c) return;
    c->setFocus();
    QString t = c->text();
    if (borrar)
        t.chop(1);
    else
        t += texto;
    c->setText(t);  // the box's change runs the type-ahead
}

// Returns true when the key was used, which keeps it from the table. Insert and Delete work only
// when UsaCantidades is on and otherwise reach the table.
bool Lib_FrmCons3::teclaLista(QKeyEvent* e) {
    const int fila = filaSeleccionada();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            aceptar();
            return true;
        case Qt::Key_Insert:
            if (!UsaCantidades) return false;
            if (shift)
                estado_.PedirCantidad(fila);
            else
                estado_.SumarCantidad(fila);
            // Repaints the row whose quantity changed.
            modelo_->cambioFila(fila);
            return true;
        case Qt::Key_Delete:
            if (!UsaCantidades) return false;
            estado_.RestarCantidad(fila);
            modelo_->cambioFila(fila);
            return true;
        case Qt::Key_Space:
            // With check boxes, Space toggles the selected row's check; without them it types a
            // space into the search box.
            if (CheckBoxes) {
                if (fila >= 0) {
                    auto& f = estado_.filas[static_cast<size_t>(fila)];
                    f.marcada = !f.marcada;
                    modelo_->cambioFila(fila);
                }
                return true;
            }
            escribirEnCaja(QStringLiteral(" "), false);
            return true;
        case Qt::Key_Backspace:
            escribirEnCaja({}, true);
            return true;
        default:
            break;
    }
    // Typing in the list goes on in the current search box.
    const QString t = e->text();
    // Only a single printable character without Ctrl or Alt is taken as typing, so shortcuts and
    // navigation keys still reach the table.
    if (t.size() == 1 && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        escribirEnCaja(t, false);
        return true;
    }
    return false;
}

bool Lib_FrmCons3::teclaCaja(int indice, QKeyEvent* e) {
    switch (e->key()) {
        // The box is cleared before the search, and its textChanged runs the type-ahead with empty
        // text. BuscarF5 gets the typed text, then the columns, boxes and widths are rebuilt and
        // the first row is selected.
        case Qt::Key_F5: {
            auto* c = caja(indice);
            const QString texto = c->text();
            c->clear();
            estado_.BuscarF5(indice, texto);
            refrescar();
            if (!estado_.filas.empty()) seleccionarFila(0);
            c->setFocus();
            return true;
        }
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp: {
            // The key is sent again to the table without modifiers, so arrows and page keys move
            // the list's selection while the box keeps typing.
            lista_->setFocus();
            QKeyEvent copia(QEvent::KeyPress, e->key(), Qt::NoModifier);
            QApplication::sendEvent(lista_, &copia);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            aceptar();
            return true;
        default:
            return false;
    }
}

// Handles F12 when the dialog itself has the key; Esc and other keys go to QDialog, where Esc ends
// in reject.
void Lib_FrmCons3::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F12) {
        faltante();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Lib_FrmCons3::faltante() {
    // Only article lists record shortages; the key is taken either way.
    if (estado_.EsArticulos) estado_.InformarFaltante(filaSeleccionada());
}

// Installed on the table and on every box. Keys are routed to teclaLista or teclaCaja by their
// source. Focus entering a box makes it the current column for the type-ahead and colours it;
// leaving it restores white.
bool Lib_FrmCons3::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(evento);
        // F12 belongs to the window whichever control has the focus.
        if (e->key() == Qt::Key_F12) {
            faltante();
            return true;
        }
        if (objeto == lista_) return teclaLista(e);
        for (size_t i = 0; i < cajas_.size(); ++i)
            if (objeto == cajas_[i]) return teclaCaja(static_cast<int>(i), e);
    } else if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < cajas_.size(); ++i)
            if (objeto == cajas_[i]) {
                const bool entra = evento->type() == QEvent::FocusIn;
                if (entra) estado_.ColumnaActual = static_cast<int>(i);
                cajas_[i]->setStyleSheet(entra ? QStringLiteral("QLineEdit { background: #00FFFF; }")
                                               : QStringLiteral("QLineEdit { background: #FFFFFF; }"));
            }
    }
    // Events this filter does not take, such as unused keys, go on to their control.
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace rp::lookup::ventana
