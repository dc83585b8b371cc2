// The list lookup window: rows of a query with one search box per column, on Qt Widgets.
#pragma once

#include "lookup/ListaConsulta.h"
#include "lookup/VentanaConsulta.h"

#include <QDialog>
#include <vector>

class QKeyEvent;
class QLabel;
class QResizeEvent;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace rp::lookup::ventana {

class ModeloLista;

class Lib_FrmCons3 : public QDialog, public VentanaLista {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    void Cargar() override;
    void DesmarcarTodas() override;
    void PrepararSelector(const QString& titulo, const std::vector<OpcionSelector>& opciones, bool conChecks) override;
    void MostrarModal() override;

    ListaConsulta& estado() { return estado_; }
    QTableView* lista() const { return lista_; }
    // Search box i (0-based), nullptr when the list has fewer columns.
    QLineEdit* caja(int i) const;
    // The selected row in list order, -1 when none.
    int filaSeleccionada() const;

    // Accept and cancel as the buttons do.
    void aceptar();
    void cancelar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void faltante();                  // F12
    void refrescar();                 // after a load: columns, boxes, widths, window width
    void crearCajas();
    void ubicarCajas();
    void seleccionarFila(int fila);   // 0-based
    void escribirEnCaja(const QString& texto, bool borrar);
    bool teclaLista(class QKeyEvent* e);
    bool teclaCaja(int caja, class QKeyEvent* e);

    ListaConsulta estado_{*this};
    bool cargada_ = false;
    ModeloLista* modelo_ = nullptr;
    QTableView* lista_ = nullptr;
    QWidget* panelCajas_ = nullptr;
    std::vector<QLineEdit*> cajas_;
    QLabel* titulo_ = nullptr;
    QPushButton* aceptar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* nueva_ = nullptr;
    QPushButton* nuevo_ = nullptr;
    QPushButton* marcar_ = nullptr;
};

}  // namespace rp::lookup::ventana
