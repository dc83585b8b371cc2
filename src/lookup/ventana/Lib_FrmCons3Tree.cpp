// The tree lookup window: a hierarchy of codes under one root, with type-ahead and F5, on Qt Widgets.
#include "lookup/ventana/Lib_FrmCons3Tree.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rp::lookup::ventana {

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setModal(true);

    caja_ = new QLineEdit(this);
    caja_->setObjectName(QStringLiteral("CmbSearch0"));
    caja_->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    caja_->installEventFilter(this);

    arbol_ = new QTreeWidget(this);
    arbol_->setObjectName(QStringLiteral("TreeV"));
    arbol_->setHeaderHidden(true);
    arbol_->setColumnCount(1);
    arbol_->setRootIsDecorated(true);
    arbol_->setUniformRowHeights(true);
    arbol_->header()->setStretchLastSection(true);
    arbol_->installEventFilter(this);

    auto* botonAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    botonAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("CmdCancelar"));
    auto* nueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), this);
    nueva->setObjectName(QStringLiteral("CmdNueva"));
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
        estado_.NuevaBusqueda();
        mostrarArbol();
    });
    connect(arbol_, &QTreeWidget::itemDoubleClicked, this, [this] { aceptar(); });
    connect(caja_, &QLineEdit::textChanged, this, [this](const QString& texto) {
        const int n = estado_.BuscarNodo(texto);
        if (n >= 0) seleccionarNodo(n);
    });
    connect(arbol_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        if (llenando_) return;
        const int nodo = it->data(0, Qt::UserRole).toInt();
        const bool marcado = it->checkState(0) == Qt::Checked;
        if (estado_.nodos[static_cast<size_t>(nodo)].marcado == marcado) return;
        estado_.Marcar(nodo, marcado);
        // The widget follows the state for the whole subtree the check reached.
        llenando_ = true;
        std::vector<QTreeWidgetItem*> pila{it};
        while (!pila.empty()) {
            auto* actual = pila.back();
            pila.pop_back();
            const int i = actual->data(0, Qt::UserRole).toInt();
            actual->setCheckState(0, estado_.nodos[static_cast<size_t>(i)].marcado ? Qt::Checked : Qt::Unchecked);
            for (int h = 0; h < actual->childCount(); ++h) pila.push_back(actual->child(h));
        }
        llenando_ = false;
    });
    resize(560, 520);
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

QTreeWidgetItem* Lib_FrmCons3Tree::item(int nodo) const {
    return nodo >= 0 && nodo < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(nodo)] : nullptr;
}

int Lib_FrmCons3Tree::nodoSeleccionado() const {
    auto* it = arbol_->currentItem();
    if (!it || !it->isSelected()) return -1;
    return it->data(0, Qt::UserRole).toInt();
}

void Lib_FrmCons3Tree::Cargar() {
    cargada_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    estado_.Cargar();
    QApplication::restoreOverrideCursor();
    mostrarArbol();
}

void Lib_FrmCons3Tree::mostrarArbol() {
    llenando_ = true;
    arbol_->setUpdatesEnabled(false);
    arbol_->clear();
    items_.clear();
    const auto& nodos = estado_.nodos;
    items_.reserve(nodos.size());
    for (size_t i = 0; i < nodos.size(); ++i) {
        auto* it = new QTreeWidgetItem(QStringList(nodos[i].texto));
        it->setData(0, Qt::UserRole, static_cast<int>(i));
        if (CheckBoxes) it->setCheckState(0, nodos[i].marcado ? Qt::Checked : Qt::Unchecked);
        items_.push_back(it);
    }
    // Children join their parent in one call per parent, in the order they were added.
    for (size_t i = 0; i < nodos.size(); ++i) {
        if (nodos[i].hijos.empty()) continue;
        QList<QTreeWidgetItem*> hijos;
        hijos.reserve(static_cast<qsizetype>(nodos[i].hijos.size()));
        for (int h : nodos[i].hijos) hijos << items_[static_cast<size_t>(h)];
        items_[i]->addChildren(hijos);
    }
    if (!items_.empty()) {
        arbol_->addTopLevelItem(items_.front());
        items_.front()->setExpanded(true);
    }
    arbol_->setUpdatesEnabled(true);
    llenando_ = false;
}

void Lib_FrmCons3Tree::seleccionarNodo(int nodo) {
    auto* it = item(nodo);
    if (!it) return;
    for (auto* padre = it->parent(); padre; padre = padre->parent()) padre->setExpanded(true);
    arbol_->setCurrentItem(it);
    it->setSelected(true);
    arbol_->scrollToItem(it);
}

void Lib_FrmCons3Tree::MostrarModal() {
    if (!cargada_) Cargar();
    caja_->setFocus();
    exec();
}

void Lib_FrmCons3Tree::aceptar() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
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
    estado_.Cancelar();
    QDialog::reject();
}

bool Lib_FrmCons3Tree::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto* e = static_cast<QKeyEvent*>(evento);
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (objeto == caja_) {
        switch (e->key()) {
            case Qt::Key_F5: {
                const QString texto = caja_->text();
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
                return false;
        }
    }
    if (objeto == arbol_ && enter) {
        aceptar();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

}  // namespace rp::lookup::ventana
