// The preview window on the offscreen platform: progressive pages, navigation, zoom, groups, search, cancel.
#include "Espera.h"
#include "InformeDePrueba.h"
#include "Pdf.h"
#include "engine/vista/PresentadorQt.h"
#include "engine/vista/VentanaVista.h"

#include <QImage>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <optional>
#include <gtest/gtest.h>

using rp::engine::LienzoPaginas;
using rp::engine::VentanaVista;
using prueba::esperar;
using vistaprueba::InformeDePrueba;

namespace {

// Any state but EnCurso counts as over.
bool terminada(const VentanaVista& v) { return v.estado() != VentanaVista::Estado::EnCurso; }

// Width of the white page across the middle row of the page area, in device pixels: from the
// first to the last white pixel (the texts in between are part of the page).
int anchoPintado(LienzoPaginas& lienzo) {
    // A grab of the viewport as it is painted now.
    const QImage img = lienzo.viewport()->grab().toImage();
    const int y = img.height() / 2;
    int primero = -1, ultimo = -1;
    for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) > 240) {
            if (primero < 0) primero = x;
            ultimo = x;
        }
    // 0 when no white pixel is found; otherwise white from x = 100 to x = 495 gives 396.
    return primero < 0 ? 0 : ultimo - primero + 1;
}

}  // namespace

TEST(Vista, ShowsTheFirstPageWhileTheRunGoesOnAndEscClosesAndStopsIt) {
    // Enough rows that the run is still going while the first page is checked.
    InformeDePrueba informe(150000);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    vista.show();
    ASSERT_TRUE(esperar([&] { return vista.documento()->paginas() >= 1; }));
    // Lets the view paint the page that has just come in before grabbing it.
    QCoreApplication::processEvents();
    EXPECT_EQ(vista.estado(), VentanaVista::Estado::EnCurso);
    EXPECT_FALSE(vista.documento()->completo());
    EXPECT_GT(anchoPintado(*vista.lienzo()), 300) << "the first page is painted";
    // While the page count is unknown, the header shows "..." in its place.
    EXPECT_EQ(vista.documento()->textos(0).value(1), QStringLiteral("Pagina 1 de ..."));

    // The page box does not claim a total while pages are still being counted.
    EXPECT_FALSE(vista.findChild<QSpinBox*>()->text().contains(QStringLiteral("de 0")));
    EXPECT_TRUE(vista.findChild<QSpinBox*>()->text().endsWith(QStringLiteral("...")));

    // Esc closes the preview, which stops the run.
    QTest::keyClick(vista.lienzo(), Qt::Key_Escape);
    EXPECT_FALSE(vista.isVisible());
    EXPECT_EQ(vista.estado(), VentanaVista::Estado::Cancelada);
    const int paginas = vista.documento()->paginas();
    EXPECT_GT(paginas, 0);
    // Waits 100 ms, so a run still working would have added pages by then.
    QTest::qWait(100);
    EXPECT_EQ(vista.documento()->paginas(), paginas) << "nothing more is laid out after the cancel";
    EXPECT_TRUE(vista.documento()->cancelado());
    // The last kept page lacks the report footer, which proves the run did not reach the end.
    EXPECT_FALSE(vista.documento()->textos(paginas - 1).contains(QStringLiteral("Fin del listado")));
    // The kept pages still navigate.
    vista.ultimaPagina();
    EXPECT_EQ(vista.lienzo()->paginaActual(), paginas - 1);
}

TEST(Vista, NavigationKeysAndButtonsMovePages) {
    InformeDePrueba informe(1000);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    vista.show();
    ASSERT_TRUE(esperar([&] { return terminada(vista); }));
    const int ultima = vista.documento()->paginas() - 1;
    // At least six pages, so each step below lands on a different page.
    ASSERT_GT(ultima, 4);
    auto* numero = vista.findChild<QSpinBox*>();
    ASSERT_NE(numero, nullptr);
    // The suffix gives the total, 1-based.
    EXPECT_EQ(numero->suffix(), QStringLiteral(" de %1").arg(ultima + 1));

    struct Paso {
        std::function<void()> accion;
        int pagina;
    };
    LienzoPaginas* lienzo = vista.lienzo();
    // Builds a step that sends one key to the page area.
    auto tecla = [lienzo](Qt::Key k) { return [lienzo, k] { QTest::keyClick(lienzo, k); }; };
    // Steps run in order: PageDown on the last page and PageUp on the first leave the page
    // unchanged, and the 1-based box value 4 shows page index 3.
    const std::vector<Paso> pasos = {
        {tecla(Qt::Key_PageDown), 1},
        {tecla(Qt::Key_PageDown), 2},
        {tecla(Qt::Key_PageUp), 1},
        {tecla(Qt::Key_End), ultima},
        {tecla(Qt::Key_PageDown), ultima},
        {tecla(Qt::Key_PageUp), ultima - 1},
        {tecla(Qt::Key_Home), 0},
        {tecla(Qt::Key_PageUp), 0},
        {[&] { vista.ultimaPagina(); }, ultima},
        {[&] { vista.paginaAnterior(); }, ultima - 1},
        {[&] { vista.primeraPagina(); }, 0},
        {[&] { vista.paginaSiguiente(); }, 1},
        {[&] { numero->setValue(4); }, 3},
    };
    for (size_t i = 0; i < pasos.size(); ++i) {
        pasos[i].accion();
        EXPECT_EQ(lienzo->paginaActual(), pasos[i].pagina) << "step " << i;
        // The box always shows the page index plus one.
        EXPECT_EQ(numero->value(), pasos[i].pagina + 1) << "step " << i;
    }
}

TEST(Vista, ZoomChangesThePaintedSize) {
    InformeDePrueba informe(200);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    vista.show();
    ASSERT_TRUE(esperar([&] { return terminada(vista); }));
    LienzoPaginas* lienzo = vista.lienzo();
    // The grab is in device pixels, so the expected width is scaled by this ratio.
    const double dpr = lienzo->devicePixelRatioF();

    lienzo->setZoom(0.5);
    const int mitad = anchoPintado(*lienzo);
    // 210 taken as millimetres at 96 px per inch gives 210 / 25.4 * 96, about 793.7 px, so about
    // 396.9 px at zoom 0.5, times the ratio, within 3 px.
    EXPECT_NEAR(mitad, 210 / 25.4 * 96 * 0.5 * dpr, 3);
    lienzo->setZoom(0.75);
    // 0.75 / 0.5 = 1.5 times the width at 0.5.
    EXPECT_NEAR(anchoPintado(*lienzo), mitad * 1.5, 3);

    // Ctrl+wheel and Ctrl+plus/minus step the zoom; the range stays 50-400 %.
    QWheelEvent arriba(QPointF(50, 50), lienzo->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                       Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(lienzo->viewport(), &arriba);
    EXPECT_NEAR(lienzo->zoom(), 0.75 * 1.25, 1e-9);
    // Ctrl+Minus divides by the same 1.25, back to 0.75.
    QTest::keyClick(&vista, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(lienzo->zoom(), 0.75, 1e-9);
    // Out-of-range zooms are clamped to 4.0 and 0.5.
    lienzo->setZoom(10);
    EXPECT_DOUBLE_EQ(lienzo->zoom(), 4.0);
    lienzo->setZoom(0.1);
    EXPECT_DOUBLE_EQ(lienzo->zoom(), 0.5);

    // Fit width fills the page area's width; fit page shows the whole page height.
    lienzo->setAjuste(LienzoPaginas::Ajuste::Ancho);
    // Fit width leaves the page 32 px narrower than the viewport.
    EXPECT_NEAR(lienzo->tamanoPaginaPx().width(), lienzo->viewport()->width() - 32, 1);
    lienzo->setAjuste(LienzoPaginas::Ajuste::Pagina);
    // Fit page keeps both sides within the viewport less 32 px, with 1 px of rounding allowed.
    EXPECT_LE(lienzo->tamanoPaginaPx().height(), lienzo->viewport()->height() - 32 + 1);
    EXPECT_LE(lienzo->tamanoPaginaPx().width(), lienzo->viewport()->width() - 32 + 1);
}

TEST(Vista, SearchFindsTextsAndMovesToTheirPage) {
    InformeDePrueba informe(1000);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    vista.show();
    ASSERT_TRUE(esperar([&] { return terminada(vista); }));
    // Index of the first page whose texts contain the string, or -1.
    auto paginaDe = [&](const QString& texto) {
        for (int p = 0; p < vista.documento()->paginas(); ++p)
            if (vista.documento()->textos(p).contains(texto)) return p;
        return -1;
    };
    const int n = vista.documento()->paginas();
    struct Caso {
        QString buscado;
        bool adelante;
        QString halladoEn;  // the text whose page the view should show; empty: not found
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("art000700"), true, QStringLiteral("ART000700")},        // letter case ignored
        {QStringLiteral("Fin del listado"), true, QStringLiteral("Fin del listado")},
        {QStringLiteral("Pagina 3 de %1").arg(n), true, QStringLiteral("Pagina 3 de %1").arg(n)},  // numbers filled
        {QStringLiteral("Rubro 004"), true, QStringLiteral("Rubro 004")},
        {QStringLiteral("ART000001"), false, QStringLiteral("ART000001")},
        {QStringLiteral("no esta en el informe"), true, {}},
    };
    for (const auto& c : casos) {
        // Each case starts from the first page, so a forward search cannot find a hit before it.
        vista.primeraPagina();
        const bool hallado = vista.buscar(c.buscado, c.adelante);
        EXPECT_EQ(hallado, !c.halladoEn.isEmpty()) << c.buscado.toStdString();
        if (hallado) {
            EXPECT_EQ(vista.lienzo()->paginaActual(), paginaDe(c.halladoEn)) << c.buscado.toStdString();
        }
    }

    // Repeated searches walk through the hits and wrap around the end.
    vista.primeraPagina();
    // The first search includes the current page, so a hit on page 0 stays there.
    ASSERT_TRUE(vista.buscar(QStringLiteral("Listado de prueba")));
    EXPECT_EQ(vista.lienzo()->paginaActual(), 0);
    // Repeating the search moves to the next hit, the header on page 1.
    ASSERT_TRUE(vista.buscar(QStringLiteral("Listado de prueba")));
    EXPECT_EQ(vista.lienzo()->paginaActual(), 1);
    ASSERT_TRUE(vista.buscar(QStringLiteral("Listado de prueba"), false));
    EXPECT_EQ(vista.lienzo()->paginaActual(), 0);
    // Searching backward from page 0 wraps to the last page.
    ASSERT_TRUE(vista.buscar(QStringLiteral("Listado de prueba"), false));
    EXPECT_EQ(vista.lienzo()->paginaActual(), n - 1);
}

TEST(Vista, GroupTreeListsEachGroupAtThePageItStarts) {
    // 130 rows per rubro over 1000 rows give 8 groups, from "Rubro 000" to "Rubro 007"; the last
    // holds 90 rows.
    InformeDePrueba informe(1000, 130);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    vista.show();
    ASSERT_TRUE(esperar([&] { return terminada(vista); }));
    const auto& marcas = vista.marcas();
    ASSERT_EQ(marcas.size(), 8u);
    QTreeWidget* arbol = vista.arbolGrupos();
    ASSERT_EQ(arbol->topLevelItemCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const auto& m = marcas[size_t(i)];
        // The number padded to three digits: 5 gives "Rubro 005".
        EXPECT_EQ(m.texto, QStringLiteral("Rubro %1").arg(i, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(m.nivel, 1);
        EXPECT_TRUE(vista.documento()->textos(m.pagina).contains(m.texto)) << i;
        // The header repeats on the following pages, so the page before a start does not show it.
        if (m.pagina > 0) {
            EXPECT_FALSE(vista.documento()->textos(m.pagina - 1).contains(m.texto)) << i;
        }
        EXPECT_EQ(arbol->topLevelItem(i)->text(0), m.texto);
    }
    QTreeWidgetItem* item = arbol->topLevelItem(5);
    // Scrolling first makes the item's rectangle visible, so the click lands on it.
    arbol->scrollToItem(item);
    QTest::mouseClick(arbol->viewport(), Qt::LeftButton, {}, arbol->visualItemRect(item).center());
    EXPECT_EQ(vista.lienzo()->paginaActual(), marcas[5].pagina);
    EXPECT_EQ(item->toolTip(0), marcas[5].texto);

    // Moving through the pages highlights the group on screen.
    for (int i : {0, 3, 7, 2}) {
        vista.lienzo()->irAPagina(marcas[size_t(i)].pagina);
        EXPECT_EQ(arbol->currentItem(), arbol->topLevelItem(i)) << i;
    }
    vista.ultimaPagina();
    // The last page belongs to the last group.
    EXPECT_EQ(arbol->currentItem(), arbol->topLevelItem(7));
}

TEST(Vista, CtrlWClosesAFinishedPreview) {
    InformeDePrueba informe(300);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    vista.show();
    ASSERT_TRUE(esperar([&] { return terminada(vista); }));
    EXPECT_TRUE(vista.findChild<QSpinBox*>()->text().endsWith(QStringLiteral(" de %1").arg(vista.documento()->paginas())));
    // Ctrl+W on a finished preview closes it.
    QTest::keyClick(vista.lienzo(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(vista.isVisible());
    // Closing a finished run leaves it Terminada, not Cancelada.
    EXPECT_EQ(vista.estado(), VentanaVista::Estado::Terminada);
}

TEST(Vista, APreviewFitsTheScreenAndStepsAwayFromTheWindowsBehindIt) {
    const QRect zona(0, 0, 1366, 728);  // 1366x768 less a task bar
    QWidget ventana, anterior;
    const struct {
        QPoint ventana;
        std::optional<QPoint> anterior;
    } casos[] = {
        {{100, 50}, std::nullopt},
        {{100, 50}, QPoint(132, 82)},
        {{0, 0}, std::nullopt},
        {{300, 200}, QPoint(400, 300)},  // no room below: back to the corner
        {{0, 0}, QPoint(0, 0)},
    };
    for (const auto& c : casos) {
        ventana.move(c.ventana);
        if (c.anterior) anterior.move(*c.anterior);
        // ubicacion takes the free area, the calling window and the previous preview or null, and
        // gives the preview's rectangle.
        const QRect r = rp::engine::PresentadorQt::ubicacion(zona, &ventana, c.anterior ? &anterior : nullptr);
        EXPECT_TRUE(zona.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_GE(r.height(), 600);
        // The preview must not open at the calling window's corner, nor at the previous preview's.
        EXPECT_NE(r.topLeft(), ventana.pos());
        if (c.anterior) {
            EXPECT_NE(r.topLeft(), anterior.pos());
        }
    }
}

TEST(Vista, AFailingRunKeepsItsPagesAndSaysWhy) {
    // Row 3000 has divisor 0, so formula R fails partway through the run.
    InformeDePrueba informe(6000, 100, 3000);
    VentanaVista vista(informe.ejecucion(), QStringLiteral("Ventas"));
    vista.show();
    ASSERT_TRUE(esperar([&] { return terminada(vista); }));
    EXPECT_EQ(vista.estado(), VentanaVista::Estado::Fallida);
    EXPECT_FALSE(vista.error().isEmpty());
    const int paginas = vista.documento()->paginas();
    // Pages laid out before the failing row are kept.
    EXPECT_GT(paginas, 10);
    // A failed run also marks its document as cancelled.
    EXPECT_TRUE(vista.documento()->cancelado());
    vista.ultimaPagina();
    EXPECT_EQ(vista.lienzo()->paginaActual(), paginas - 1);
    // The kept pages are still painted after the failure.
    EXPECT_GT(anchoPintado(*vista.lienzo()), 300);
}

TEST(Vista, PresenterOpensAPreviewThatIsDeletedOnClose) {
    InformeDePrueba informe(500);
    rp::engine::PresentadorQt presentador;
    presentador.mostrar(informe.ejecucion(), QStringLiteral("Ventas del mes"));
    // QPointer turns null once the widget is destroyed, so it can watch for the preview's
    // deletion.
    QPointer<VentanaVista> vista = presentador.ultimaVista();
    ASSERT_TRUE(vista);
    EXPECT_TRUE(vista->isVisible());
    // The preview opens non-modal, so other windows stay usable while it is open.
    EXPECT_FALSE(vista->isModal());
    EXPECT_EQ(vista->windowTitle(), QStringLiteral("Ventas del mes"));
    ASSERT_TRUE(esperar([&] { return terminada(*vista); }));
    EXPECT_EQ(vista->estado(), VentanaVista::Estado::Terminada);
    vista->close();
    // Closing deletes the preview, so the pointer becomes null.
    EXPECT_TRUE(esperar([&] { return vista.isNull(); }));
}
