// The report toolbar: screen, printer, lookup and close, on buttons and on keys.
#pragma once

#include <QHash>
#include <QToolBar>

class QAction;

namespace rp::report {

class TBarRep : public QToolBar {
    Q_OBJECT
    Q_PROPERTY(bool ConsultaHabilitada READ ConsultaHabilitada WRITE setConsultaHabilitada)
    Q_PROPERTY(double StyleBar READ StyleBar WRITE setStyleBar)

public:
    explicit TBarRep(QWidget* parent = nullptr);

    // The lookup action is offered only while this is true.
    bool ConsultaHabilitada() const;
    void setConsultaHabilitada(bool habilitada);

    // 0: raised buttons; any other value: flat buttons (the suite's default, 1).
    double StyleBar() const { return estilo_; }
    void setStyleBar(double estilo);

    // A key pressed anywhere on the window. When it is one of the toolbar's keys (and its action
    // is enabled) the action is raised and true comes back, so the key goes no further.
    bool ProcesarTecla(int tecla);
    // The key is one of the toolbar's.
    bool EsTecla(int tecla) const { return teclas_.contains(tecla); }

    // The action of a key text ("PANTALLA", "IMPRESORA", "CONSULTAR", "CERRAR"), or null.
    QAction* Accion(const QString& clave) const;

signals:
    // The action key text in upper case.
    void AccionBarra(const QString& clave);

private:
    QAction* agregar(const QString& clave, const QString& texto, const QString& ayuda, int tecla, const QIcon& icono);

    QHash<int, QAction*> teclas_;
    QHash<QString, QAction*> acciones_;
    double estilo_ = 1;
};

}  // namespace rp::report
