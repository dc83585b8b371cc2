// Preview window: drives the run from the event loop and offers the usual viewer controls.
#include "engine/vista/VentanaVista.h"

#include "db/Errores.h"
#include "engine/Exportar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>

namespace rp::engine {

namespace {

// paso() calls avanzar repeatedly until this budget runs out, then returns to the event loop.
constexpr int kMsPorTurno = 30;   // keeps the window responsive while the run goes on
// Rows requested from the run per avanzar call.
constexpr int kFilasPorTanda = 256;
// Minimum time between refreshes of pages, tree and status bar while the run goes on.
constexpr int kMsEntreRefrescos = 200;
// Percentages for the zoom box. Indices 0 and 1 are the fit modes, so these start at index 2 with
// the value kept as item data.
const int kZoomes[] = {50, 75, 100, 125, 150, 200, 300, 400};

// Cursor of the wait, restored however the work ends.
struct CursorEspera {
    // Paired with the destructor so an exception or early return still restores the cursor.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

VentanaVista::VentanaVista(std::shared_ptr<Ejecucion> ejecucion, const QString& titulo, QWidget* parent)
    : QMainWindow(parent), ejecucion_(std::move(ejecucion)), documento_(ejecucion_->documento()), titulo_(titulo) {
    setWindowTitle(titulo);
    resize(1000, 760);

    lienzo_ = new LienzoPaginas(this);
    setCentralWidget(lienzo_);

    // ---- Toolbar ----
    QToolBar* barra = addToolBar(tr("Vista previa"));
    barra->setMovable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    accionImprimir_ = barra->addAction(QIcon::fromTheme(QStringLiteral("document-print")), tr("Imprimir"), this,
                                       &VentanaVista::imprimirConDialogo);
    accionImprimir_->setShortcut(QKeySequence::Print);
    accionExportar_ = barra->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")), tr("Exportar"), this,
                                       &VentanaVista::exportarConDialogo);
    accionExportar_->setShortcut(QKeySequence::Save);
    barra->addSeparator();
    barra->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto navegar = [&](QStyle::StandardPixmap icono, const QString& texto, void (VentanaVista::*metodo)()) {
        barra->addAction(style()->standardIcon(icono), texto, this, metodo);
    };
    navegar(QStyle::SP_MediaSkipBackward, tr("Primera página"), &VentanaVista::primeraPagina);
    navegar(QStyle::SP_MediaSeekBackward, tr("Página anterior"), &VentanaVista::paginaAnterior);
    numeroPagina_ = new QSpinBox(barra);
    // The maximum starts at one and actualizarEstado raises it as pages arrive. Without keyboard
    // tracking, valueChanged fires only when editing ends, not on each digit.
    numeroPagina_->setRange(1, 1);
    numeroPagina_->setSuffix(tr(" de ..."));
    numeroPagina_->setKeyboardTracking(false);
    numeroPagina_->setMinimumWidth(110);
    barra->addWidget(numeroPagina_);
    navegar(QStyle::SP_MediaSeekForward, tr("Página siguiente"), &VentanaVista::paginaSiguiente);
    navegar(QStyle::SP_MediaSkipForward, tr("Última página"), &VentanaVista::ultimaPagina);
    barra->addSeparator();
    zoom_ = new QComboBox(barra);
    zoom_->setEditable(true);
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    zoom_->addItem(tr("Ancho de página"));
    zoom_->addItem(tr("Página completa"));
    // The item data holds the whole percentage that aplicarZoomElegido divides by 100.
    for (int z : kZoomes) zoom_->addItem(QStringLiteral("%1 %").arg(z), z);
    zoom_->setMinimumWidth(140);
    barra->addWidget(zoom_);
    barra->addSeparator();
    busqueda_ = new QLineEdit(barra);
    busqueda_->setPlaceholderText(tr("Buscar (Ctrl+F)"));
    busqueda_->setClearButtonEnabled(true);
    busqueda_->setMaximumWidth(220);
    barra->addWidget(busqueda_);
    barra->addAction(style()->standardIcon(QStyle::SP_ArrowUp), tr("Anterior coincidencia"), this, [this] {
        buscar(busqueda_->text(), false);
    });
    barra->addAction(style()->standardIcon(QStyle::SP_ArrowDown), tr("Siguiente coincidencia"), this, [this] {
        buscar(busqueda_->text(), true);
    });

    // ---- Group tree ----
    arbol_ = new QTreeWidget(this);
    arbol_->setColumnCount(2);
    arbol_->setHeaderLabels({tr("Grupo"), tr("Página")});
    arbol_->header()->setStretchLastSection(false);
    arbol_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Sizes fixed up front: measuring thousands of rows on each insert would slow the run down.
    arbol_->setUniformRowHeights(true);
    arbol_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The page column is fixed to the width of a five-digit page label.
    arbol_->header()->resizeSection(1, arbol_->fontMetrics().horizontalAdvance(QStringLiteral("Página 99999")));
    panelGrupos_ = new QDockWidget(tr("Grupos"), this);
    panelGrupos_->setObjectName(QStringLiteral("panelGrupos"));
    panelGrupos_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    panelGrupos_->setWidget(arbol_);
    addDockWidget(Qt::LeftDockWidgetArea, panelGrupos_);
    // Wide enough for an order's number, date and origin; longer names show whole in their tooltip.
    resizeDocks({panelGrupos_}, {arbol_->fontMetrics().averageCharWidth() * 40 + arbol_->header()->sectionSize(1)}, Qt::Horizontal);
    // Reports without groups never fill the tree, so the panel starts hidden.
    panelGrupos_->setVisible(!ejecucion_->layout().grupos.empty());
    connect(arbol_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // UserRole holds the 0-based page stored by volcarMarcas.
        lienzo_->irAPagina(item->data(0, Qt::UserRole).toInt());
    });
    connect(arbol_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        lienzo_->irAPagina(item->data(0, Qt::UserRole).toInt());
    });

    // ---- Status bar ----
    estadoFilas_ = new QLabel(this);
    estadoPaginas_ = new QLabel(this);
    estadoFin_ = new QLabel(this);
    progreso_ = new QProgressBar(this);
    // An indeterminate busy bar.
    progreso_->setRange(0, 0);  // the total is not known until the end
    progreso_->setMaximumWidth(160);
    progreso_->setMaximumHeight(16);
    botonCancelar_ = new QPushButton(tr("Cancelar"), this);
    botonCancelar_->setToolTip(tr("Detiene el informe; las páginas ya preparadas quedan"));
    connect(botonCancelar_, &QPushButton::clicked, this, &VentanaVista::cancelar);
    statusBar()->addPermanentWidget(estadoFilas_);
    statusBar()->addPermanentWidget(estadoPaginas_);
    statusBar()->addPermanentWidget(estadoFin_);
    statusBar()->addPermanentWidget(progreso_);
    statusBar()->addPermanentWidget(botonCancelar_);

    // ---- Keys ----
    auto atajo = [this](const QKeySequence& k, auto funcion) {
        auto* s = new QShortcut(k, this);
        connect(s, &QShortcut::activated, this, funcion);
    };
    atajo(QKeySequence::Find, [this] {
        busqueda_->setFocus();
        busqueda_->selectAll();
    });
    atajo(QKeySequence::FindNext, [this] { buscar(busqueda_->text(), true); });
    atajo(QKeySequence::FindPrevious, [this] { buscar(busqueda_->text(), false); });
    atajo(QKeySequence::ZoomIn, [this] { lienzo_->acercar(); });
    // Adds Ctrl+= as a zoom-in key alongside the platform's ZoomIn sequence.
    atajo(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { lienzo_->acercar(); });
    atajo(QKeySequence::ZoomOut, [this] { lienzo_->alejar(); });
    // Esc leaves the search box first; elsewhere it closes the preview, as Ctrl+W does (closing
    // stops a run that still goes on).
    atajo(QKeySequence(Qt::Key_Escape), [this] {
        if (busqueda_->hasFocus())
            lienzo_->setFocus();
        else
            close();
    });
    atajo(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });

    connect(busqueda_, &QLineEdit::returnPressed, this, [this] {
        // Shift+Enter searches backwards, plain Enter forwards.
        buscar(busqueda_->text(), !(QApplication::keyboardModifiers() & Qt::ShiftModifier));
    });
    connect(zoom_, &QComboBox::activated, this, &VentanaVista::aplicarZoomElegido);
    connect(zoom_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        // Example: "150 %" becomes 150 and then a factor of 1.5. Text that does not parse leaves
        // the zoom alone, and mostrarZoom puts the current value back in the box.
        const double z = zoom_->currentText().remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (ok) lienzo_->setZoom(z / 100);
        mostrarZoom(lienzo_->zoom());
    });
    connect(numeroPagina_, &QSpinBox::valueChanged, this, [this](int n) {
        // mostrarPagina blocks signals while it sets the box, so this runs only for user edits,
        // and it skips scrolling when the page is already current.
        if (n - 1 != lienzo_->paginaActual()) lienzo_->irAPagina(n - 1);
    });
    connect(lienzo_, &LienzoPaginas::paginaCambiada, this, &VentanaVista::mostrarPagina);
    connect(lienzo_, &LienzoPaginas::paginaCambiada, this, &VentanaVista::resaltarGrupo);
    connect(lienzo_, &LienzoPaginas::zoomCambiado, this, &VentanaVista::mostrarZoom);

    // ---- The run ----
    columnas_ = ejecucion_->columnasExportacion();
    // Row spooling is set up only when the run has export columns; otherwise filas_ stays null and
    // exportarA refuses a table export.
    if (!columnas_.empty()) {
        filas_ = std::make_unique<FilasGuardadas>();
        // The receptor keeps a raw pointer to the spool; finalizar and the destructor clear it
        // before filas_ can go away.
        ejecucion_->setReceptorFilas([f = filas_.get()](const std::vector<QVariant>& v) { f->agregar(v); });
    }
    // Marks are only gathered here; volcarMarcas turns them into tree items on the throttled
    // refresh.
    ejecucion_->setReceptorMarcas([this](const Marca& m) { agregarMarca(m); });
    lienzo_->setDocumento(documento_);
    // Index 0 is page width, matching LienzoPaginas' initial Ajuste::Ancho.
    zoom_->setCurrentIndex(0);
    lienzo_->setFocus();
    // Output stays disabled until finalizar sees a run that ended as Terminada.
    accionImprimir_->setEnabled(false);
    accionExportar_->setEnabled(false);
    // A zero-interval timer fires each time the event loop is idle, so the run advances between
    // user events.
    temporizador_.setInterval(0);
    connect(&temporizador_, &QTimer::timeout, this, &VentanaVista::paso);
    temporizador_.start();
    actualizarEstado();
}

VentanaVista::~VentanaVista() {
    temporizador_.stop();
    // ejecucion_ is already null once finalizar ran. Otherwise the receptors are cleared because
    // their lambdas hold this window.
    if (ejecucion_) {
        ejecucion_->setReceptorFilas({});
        ejecucion_->setReceptorMarcas({});
    }
}

void VentanaVista::paso() {
    if (estado_ != Estado::EnCurso) return;
    QElapsedTimer reloj;
    reloj.start();
    try {
        bool sigue = true;
        while (sigue && reloj.elapsed() < kMsPorTurno) sigue = ejecucion_->avanzar(kFilasPorTanda);
        if (!sigue) {
            // A run that returns false after cancellation counts as Cancelada rather than
            // Terminada.
            finalizar(ejecucion_->cancelada() ? Estado::Cancelada : Estado::Terminada);
            return;
        }
    } catch (const db::ErrorSistema& e) {
        error_ = e.descripcion();
        finalizar(Estado::Fallida);
        return;
    } catch (const std::exception& e) {
        error_ = QString::fromLocal8Bit(e.what());
        finalizar(Estado::Fallida);
        return;
    }
    // The window follows the run a few times a second; more often would only cost the run time.
    if (paginasMostradas_ == 0 || !ultimoRefresco_.isValid() || ultimoRefresco_.elapsed() >= kMsEntreRefrescos) {
        ultimoRefresco_.start();
        paginasMostradas_ = documento_ ? documento_->paginas() : 0;
        volcarMarcas();
        lienzo_->actualizarPaginas();
        actualizarEstado();
    }
}

void VentanaVista::cancelar() {
    // Only a running run is finished; closeEvent also comes here, so closing the window stops the
    // run.
    if (estado_ == Estado::EnCurso) finalizar(Estado::Cancelada);
}

void VentanaVista::finalizar(Estado estado) {
    temporizador_.stop();
    estado_ = estado;
    // A run stopped halfway leaves its pages readable, marked as incomplete.
    if (documento_ && !documento_->completo()) documento_->terminar(true);
    // The row count is read now because ejecucion_ is reset just below and actualizarEstado can no
    // longer ask the run.
    filasLeidas_ = ejecucion_->filasLeidas();
    ejecucion_->setReceptorFilas({});
    ejecucion_->setReceptorMarcas({});
    // The connection and the cursor go now; the pages stay with the window.
    ejecucion_.reset();
    // Marks and pages produced since the last throttled refresh are shown now.
    volcarMarcas();
    lienzo_->actualizarPaginas();
    actualizarEstado();
    // Only a run that ended normally can be printed or exported, matching listaParaSalida.
    accionImprimir_->setEnabled(estado == Estado::Terminada);
    accionExportar_->setEnabled(estado == Estado::Terminada);
    if (estado == Estado::Fallida)
        avisar(tr("El informe se detuvo por un error; se muestran las páginas preparadas hasta ese momento.\n\n%1").arg(error_));
    emit terminada();
}

void VentanaVista::actualizarEstado() {
    if (ejecucion_) filasLeidas_ = ejecucion_->filasLeidas();
    const int paginas = documento_ ? documento_->paginas() : 0;
    estadoFilas_->setText(tr("Filas leídas: %L1").arg(filasLeidas_));
    estadoPaginas_->setText(tr("Páginas: %L1").arg(paginas));
    const bool enCurso = estado_ == Estado::EnCurso;
    switch (estado_) {
    case Estado::EnCurso: estadoFin_->setText(tr("Preparando...")); break;
    case Estado::Terminada: estadoFin_->setText(tr("Listo")); break;
    case Estado::Cancelada: estadoFin_->setText(tr("Cancelado: informe incompleto")); break;
    case Estado::Fallida: estadoFin_->setText(tr("Error: informe incompleto")); break;
    }
    progreso_->setVisible(enCurso);
    botonCancelar_->setVisible(enCurso);
    // Signals are blocked so that setMaximum clamping the value does not fire valueChanged and
    // move the view.
    numeroPagina_->blockSignals(true);
    numeroPagina_->setMaximum(std::max(1, paginas));
    // While no page is laid out yet the count is unknown, not zero.
    numeroPagina_->setSuffix(enCurso ? (paginas > 0 ? tr(" de %L1...").arg(paginas) : tr(" de ..."))
                                     : tr(" de %L1").arg(paginas));
    numeroPagina_->blockSignals(false);
}

void VentanaVista::mostrarPagina(int indice) {
    // Blocked so that mirroring the scroll position does not trigger irAPagina again.
    numeroPagina_->blockSignals(true);
    numeroPagina_->setValue(indice + 1);
    numeroPagina_->blockSignals(false);
}

void VentanaVista::aplicarZoomElegido(int indice) {
    if (indice == 0)
        lienzo_->setAjuste(LienzoPaginas::Ajuste::Ancho);
    else if (indice == 1)
        lienzo_->setAjuste(LienzoPaginas::Ajuste::Pagina);
    else
        lienzo_->setZoom(zoom_->itemData(indice).toInt() / 100.0);
    lienzo_->setFocus();
}

void VentanaVista::mostrarZoom(double factor) {
    if (lienzo_->ajuste() == LienzoPaginas::Ajuste::Ancho)
        zoom_->setCurrentIndex(0);
    else if (lienzo_->ajuste() == LienzoPaginas::Ajuste::Pagina)
        zoom_->setCurrentIndex(1);
    else
        zoom_->setEditText(QStringLiteral("%1 %").arg(qRound(factor * 100)));
}

void VentanaVista::primeraPagina() { lienzo_->irAPagina(0); }
// irAPagina clamps, so these do nothing at the first or last page.
void VentanaVista::paginaAnterior() { lienzo_->irAPagina(lienzo_->paginaActual() - 1); }
void VentanaVista::paginaSiguiente() { lienzo_->irAPagina(lienzo_->paginaActual() + 1); }
// With no pages the index is -1 or 0 and irAPagina returns without moving.
void VentanaVista::ultimaPagina() { lienzo_->irAPagina(documento_ ? documento_->paginas() - 1 : 0); }

void VentanaVista::agregarMarca(const Marca& marca) { marcas_.push_back(marca); }

void VentanaVista::volcarMarcas() {
    // marcasEnArbol_ counts the marks already turned into items; itemsMarca_ has one item per mark
    // at the same index.
    if (marcasEnArbol_ == marcas_.size()) return;
    // Items are linked while still detached and handed to the tree in a few calls: one insert per
    // item makes the view redo its layout each time, which thousands of groups make slow.
    QList<QTreeWidgetItem*> raices;
    std::vector<std::pair<QTreeWidgetItem*, QList<QTreeWidgetItem*>>> hijos;  // of items already shown
    for (; marcasEnArbol_ < marcas_.size(); ++marcasEnArbol_) {
        const Marca& marca = marcas_[marcasEnArbol_];
        // A level below 1 is treated as top level.
        const size_t nivel = size_t(std::max(1, marca.nivel));
        // ramas_ holds the latest item of each level. Resizing drops deeper entries, so a later
        // deeper mark cannot hang under a stale branch. Example: levels 1, 2, 3, then 2 cuts
        // ramas_ to two; a level 3 after a lone level 1 finds nullptr at index 1 and becomes a
        // root.
        ramas_.resize(nivel, nullptr);
        auto* item = new QTreeWidgetItem(QStringList{marca.texto, QString::number(marca.pagina + 1)});
        item->setToolTip(0, marca.texto);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        itemsMarca_.push_back(item);
        item->setData(0, Qt::UserRole, marca.pagina);
        // The parent is the latest item one level up.
        QTreeWidgetItem* padre = nivel >= 2 ? ramas_[nivel - 2] : nullptr;
        if (!padre) {
            raices << item;
        } else if (padre->treeWidget()) {
            // Consecutive children of the same shown parent share one list, keeping their order.
            if (hijos.empty() || hijos.back().first != padre) hijos.emplace_back(padre, QList<QTreeWidgetItem*>{});
            hijos.back().second << item;
        } else {
            padre->addChild(item);
        }
        ramas_[nivel - 1] = item;
    }
    // Children go to shown parents first; the new top-level items then bring their own detached
    // subtrees along.
    for (auto& [padre, lista] : hijos) padre->addChildren(lista);
    arbol_->addTopLevelItems(raices);
    // New marks may change which group holds the current page.
    resaltarGrupo(lienzo_->paginaActual());
}

void VentanaVista::resaltarGrupo(int pagina) {
    // The innermost group open on that page: the last mark that starts on it or before.
    const auto it = std::upper_bound(marcas_.begin(), marcas_.begin() + qsizetype(itemsMarca_.size()), pagina,
                                     [](int p, const Marca& m) { return p < m.pagina; });
    // A page before the first mark belongs to no group.
    if (it == marcas_.begin()) {
        arbol_->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem* item = itemsMarca_[size_t(it - marcas_.begin() - 1)];
    if (arbol_->currentItem() == item) return;
    // Tree signals are blocked while the selection follows the view.
    const QSignalBlocker bloqueo(arbol_);
    arbol_->setCurrentItem(item);
    arbol_->scrollToItem(item);
}

bool VentanaVista::buscar(const QString& texto, bool adelante) {
    const QString buscado = texto.trimmed();
    const int n = documento_ ? documento_->paginas() : 0;
    if (buscado.isEmpty() || n == 0) return false;
    // A new search text (compared case-insensitively) or a stale page past the end restarts from
    // the current page. -1 or INT_MAX places the start before the first or after the last text of
    // that page.
    if (buscado.compare(buscado_, Qt::CaseInsensitive) != 0 || hitPagina_ >= n) {
        buscado_ = buscado;
        hitPagina_ = lienzo_->paginaActual();
        hitTexto_ = adelante ? -1 : std::numeric_limits<int>::max();
    }
    CursorEspera espera;
    // Pages are visited from the current hit on, wrapping around once.
    int pagina = std::max(0, hitPagina_);
    int desde = hitTexto_;
    // n + 1 visits bring the search back to the starting page after wrapping, so texts on it
    // before the previous hit are checked too.
    for (int visto = 0; visto <= n; ++visto) {
        const QStringList textos = documento_->textos(pagina);
        const int total = int(textos.size());
        // Example: a backward search with desde INT_MAX on a page of 5 texts starts at min(5,
        // INT_MAX) - 1 = 4; a forward search with desde 2 starts at 3.
        const int inicio = adelante ? std::max(0, desde + 1) : std::min(total, desde) - 1;
        for (int k = inicio; adelante ? k < total : k >= 0; k += adelante ? 1 : -1) {
            if (!textos[k].contains(buscado, Qt::CaseInsensitive)) continue;
            // The k-th text of the page is the k-th text drawing operation.
            int cuenta = -1;
            for (const Trazo& t : documento_->trazos(pagina)) {
                if (t.tipo != Trazo::Texto || ++cuenta != k) continue;
                lienzo_->setResaltado(pagina, t.rect);
                break;
            }
            hitPagina_ = pagina;
            hitTexto_ = k;
            statusBar()->clearMessage();
            return true;
        }
        // Modulo wraps both ways; adding n - 1 before the modulo keeps the backward index from
        // going negative.
        pagina = adelante ? (pagina + 1) % n : (pagina + n - 1) % n;
        // Every page after the first is scanned from its start or its end.
        desde = adelante ? -1 : std::numeric_limits<int>::max();
    }
    lienzo_->quitarResaltado();
    statusBar()->showMessage(tr("No se encontró \"%1\"").arg(buscado), 5000);
    return false;
}

bool VentanaVista::listaParaSalida() {
    if (estado_ == Estado::Terminada && documento_) return true;
    // Printing or exporting part of a report would pass for the whole one.
    avisar(estado_ == Estado::EnCurso ? tr("El informe todavía se está preparando.")
                                      : tr("El informe está incompleto; no se imprime ni se exporta."));
    return false;
}

bool VentanaVista::imprimirEn(QPrinter& impresora) {
    if (!listaParaSalida()) return false;
    try {
        // The rejection text names the printer, or the output file when no printer name is set.
        return porPaginas(tr("Imprimiendo..."), [&](const ProgresoPaginas& p) { return imprimir(*documento_, impresora, titulo_, p); },
                          tr("La impresora \"%1\" no aceptó el informe.")
                              .arg(impresora.printerName().isEmpty() ? impresora.outputFileName() : impresora.printerName()));
    } catch (const db::ErrorSistema& e) {
        avisar(tr("No se pudo imprimir el informe.\n\n%1").arg(e.descripcion()));
    }
    return false;
}

bool VentanaVista::porPaginas(const QString& rotulo, const std::function<bool(const ProgresoPaginas&)>& salida, const QString& rechazo) {
    CursorEspera espera;
    // The dialog range is 0 to the page count. Window modality blocks only this preview while the
    // output goes on.
    QProgressDialog avance(rotulo, tr("Detener"), 0, documento_->paginas(), this);
    avance.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the output takes longer than 800 ms.
    avance.setMinimumDuration(800);
    // The callback returns false once Detener is pressed, which asks the output to stop; its
    // second argument is ignored.
    const bool ok = salida([&avance](int pagina, int) {
        avance.setValue(pagina);
        return !avance.wasCanceled();
    });
    if (ok) return true;
    // A stop by the user only gets a status message; any other false result counts as a rejection
    // and shows a warning.
    if (avance.wasCanceled())
        statusBar()->showMessage(tr("Detenido"), 5000);
    else
        avisar(rechazo);
    return false;
}

bool VentanaVista::exportarA(const QString& archivo) {
    if (!listaParaSalida()) return false;
    const auto tipo = tipoSalidaDe(archivo);
    try {
        // An empty tipo means an unknown extension. A type that is not row-based is written page
        // by page with progress, like printing.
        if (tipo && !descripcion(*tipo).porFilas)
            return porPaginas(tr("Exportando..."), [&](const ProgresoPaginas& p) { return escribirPdf(*documento_, archivo, titulo_, p); },
                              tr("No se pudo exportar el informe a %1.").arg(archivo));
        if (tipo) {
            if (!filas_) {
                avisar(tr("Este informe no tiene filas de detalle para exportar como tabla."));
                return false;
            }
            CursorEspera espera;
            // Not closed (a failure) means the earlier file stays as it was.
            auto escritor = crearEscritorFilas(archivo, columnas_);
            // volcar throws db::ErrorSistema on a spool failure; the catch below reports it and
            // cerrar is skipped.
            filas_->volcar(*escritor);
            escritor->cerrar();
            return true;
        }
        avisar(tr("Elija un archivo %1.").arg(extensionesSalida()));
    } catch (const db::ErrorSistema& e) {
        avisar(tr("No se pudo exportar el informe.\n\n%1").arg(e.descripcion()));
    }
    return false;
}

void VentanaVista::imprimirConDialogo() {
    if (!listaParaSalida()) return;
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, this);
    dialogo.setWindowTitle(tr("Imprimir %1").arg(titulo_));
    if (dialogo.exec() == QDialog::Accepted) imprimirEn(impresora);
}

void VentanaVista::exportarConDialogo() {
    if (!listaParaSalida()) return;
    QStringList filtros;
    // filtro starts at the first filter; the dialog replaces it with the one the user picks.
    for (const auto& t : tiposSalida()) filtros << tr(t.filtro);
    QString filtro = filtros.first();
    // The documents folder first, then the folder of the last export; a name with the date and time,
    // so a second export does not replace the first one by default.
    static QString ultimaCarpeta;
    const QString carpeta =
        ultimaCarpeta.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : ultimaCarpeta;
    const QString propuesto = QDir(carpeta).filePath(nombreExportacion(titulo_, QDateTime::currentDateTime()) + QLatin1Char('.') +
                                                     QLatin1String(tiposSalida().front().extension));
    QString archivo = QFileDialog::getSaveFileName(this, tr("Exportar informe"), propuesto, filtros.join(QStringLiteral(";;")), &filtro);
    if (archivo.isEmpty()) return;
    ultimaCarpeta = QFileInfo(archivo).absolutePath();
    // A name without a known extension gets the extension of the chosen filter; an unmatched
    // filter (indexOf -1) falls back to the first type.
    if (!tipoSalidaDe(archivo))
        archivo += QLatin1Char('.') + QLatin1String(tiposSalida()[size_t(std::max<qsizetype>(0, filtros.indexOf(filtro)))].extension);
    if (exportarA(archivo)) statusBar()->showMessage(tr("Exportado a %1").arg(archivo), 8000);
}

QString VentanaVista::nombreExportacion(const QString& titulo, const QDateTime& momento) {
    // simplified() trims the ends and collapses inner whitespace to single spaces.
    QString nombre = titulo.simplified();
    // Characters no file system of the users' takes in a name.
    static const QString prohibidos = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : nombre)
        if (prohibidos.contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    if (nombre.isEmpty()) nombre = tr("Reporte");
    return nombre + QLatin1Char(' ') + momento.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

void VentanaVista::avisar(const QString& texto) {
    // Only the first line goes to the status bar; the box shows the whole text. open() keeps the
    // box non-modal, and it deletes itself when closed.
    statusBar()->showMessage(texto.section(QLatin1Char('\n'), 0, 0), 10000);
    auto* caja = new QMessageBox(QMessageBox::Warning, windowTitle(), texto, QMessageBox::Ok, this);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    caja->open();
}

void VentanaVista::closeEvent(QCloseEvent* event) {
    // Closing stops a run still in progress; the close itself is always accepted.
    cancelar();
    event->accept();
}

}  // namespace rp::engine
