// The tree lookup window: a hierarchy of codes under one root, with type-ahead and F5, on Qt Widgets.
#pragma once

#include "lookup/ArbolConsulta.h"
#include "lookup/VentanaConsulta.h"

#include <QDialog>
#include <QModelIndex>

class QLineEdit;
class QTreeView;

namespace rp::lookup::ventana {

class ModeloArbol;

class Lib_FrmCons3Tree : public QDialog, public VentanaArbol {
    Q_OBJECT
public:
    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    // Loads (first display) without showing; MostrarModal loads when this was not called.
    void Cargar();
    void MostrarModal() override;

    ArbolConsulta& estado() { return estado_; }
    QTreeView* arbol() const { return arbol_; }
    QLineEdit* caja() const { return caja_; }
    // The view's index of node i of the state.
    QModelIndex indice(int nodo) const;
    // The selected node's index, -1 when none.
    int nodoSeleccionado() const;

    void aceptar();
    void cancelar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void mostrarArbol();  // the view shows the state's nodes again
    void seleccionarNodo(int nodo);

    ArbolConsulta estado_{*this};
    bool cargada_ = false;
    ModeloArbol* modelo_ = nullptr;
    QTreeView* arbol_ = nullptr;
    QLineEdit* caja_ = nullptr;
};

}  // namespace rp::lookup::ventana
