// Both lookup windows on Qt's offscreen platform over a real database (SQLite and PostgreSQL):
// type-ahead, F5 with a quote, the ways a window closes, check boxes, the shortage row and the trees.
#include "BaseConsulta.h"
#include "lookup/ListaConsulta.h"
#include "lookup/VentanaConsulta.h"
#include "lookup/ventana/InstalarVentanas.h"
#include "lookup/ventana/Lib_FrmCons3.h"
#include "lookup/ventana/Lib_FrmCons3Tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

using rp::lookup::ventana::Lib_FrmCons3;
using rp::lookup::ventana::Lib_FrmCons3Tree;

namespace {

// The client query most list tests load. Ordering by NOMBRE gives the five rows as Ana Gomez,
// Bruno Perez, Juan Perez, Juana Diaz and O'Brien Hnos, and the Down-key and check-box cases count
// on that order.
const QString kClientes = QStringLiteral("SELECT NOMBRE,CODIGO,LOCALIDAD FROM T_CLIENTES ORDER BY NOMBRE");

// Returns the first cell of the selected row, or an empty string when filaSeleccionada is
// negative. It indexes estado().filas with the view's row, so it relies on the state rows being
// kept in display order, which the header-sort test also checks.
QString filaElegida(Lib_FrmCons3& w) {
    const int f = w.filaSeleccionada();
    return f < 0 ? QString() : w.estado().filas[static_cast<size_t>(f)].celdas.value(0);
}

// Sorts the first cell of every loaded row, so the F5 cases compare sets of names whatever order
// the query returned.
QStringList primeras(Lib_FrmCons3& w) {
    QStringList r;
    for (const auto& f : w.estado().filas) r << f.celdas.value(0);
    r.sort();
    return r;
}

// Runs `accion` on the modal window once it shows (the modal loop is running then). A window the
// action left open is closed after a while, so a failure cannot hang the test.
void alMostrarse(std::function<void(QWidget*)> accion) {
    // A zero timer fires only once an event loop runs, and here that is the modal loop
    // MostrarModal starts, so alMostrarse must be called before MostrarModal. The ASSERT_NE below
    // leaves only this lambda, not the test.
    QTimer::singleShot(0, [accion] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        accion(w);
        // The watchdog timer is parented to the window, so it goes away with it. The cast assumes
        // the modal widget is a QDialog.
        QTimer::singleShot(2000, w, [w] {
            if (w->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                static_cast<QDialog*>(w)->reject();
            }
        });
    });
}

}  // namespace

// BaseConsulta supplies op, errores(), ejecutar and dir. Most tests check op->mostrados to prove
// that the window showed no message unless one was scripted.
class VentanaLista : public BaseConsulta {};

TEST_P(VentanaLista, TypeAheadSelectsTheFirstRowThatBeginsWithTheText) {
    Lib_FrmCons3 w;
    w.SQL = kClientes;
    w.Cargar();
    w.show();
    ASSERT_EQ(w.estado().filas.size(), 5u) << errores().toStdString();
    // Matching ignores case. "juan" alone would stop at Juan Perez, the earlier row, but "juana"
    // goes on to Juana Diaz.
    QTest::keyClicks(w.caja(0), QStringLiteral("juana"));
    EXPECT_EQ(filaElegida(w), QStringLiteral("Juana Diaz"));
    // The box now holds "juanazz". With no match, the previous selection is kept rather than
    // cleared.
    QTest::keyClicks(w.caja(0), QStringLiteral("zz"));  // nothing begins so: the row stays
    EXPECT_EQ(filaElegida(w), QStringLiteral("Juana Diaz"));
    // Box 1 searches the CODIGO column, also ignoring case, so "c5" selects Bruno Perez.
    QTest::keyClicks(w.caja(1), QStringLiteral("c5"));
    EXPECT_EQ(filaElegida(w), QStringLiteral("Bruno Perez"));
    // Letters typed in the list go on in the box that had the focus last.
    w.caja(0)->clear();
    // Focus goes to box 0 before the list, so the list records it as the last box. Clearing it
    // first means the forwarded letters start from empty.
    w.caja(0)->setFocus();
    w.lista()->setFocus();
    // Keys typed on the list are forwarded to that box, which then drives the same type-ahead, so
    // "an" selects Ana Gomez.
    QTest::keyClicks(w.lista(), QStringLiteral("an"));
    EXPECT_EQ(w.caja(0)->text(), QStringLiteral("an"));
    EXPECT_EQ(filaElegida(w), QStringLiteral("Ana Gomez"));
    EXPECT_TRUE(op->mostrados.empty()) << errores().toStdString();
}

TEST_P(VentanaLista, F5WithAQuoteFindsTheRowsThatContainIt) {
    struct Caso {
        bool usaLike;
        const char* texto;
        QStringList esperadas;
    };
    // Without CfgUsaConsultaLIKE, "O'B" still finds O'Brien and a leading "*" finds both Perez
    // rows. With it, fragments from the middle such as "'Brien H" or "Pe" match. The last text,
    // with its own quotes and OR, matches no row, so typed quotes are searched as plain
    // characters.
    const Caso casos[] = {
        {false, "O'B", {QStringLiteral("O'Brien Hnos")}},
        {true, "'Brien H", {QStringLiteral("O'Brien Hnos")}},
        {true, "Pe", {QStringLiteral("Bruno Perez"), QStringLiteral("Juan Perez")}},
        {false, "*Perez", {QStringLiteral("Bruno Perez"), QStringLiteral("Juan Perez")}},
        {false, "x' OR '1'='1", {}},
    };
    for (const auto& c : casos) {
        Lib_FrmCons3 w;
        w.SQL = kClientes;
        w.CfgUsaConsultaLIKE = c.usaLike;
        w.Cargar();
        w.show();
        QTest::keyClicks(w.caja(0), QString::fromUtf8(c.texto));
        QTest::keyClick(w.caja(0), Qt::Key_F5);
        EXPECT_EQ(primeras(w), c.esperadas) << c.texto;
        // F5 empties the box after searching.
        EXPECT_TRUE(w.caja(0)->text().isEmpty());
        EXPECT_TRUE(op->mostrados.empty()) << c.texto << ": " << errores().toStdString();
        // "Nueva Busqueda" goes back to the first query.
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("CmdNueva")), Qt::LeftButton);
        // CmdNueva reloads the first query, giving back all five rows.
        EXPECT_EQ(w.estado().filas.size(), 5u);
    }
    // A second search narrows the first.
    Lib_FrmCons3 w;
    w.SQL = kClientes;
    w.Cargar();
    QTest::keyClicks(w.caja(2), QStringLiteral("Ros"));
    QTest::keyClick(w.caja(2), Qt::Key_F5);
    QTest::keyClicks(w.caja(0), QStringLiteral("J"));
    QTest::keyClick(w.caja(0), Qt::Key_F5);
    EXPECT_EQ(primeras(w), QStringList{QStringLiteral("Juan Perez")});
    // F5 rewrites w.SQL in place, adding each condition before ORDER BY. The leading " and " shows
    // that the first filter's condition is still there when the second is added.
    EXPECT_TRUE(w.SQL.contains(QLatin1String(" and NOMBRE like 'J%' ORDER BY NOMBRE"), Qt::CaseInsensitive))
        << w.SQL.toStdString();
}

// Each case closes the same modal window a different way and checks both outputs: ValorDevuelto,
// which holds the CODIGO of the chosen row, and whether Valores is set.
TEST_P(VentanaLista, EveryWayOfClosingGivesItsResult) {
    // This is called before CrearVentanaLista, whose result the loop then requires to be non-null.
    rp::lookup::ventana::InstalarVentanasConsulta();
    struct Caso {
        const char* nombre;
        std::function<void(QWidget*)> cerrar;
        QVariant valor;
        bool conValores;
    };
    // Types "bru" in the name box so that Bruno Perez (C5) is selected before the window closes.
    auto enFila = [](QWidget* v) {
        auto* w = static_cast<Lib_FrmCons3*>(v);
        QTest::keyClicks(w->caja(0), QStringLiteral("bru"));
        return w;
    };
    const Caso casos[] = {
        {"Aceptar", [&](QWidget* v) { QTest::mouseClick(enFila(v)->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton); },
         QStringLiteral("C5"), true},
        {"Enter en la caja", [&](QWidget* v) { QTest::keyClick(enFila(v)->caja(0), Qt::Key_Return); }, QStringLiteral("C5"), true},
        {"Enter en la lista", [&](QWidget* v) {
             auto* w = enFila(v);
             // From Bruno Perez, Down moves the selection to the next row, Juan Perez, so this
             // case returns C1.
             QTest::keyClick(w->caja(0), Qt::Key_Down);  // down moves to the list, one row on
             QTest::keyClick(w->lista(), Qt::Key_Return);
         }, QStringLiteral("C1"), true},
        {"doble clic", [&](QWidget* v) {
             auto* w = enFila(v);
             // Clicks the centre of the selected row's code cell, then double-clicks at the same
             // point.
             const QRect r = w->lista()->visualRect(w->lista()->model()->index(w->filaSeleccionada(), 1));
             QTest::mouseClick(w->lista()->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(w->lista()->viewport(), Qt::LeftButton, {}, r.center());
         }, QStringLiteral("C5"), true},
        {"Aceptar sin fila", [&](QWidget* v) {
             auto* w = static_cast<Lib_FrmCons3*>(v);
             // Accepting with no row selected sets Valores but leaves ValorDevuelto invalid. Esc
             // and Cancelar differ: they give an empty string and leave Valores unset.
             w->lista()->clearSelection();
             QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
         }, QVariant(), true},
        {"Esc", [&](QWidget* v) { QTest::keyClick(enFila(v)->caja(0), Qt::Key_Escape); }, QString(QLatin1String("")), false},
        {"Cancelar", [&](QWidget* v) { QTest::mouseClick(enFila(v)->findChild<QPushButton*>(QStringLiteral("CmdCancelar")), Qt::LeftButton); },
         QString(QLatin1String("")), false},
    };
    for (const auto& c : casos) {
        auto w = rp::lookup::CrearVentanaLista();
        ASSERT_NE(w, nullptr);
        w->SQL = kClientes;
        // The lower-case field name still finds the CODIGO column, so CampoDevuelto is matched
        // ignoring case.
        w->CampoDevuelto = QStringLiteral("codigo");
        // The closing action must be queued before MostrarModal blocks.
        alMostrarse(c.cerrar);
        w->MostrarModal();
        EXPECT_EQ(w->ValorDevuelto, c.valor) << c.nombre;
        EXPECT_EQ(w->Valores.has_value(), c.conValores) << c.nombre;
        EXPECT_TRUE(op->mostrados.empty()) << c.nombre << ": " << errores().toStdString();
    }
}

// ValoresDefault pre-checks C2 by the CampoDevuelto column. FiltroInicial selects the first name
// beginning with "ana" when the window shows.
TEST_P(VentanaLista, CheckBoxesMarkAndInitialFilter) {
    Lib_FrmCons3 w;
    w.SQL = kClientes;
    w.CheckBoxes = true;
    w.CampoDevuelto = QStringLiteral("CODIGO");
    w.ValoresDefault = QStringLiteral("C2");
    w.FiltroInicial = QStringLiteral("ana");
    alMostrarse([](QWidget* v) {
        auto* w = static_cast<Lib_FrmCons3*>(v);
        EXPECT_EQ(filaElegida(*w), QStringLiteral("Ana Gomez"));
        // CmdTodos must be visible in check-box mode. As the result shows, it inverts the marks
        // rather than checking every row.
        auto* marcar = w->findChild<QPushButton*>(QStringLiteral("CmdTodos"));
        ASSERT_TRUE(marcar->isVisible());
        QTest::mouseClick(marcar, Qt::LeftButton);  // C2 was checked: all but C2 now
        // Down moves from the box into the list and one row on, to Bruno Perez, before Space
        // toggles that row.
        QTest::keyClick(w->caja(0), Qt::Key_Down);
        QTest::keyClick(w->lista(), Qt::Key_Space);  // the row after Ana Gomez unchecked by the operator
        QTest::keyClick(w->lista(), Qt::Key_Return);
    });
    w.MostrarModal();
    ASSERT_TRUE(w.Valores.has_value());
    QStringList codigos;
    // Valores holds the CampoDevuelto value of each checked row.
    for (const auto& v : *w.Valores) codigos << v.toString();
    // List order Ana (C4), Bruno (C5), Juan (C1), Juana (C2), O'Brien (C3): "Marcar" unchecked C2 and
    // checked the rest, Space unchecked Bruno, the row below Ana.
    codigos.sort();
    const QStringList esperados{QStringLiteral("C1"), QStringLiteral("C3"), QStringLiteral("C4")};
    EXPECT_EQ(codigos, esperados);
    // In check-box mode, ValorDevuelto stays invalid even though Return accepted.
    EXPECT_FALSE(w.ValorDevuelto.isValid());
}

TEST_P(VentanaLista, ArticleRowsTakeStockColoursAndF12RecordsAShortage) {
    Lib_FrmCons3 w;
    w.SQL = QStringLiteral("SELECT DESCRIPCION,IDARTICULO,PUNTOPEDIDO,Stock FROM V_MA_ARTICULOS ORDER BY DESCRIPCION");
    w.MuestraStock = QStringLiteral("si");
    w.StkNivel1 = QStringLiteral("65280");
    w.StkNivel3 = 255;
    w.Cargar();
    w.show();
    ASSERT_EQ(w.estado().filas.size(), 2u) << errores().toStdString();
    // The colours are read from the model's ForegroundRole for column 1, not from the painted
    // view.
    const auto* m = w.lista()->model();
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));  // p 10, s 4
    EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 255, 0));  // p 0, s 8

    // "te" selects Te d'Oro, the article the shortage is recorded for.
    QTest::keyClicks(w.caja(0), QStringLiteral("te"));
    // The queued Yes answers the confirmation question that F12 shows.
    op->respuestas.push_back(rp::vbYes);
    QTest::keyClick(w.lista(), Qt::Key_F12);
    ASSERT_EQ(op->mostrados.size(), 1u);
    // The question names the code and the description and breaks the line with CR LF.
    EXPECT_EQ(op->mostrados[0].texto, QStringLiteral("Desea informar el articulo A1 Te d'Oro\r\ncomo un faltante de stock?"));
    EXPECT_EQ(op->mostrados[0].titulo, QStringLiteral("Atención!"));
    rp::db::Recordset rs;
    QString sql = QStringLiteral("SELECT IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES");
    auto& s = rp::db::DB_Dll::principal();
    s.AbrirRecordset(sql, rs);
    ASSERT_FALSE(rs.EOF_());
    // IdArticulo is stored right-justified to 25 characters, so "A1" comes back with 23 leading
    // spaces. Usuario is the session's gUsuario.
    EXPECT_EQ(rs.Fields(0).toString(), QStringLiteral("A1").rightJustified(25));
    EXPECT_EQ(rs.Fields(1).toString(), QStringLiteral("Te d'Oro"));
    EXPECT_EQ(rs.Fields(2).toString(), s.gUsuario);
    rs.Close();
    // Recording a shortage leaves the window open.
    EXPECT_TRUE(w.isVisible());

    // A shortage that cannot be written is said, not taken as recorded; No writes nothing.
    ejecutar(QStringLiteral("DROP TABLE V_MV_FALTANTES"));
    op->respuestas.push_back(rp::vbYes);
    QTest::keyClick(w.caja(0), Qt::Key_F12);
    // The count goes from 1 to 3: the confirmation plus the failure message. F12 works from the
    // box as well as from the list.
    ASSERT_EQ(op->mostrados.size(), 3u);
    EXPECT_TRUE(op->mostrados[2].texto.startsWith(QStringLiteral("No se pudo informar el faltante de stock."))) << errores().toStdString();
    op->respuestas.push_back(rp::vbNo);
    QTest::keyClick(w.lista(), Qt::Key_F12);
    // Answering No shows only the question and writes nothing, so the count grows by one.
    EXPECT_EQ(op->mostrados.size(), 4u);
}

TEST_P(VentanaLista, StoredWidthsAndTheNewButton) {
    QFile anchos(dir.filePath(QStringLiteral("CONSULTASLEN.KDT")));
    ASSERT_TRUE(anchos.open(QIODevice::WriteOnly));
    // Widths are stored per table under the lower-case table name, as twips separated by '|'.
    anchos.write("\"t_clientes\",\"3000|1500|\"\r\n");
    anchos.close();
    QStringList lanzados;
    // The launcher hook is swapped for a recorder that returns 1, so no program runs. The old hook
    // is put back at the end.
    auto anterior = rp::lookup::LanzadorNuevo();
    rp::lookup::LanzadorNuevo() = [&](const QString& programa, const QString& adicional) {
        lanzados << programa + QLatin1Char('|') + adicional;
        return 1;
    };
    Lib_FrmCons3 w;
    w.SQL = kClientes;
    w.Cargar();
    w.show();
    // Twips divide by 15: 3000 gives 200 pixels and 1500 gives 100.
    EXPECT_EQ(w.lista()->columnWidth(0), 200);  // 3000 twips
    EXPECT_EQ(w.lista()->columnWidth(1), 100);
    // Each search box is sized to its column minus 3, here 97.
    EXPECT_EQ(w.caja(1)->width(), 100 - 3);     // the box follows its column
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("CmdNuevo")), Qt::LeftButton);
    // CmdNuevo launches "SHELL:V_TA_TABLAS", passing the query's table in upper case as the extra
    // argument, and leaves the window open.
    EXPECT_EQ(lanzados, QStringList{QStringLiteral("SHELL:V_TA_TABLAS|T_CLIENTES")});
    EXPECT_TRUE(w.isVisible());
    rp::lookup::LanzadorNuevo() = anterior;
}

TEST_P(VentanaLista, HeaderClickSortsAndHeadersFollowTheQuery) {
    Lib_FrmCons3 w;
    w.SQL = kClientes;
    w.Cargar();
    w.show();
    QTest::keyClicks(w.caja(0), QStringLiteral("juana"));
    auto* cabecera = w.lista()->horizontalHeader();
    // This point lies 5 pixels inside the CODIGO header section, halfway down.
    const QPoint codigo(cabecera->sectionViewportPosition(1) + 5, cabecera->height() / 2);
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, codigo);  // first click: descending
    // Sorting reorders estado().filas as well as the view.
    EXPECT_EQ(w.estado().filas.front().celdas[1], QStringLiteral("C5"));
    EXPECT_EQ(filaElegida(w), QStringLiteral("Juana Diaz"));  // the chosen row stays chosen
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, codigo);
    // A second click reverses the order to ascending.
    EXPECT_EQ(w.estado().filas.front().celdas[1], QStringLiteral("C1"));

    // Article lists title price columns after the configuration; "@10" widens the others by ten letters.
    ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION VALUES ('NOM_PCLASE3', 'Mayorista', '')"));
    Lib_FrmCons3 a;
    a.SQL = QStringLiteral("SELECT DESCRIPCION, 1 AS PRECIO3 FROM V_MA_ARTICULOS");
    a.Cargar();
    EXPECT_EQ(a.estado().columnas.at(1).titulo, QStringLiteral("Mayorista"));
    Lib_FrmCons3 d;
    d.SQL = kClientes;
    d.ValoresDefault = QStringLiteral("@10");
    d.Cargar();
    // The comparison uses window w's width for the same column as the baseline.
    EXPECT_EQ(d.estado().columnas.at(1).caracteres, w.estado().columnas.at(1).caracteres + 10);
    EXPECT_TRUE(op->mostrados.empty()) << errores().toStdString();
}

TEST_P(VentanaLista, PickerWithoutQuery) {
    Lib_FrmCons3 w;
    // Fills the window from a fixed list instead of a query. The false leaves check boxes off.
    w.PrepararSelector(QStringLiteral("Elija una opcion"), {{QStringLiteral("Dos")}, {QStringLiteral("Uno")}}, false);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Elija una opcion"));
    // isVisibleTo is used because the window is not shown yet. The picker hides CmdNueva, since
    // there is no query to go back to.
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("CmdNueva"))->isVisibleTo(&w));
    alMostrarse([](QWidget* v) {
        auto* w = static_cast<Lib_FrmCons3*>(v);
        QTest::keyClicks(w->caja(0), QStringLiteral("u"));
        // Type-ahead on "u" selects Uno and Return accepts it, so the text of that row is
        // returned.
        QTest::keyClick(w->caja(0), Qt::Key_Return);
    });
    w.MostrarModal();
    EXPECT_EQ(w.ValorDevuelto, QVariant(QStringLiteral("Uno")));

    Lib_FrmCons3 c;
    // The true flag starts Uno checked. aceptar() is called directly without showing the window,
    // and Valores carries just that item.
    c.PrepararSelector(QStringLiteral("Marque"), {{QStringLiteral("Uno"), true}, {QStringLiteral("Dos")}}, true);
    c.aceptar();
    EXPECT_EQ(*c.Valores, QVariantList{QStringLiteral("Uno")});
}

// A TEST_P suite needs an instantiation, and this macro provides one for VentanaLista.
RP_EN_AMBOS_MOTORES(VentanaLista);

class VentanaArbol : public BaseConsulta {};

namespace {
// Family codes ordered by IDFAMILIA. As the shapes below show, the tree nests each code under the
// shorter code that begins it.
const QString kFamilias = QStringLiteral("SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA");

// Codes of the nodes below `i`, as "code(child,child)".
QString forma(const QModelIndex& i) {
    const auto* m = i.model();
    // Keeps the text before the first '-' and trims it, so a node's label yields its code. The
    // root keeps its whole "Consulta..." text.
    QString t = i.data().toString().section(QLatin1Char('-'), 0, 0).trimmed();
    // A leaf prints only its code. Any other node adds its children, in order, inside parentheses.
    if (m->rowCount(i) == 0) return t;
    QStringList hijos;
    for (int f = 0; f < m->rowCount(i); ++f) hijos << forma(m->index(f, 0, i));
    return t + QLatin1Char('(') + hijos.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Returns the check state of node number `nodo`, as numbered by indice, as an int comparable with
// Qt::CheckState.
int marca(Lib_FrmCons3Tree& w, int nodo) { return w.indice(nodo).data(Qt::CheckStateRole).toInt(); }
}  // namespace

TEST_P(VentanaArbol, FamilyTreeWithChecksPropagated) {
    Lib_FrmCons3Tree w;
    w.SQL = kFamilias;
    w.CampoDevuelto = QStringLiteral("IDFAMILIA");
    w.CheckBoxes = true;
    w.Cargar();
    w.show();
    ASSERT_EQ(w.arbol()->model()->rowCount(), 1) << errores().toStdString();
    EXPECT_EQ(w.indice(0).data().toString(), QStringLiteral("Consulta..."));
    // indice numbers the nodes in this order: 0 is the root, then 1 "01", 2 "0101", 3 "0102", 4
    // "010201", 5 "02", 6 "0201" and 7 "0202", eight in all.
    EXPECT_EQ(forma(w.indice(0)), QStringLiteral("Consulta...(01(0101,0102(010201)),02(0201,0202))"));

    QTest::keyClicks(w.caja(), QStringLiteral("arroz"));
    // Type-ahead matches descriptions: "arroz" selects 0102 and expands its parent 01, which is
    // node 1.
    ASSERT_EQ(w.estado().Codigo(w.nodoSeleccionado()), QStringLiteral("0102"));
    EXPECT_TRUE(w.arbol()->isExpanded(w.indice(1)));  // its family opened to show it
    // Space on the tree checks the selected node and what lies below it.
    w.caja()->setText(QStringLiteral("almacen"));
    QTest::keyClick(w.caja(), Qt::Key_Down);
    QTest::keyClick(w.arbol(), Qt::Key_Space);
    EXPECT_EQ(marca(w, 1), Qt::Checked);
    EXPECT_EQ(marca(w, 4), Qt::Checked);  // 010201, two levels down
    EXPECT_EQ(marca(w, 5), Qt::Unchecked);
    // Unchecking 0102 also unchecks 010201 below it, but 01 stays checked.
    w.arbol()->model()->setData(w.indice(3), Qt::Unchecked, Qt::CheckStateRole);  // 0102 and below
    EXPECT_EQ(marca(w, 4), Qt::Unchecked);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    // Valores lists the checked codes in tree order and leaves out the root.
    EXPECT_EQ(*w.Valores, (QVariantList{QStringLiteral("01"), QStringLiteral("0101")}));
    EXPECT_FALSE(w.ValorDevuelto.isValid());
    EXPECT_TRUE(op->mostrados.empty()) << errores().toStdString();
}

TEST_P(VentanaArbol, SingleSelectionLooksTheCodeUp) {
    rp::lookup::ventana::InstalarVentanasConsulta();
    struct Caso {
        QString sql, campo, tecleo;
        Qt::Key tecla;
        QVariant valor;
    };
    const QString cuentas = QStringLiteral("SELECT CODIGO,DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");
    // "beb" selects family 02 by its description. "c" with Return gives an empty string yet sets
    // Valores, while Esc gives an empty string without Valores. MA_CUENTAS codes are returned
    // whatever the case of CampoDevuelto.
    const Caso casos[] = {
        {kFamilias, QStringLiteral("IDFAMILIA"), QStringLiteral("beb"), Qt::Key_Return, QStringLiteral("02")},
        {kFamilias, QStringLiteral("IDFAMILIA"), QStringLiteral("c"), Qt::Key_Return, QString(QLatin1String(""))},
        {kFamilias, QStringLiteral("IDFAMILIA"), QStringLiteral("0201"), Qt::Key_Escape, QString(QLatin1String(""))},
        {cuentas, QStringLiteral("CODIGO"), QStringLiteral("12"), Qt::Key_Return, QStringLiteral("12")},  // only in MA_CUENTAS
        {cuentas, QStringLiteral("codigo"), QStringLiteral("act"), Qt::Key_Return, QStringLiteral("1")},
    };
    for (const auto& c : casos) {
        auto w = rp::lookup::CrearVentanaArbol();
        ASSERT_NE(w, nullptr);
        w->SQL = c.sql;
        w->CampoDevuelto = c.campo;
        // c is captured by reference. It lives until the end of this iteration and MostrarModal
        // returns within it, so the timer sees a live case.
        alMostrarse([&](QWidget* v) {
            auto* t = static_cast<Lib_FrmCons3Tree*>(v);
            QTest::keyClicks(t->caja(), c.tecleo);
            QTest::keyClick(t->caja(), c.tecla);
        });
        w->MostrarModal();
        EXPECT_EQ(w->ValorDevuelto, c.valor) << c.tecleo.toStdString();
        // Valores is set on every Return, even when the value is empty.
        EXPECT_EQ(w->Valores.has_value(), c.tecla != Qt::Key_Escape);
    }
    EXPECT_TRUE(op->mostrados.empty()) << errores().toStdString();
}

TEST_P(VentanaArbol, F5WithAQuoteNarrowsTheTree) {
    Lib_FrmCons3Tree w;
    w.SQL = QStringLiteral("SELECT CODIGO,DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");
    w.CampoDevuelto = QStringLiteral("CODIGO");
    w.Cargar();
    w.show();
    // In MA_CUENTAS, 12 hangs under 1 and 2 has no children.
    EXPECT_EQ(forma(w.indice(0)), QStringLiteral("Consulta...(1(12),2)"));
    QTest::keyClicks(w.caja(), QStringLiteral("d'Ahorro"));
    QTest::keyClick(w.caja(), Qt::Key_F5);
    // Only 12's description contains the quoted text. With 1 left out, 12 hangs straight from the
    // root, and the box is emptied.
    EXPECT_EQ(forma(w.indice(0)), QStringLiteral("Consulta...(12)"));
    EXPECT_TRUE(w.caja()->text().isEmpty());

    // The family tree narrows to the families found; one whose parent is left out hangs at the root.
    Lib_FrmCons3Tree f;
    f.SQL = kFamilias;
    f.CampoDevuelto = QStringLiteral("IDFAMILIA");
    f.Cargar();
    QTest::keyClicks(f.caja(), QStringLiteral("O'Higgins"));
    QTest::keyClick(f.caja(), Qt::Key_F5);
    // Only 0202 matches "O'Higgins". With 02 left out, it hangs from the root.
    EXPECT_EQ(forma(f.indice(0)), QStringLiteral("Consulta...(0202)"));
    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("CmdNueva")), Qt::LeftButton);
    // CmdNueva rebuilds all eight nodes, root included.
    EXPECT_EQ(f.estado().nodos.size(), 8u);
    EXPECT_TRUE(op->mostrados.empty()) << errores().toStdString();
}

// The same instantiation for the VentanaArbol fixture.
RP_EN_AMBOS_MOTORES(VentanaArbol);
