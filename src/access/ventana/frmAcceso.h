// The connection dialog "Control de Acceso": boxes, platform list, registered connections.
#pragma once

#include "access/Acceso.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace rp::access {

class frmAcceso : public QDialog {
    Q_OBJECT
public:
    // carpeta: the program folder holding BASES.TXT (empty: CarpetaAplicacion()).
    explicit frmAcceso(QWidget* parent = nullptr, const QString& carpeta = {});

    // Fills the boxes with the session's values (after the load, as the session does).
    void cargar(const db::DatosDialogo& d);
    // The boxes' values for the session.
    db::DatosDialogo datos();
    bool Aceptar() const { return estado_.Aceptar; }
    EstadoAcceso& estado() { return estado_; }

    QLineEdit* TxtServidor = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void LlenarLista();
    void MensajeInicial(QLineEdit* caja);
    QString marcaDe(const QLineEdit* caja) const;
    void aEstado();
    void desdeEstado();
    void elegir();

    EstadoAcceso estado_;
    bool llenando_ = false;
};

// Installs the dialog as the session's connection prompt.
void InstalarDialogoAcceso();

}  // namespace rp::access
