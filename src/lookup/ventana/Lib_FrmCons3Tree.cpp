// The tree lookup window: a hierarchy of codes under one root, with type-ahead and F5, on Qt Widgets.
#include "lookup/ventana/Lib_FrmCons3Tree.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace rp::lookup::ventana {

// The state's nodes as a tree model: an index carries its node's number, so the view asks only for
// the nodes it shows and a tree of any size opens at once.
class ModeloArbol : public QAbstractItemModel {
public:
    // Keeps references to the window's state and to the check-box flag, not copies. The model
    // therefore reads the flag's current value on every call. Both referents must outlive the
    // model.
    ModeloArbol(ArbolConsulta& estado, const bool& checks, QObject* parent)
        : QAbstractItemModel(parent), e_(estado), checks_(checks) {}

    // The index's row is the node's posicion among its siblings, except for a node without a
    // parent, which is row 0 at the top. The internal id holds the node number. A number out of
    // range gives an invalid index, so the root's parent (padre -1) comes back invalid, as Qt
    // needs for top-level rows. Example: node 7 with padre 2 and posicion 3 becomes createIndex(3,
    // 0, 7).
    QModelIndex indice(int nodo) const {
        if (nodo < 0 || nodo >= static_cast<int>(e_.nodos.size())) return {};
        const auto& n = e_.nodos[static_cast<size_t>(nodo)];
        return createIndex(n.padre < 0 ? 0 : n.posicion, 0, static_cast<quintptr>(nodo));
    }
    // An invalid index maps to -1, the same value nodoSeleccionado reports for no selection.
    static int nodoDe(const QModelIndex& i) { return i.isValid() ? static_cast<int>(i.internalId()) : -1; }

    // The top level holds a single row, node 0. Below that, row fila of a node is the node number
    // stored at hijos[fila].
    QModelIndex index(int fila, int columna, const QModelIndex& padre = {}) const override {
        if (columna != 0 || fila < 0) return {};
        if (!padre.isValid()) return fila == 0 && !e_.nodos.empty() ? createIndex(0, 0, quintptr(0)) : QModelIndex();
        const auto& hijos = e_.nodos[static_cast<size_t>(nodoDe(padre))].hijos;
        if (fila >= static_cast<int>(hijos.size())) return {};
        return createIndex(fila, 0, static_cast<quintptr>(hijos[static_cast<size_t>(fila)]));
    }
    // Goes through the node's padre and indice, so a row's parent is rebuilt from the state rather
    // than stored in the index.
    QModelIndex parent(const QModelIndex& i) const override {
        if (!i.isValid()) return {};
        return indice(e_.nodos[static_cast<size_t>(nodoDe(i))].padre);
    }
    // The top level has one row whenever any node exists; any other row has as many rows as its
    // node has children.
    int rowCount(const QModelIndex& padre = {}) const override {
        if (!padre.isValid()) return e_.nodos.empty() ? 0 : 1;
        return static_cast<int>(e_.nodos[static_cast<size_t>(nodoDe(padre))].hijos.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    // Built on rowCount, so only nodes that have children show an expand arrow.
    bool hasChildren(const QModelIndex& padre = {}) const override { return rowCount(padre) > 0; }

    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid()) return {};
        const auto& n = e_.nodos[static_cast<size_t>(nodoDe(i))];
        if (rol == Qt::DisplayRole) return n.texto;
        // Check states are reported only while the flag is on. With it off, the view draws no
        // boxes.
        if (rol == Qt::CheckStateRole && checks_) return n.marcado ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    bool setData(const QModelIndex& i, const QVariant& valor, int rol) override {
        if (!i.isValid() || rol != Qt::CheckStateRole || !checks_) return false;
        // Qt::Checked marks the node and any other value unmarks it. Marcar also changes the nodes
        // below, which is why the window repaints the whole viewport.
        e_.Marcar(nodoDe(i), valor.toInt() == Qt::Checked);
        // The nodes below changed too; the window repaints the rows shown.
        emit dataChanged(i, i, {Qt::CheckStateRole});
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        if (!i.isValid()) return Qt::NoItemFlags;
        // No editable flag is set, and the checkable flag follows the same flag that data and
        // setData obey.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (checks_) f |= Qt::ItemIsUserCheckable;
        return f;
    }
    // An empty reset tells the view that every index it holds is stale after the state's node list
    // changed. Expansion and selection are lost, which is why mostrarArbol expands the root again.
    void reiniciar() {
        beginResetModel();
        endResetModel();
    }

private:
    ArbolConsulta& e_;
    const bool& checks_;
};

// Builds the search box, the tree and three buttons. Both the box and the tree send their key
// presses through eventFilter, which handles F5, the arrow and page keys, and Enter.
Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setModal(true);

    caja_ = new QLineEdit(this);
    caja_->setObjectName(QStringLiteral("CmbSearch0"));
    caja_->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    caja_->installEventFilter(this);

    // The model is created in the body, after estado_ is built, and reads estado_ and CheckBoxes
    // by reference.
    modelo_ = new ModeloArbol(estado_, CheckBoxes, this);
    arbol_ = new QTreeView(this);
    arbol_->setObjectName(QStringLiteral("TreeV"));
    arbol_->setModel(modelo_);
    arbol_->setHeaderHidden(true);
    arbol_->setRootIsDecorated(true);
    arbol_->setUniformRowHeights(true);
    arbol_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    arbol_->setSelectionMode(QAbstractItemView::SingleSelection);
    arbol_->header()->setStretchLastSection(true);
    arbol_->installEventFilter(this);

    auto* botonAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    botonAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("CmdCancelar"));
    auto* nueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    nueva->setObjectName(QStringLiteral("CmdNueva"));
    // With no auto-default button, no button becomes the dialog's default. Enter is then left to
    // eventFilter rather than clicking a button.
    for (auto* b : {botonAceptar, cancelar, nueva}) b->setAutoDefault(false);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(botonAceptar);
    abajo->addStretch(1);
    abajo->addWidget(cancelar);
    abajo->addStretch(1);
    abajo->addWidget(nueva);

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(caja_);
    todo->addWidget(arbol_, 1);
    todo->addLayout(abajo);

    connect(botonAceptar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::aceptar);
    connect(cancelar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::cancelar);
    connect(nueva, &QPushButton::clicked, this, [this] {
        // The state starts over and the view is rebuilt from the new node list.
        estado_.NuevaBusqueda();
        mostrarArbol();
    });
    connect(arbol_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) aceptar();
    });
    connect(caja_, &QLineEdit::textChanged, this, [this](const QString& texto) {
        // Type-ahead: each change of the text looks up a node. A negative result leaves the
        // current selection as it is.
        const int n = estado_.BuscarNodo(texto);
        if (n >= 0) seleccionarNodo(n);
    });
    // The model signals only the row that was clicked. Repainting the viewport also shows the
    // marks that Marcar changed on the other visible rows.
    connect(modelo_, &QAbstractItemModel::dataChanged, arbol_->viewport(), [this] { arbol_->viewport()->update(); });
    resize(560, 520);
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() {
    // The view and its model read this window's state and properties, which go before QDialog
    // deletes its children: they go first.
    delete arbol_;
    delete modelo_;
}

QModelIndex Lib_FrmCons3Tree::indice(int nodo) const { return modelo_->indice(nodo); }

int Lib_FrmCons3Tree::nodoSeleccionado() const {
    // The view allows single selection, so the list holds at most one index.
    const auto elegidos = arbol_->selectionModel()->selectedIndexes();
    return elegidos.isEmpty() ? -1 : ModeloArbol::nodoDe(elegidos.front());
}

void Lib_FrmCons3Tree::Cargar() {
    // The flag is set first, so MostrarModal never loads a second time. The wait cursor covers
    // only the state's load.
    cargada_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    estado_.Cargar();
    QApplication::restoreOverrideCursor();
    mostrarArbol();
}

void Lib_FrmCons3Tree::mostrarArbol() {
    modelo_->reiniciar();
    // After the reset everything is collapsed, so only the root is opened again.
    arbol_->expand(modelo_->indice(0));  // the root shows its first level
}

void Lib_FrmCons3Tree::seleccionarNodo(int nodo) {
    const QModelIndex i = modelo_->indice(nodo);
    if (!i.isValid()) return;
    // Every ancestor is expanded first so the row is visible. The row is then made current and the
    // only selection, and scrolled into view.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) arbol_->expand(p);
    arbol_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    arbol_->scrollTo(i);
}

void Lib_FrmCons3Tree::MostrarModal() {
    // Loads only if Cargar was not called before. The focus goes to the box so typing starts the
    // search, and exec blocks until done.
    if (!cargada_) Cargar();
    caja_->setFocus();
    exec();
}

void Lib_FrmCons3Tree::aceptar() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Passes the selected node, or -1 when nothing is selected, and the state acts on it under a
    // wait cursor before the dialog closes.
    estado_.Aceptar(nodoSeleccionado());
    QApplication::restoreOverrideCursor();
    hide();
    done(QDialog::Accepted);
}

void Lib_FrmCons3Tree::cancelar() {
    estado_.Cancelar();
    hide();
    done(QDialog::Rejected);
}

void Lib_FrmCons3Tree::reject() {
    // Esc and the window's close box arrive here, so the state hears the cancel just as it does
    // from the Cancel button.
    estado_.Cancelar();
    QDialog::reject();
}

bool Lib_FrmCons3Tree::eventFilter(QObject* objeto, QEvent* evento) {
    // Only key presses are handled; every other event goes on to QDialog.
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto* e = static_cast<QKeyEvent*>(evento);
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (objeto == caja_) {
        switch (e->key()) {
            case Qt::Key_F5: {
                const QString texto = caja_->text();
                // The box is cleared with its signals blocked, so the type-ahead does not run on
                // the empty text. BuscarF5 receives the text as it was before clearing.
                caja_->blockSignals(true);
                caja_->clear();
                caja_->blockSignals(false);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                estado_.BuscarF5(texto);
                QApplication::restoreOverrideCursor();
                mostrarArbol();
                return true;
            }
            case Qt::Key_Down:
            case Qt::Key_Up:
            case Qt::Key_PageDown:
            case Qt::Key_PageUp:
                // The key moves the focus only.
                arbol_->setFocus();
                return true;
            default:
                if (enter) {
                    aceptar();
                    return true;
                }
                // Any other key goes on to the line edit, so ordinary typing still works.
                return false;
        }
    }
    // Enter on the tree accepts the selected node, as a double click does.
    if (objeto == arbol_ && enter) {
        aceptar();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace rp::lookup::ventana
