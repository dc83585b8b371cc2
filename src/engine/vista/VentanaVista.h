// The report preview window: pages while they are laid out, navigation, zoom, groups, search, print, export.
#pragma once

#include "engine/Ejecucion.h"
#include "engine/Exportar.h"
#include "engine/vista/FilasGuardadas.h"
#include "engine/vista/LienzoPaginas.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QDateTime;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace rp::engine {

class VentanaVista : public QMainWindow {
    Q_OBJECT
public:
    enum class Estado { EnCurso, Terminada, Cancelada, Fallida };

    // Starts advancing the run at once, a slice per turn of the event loop.
    VentanaVista(std::shared_ptr<Ejecucion> ejecucion, const QString& titulo, QWidget* parent = nullptr);
    ~VentanaVista() override;

    Estado estado() const { return estado_; }
    QString error() const { return error_; }  // the run's failure, when it failed
    const std::shared_ptr<Documento>& documento() const { return documento_; }
    LienzoPaginas* lienzo() const { return lienzo_; }
    QTreeWidget* arbolGrupos() const { return arbol_; }
    const std::vector<Marca>& marcas() const { return marcas_; }

    void primeraPagina();
    void paginaAnterior();
    void paginaSiguiente();
    void ultimaPagina();

    // Finds the next (or previous) page text holding texto, ignoring case, and shows it.
    bool buscar(const QString& texto, bool adelante = true);
    // Stops the run; the pages laid out so far stay on screen.
    void cancelar();

    // Sends every page to a printer already chosen. False (with a message) when it fails.
    bool imprimirEn(QPrinter& impresora);
    // PDF of the pages, or CSV/XLSX of the rows, by the file's ending. False (with a message) on failure.
    bool exportarA(const QString& archivo);
    // The name an export is offered under (without ending): the report's title and the moment,
    // with characters that a file name cannot hold replaced by "_".
    static QString nombreExportacion(const QString& titulo, const QDateTime& momento);

signals:
    // The run ended: finished, cancelled or failed.
    void terminada();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void paso();
    void finalizar(Estado estado);
    void actualizarEstado();
    void agregarMarca(const Marca& marca);
    void volcarMarcas();
    void aplicarZoomElegido(int indice);
    void mostrarZoom(double factor);
    void mostrarPagina(int indice);
    void resaltarGrupo(int pagina);
    void imprimirConDialogo();
    void exportarConDialogo();
    void avisar(const QString& texto);
    bool listaParaSalida();
    // Runs a page-by-page output under a progress box the operator can stop; rechazo is shown
    // when the output stops without the operator asking.
    bool porPaginas(const QString& rotulo, const std::function<bool(const ProgresoPaginas&)>& salida, const QString& rechazo);

    std::shared_ptr<Ejecucion> ejecucion_;
    std::shared_ptr<Documento> documento_;
    std::vector<ColumnaExportacion> columnas_;
    std::unique_ptr<FilasGuardadas> filas_;
    QString titulo_;
    Estado estado_ = Estado::EnCurso;
    QString error_;
    qint64 filasLeidas_ = 0;
    QTimer temporizador_;
    QElapsedTimer ultimoRefresco_;
    int paginasMostradas_ = 0;
    std::vector<Marca> marcas_;
    size_t marcasEnArbol_ = 0;
    std::vector<QTreeWidgetItem*> itemsMarca_;  // the tree's item of each mark, owned by the tree
    std::vector<QTreeWidgetItem*> ramas_;  // the last item of each level, parent of the next level

    // Search position: page and text index of the current hit.
    QString buscado_;
    int hitPagina_ = -1;
    int hitTexto_ = -1;

    LienzoPaginas* lienzo_ = nullptr;
    QTreeWidget* arbol_ = nullptr;
    QDockWidget* panelGrupos_ = nullptr;
    QSpinBox* numeroPagina_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QLineEdit* busqueda_ = nullptr;
    QLabel* estadoFilas_ = nullptr;
    QLabel* estadoPaginas_ = nullptr;
    QLabel* estadoFin_ = nullptr;
    QProgressBar* progreso_ = nullptr;
    QPushButton* botonCancelar_ = nullptr;
    QAction* accionImprimir_ = nullptr;
    QAction* accionExportar_ = nullptr;
};

}  // namespace rp::engine
