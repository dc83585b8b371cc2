// The report window's lookups with the real lookup windows on the offscreen platform, on SQLite and
// PostgreSQL: the article lookup fills the field and moves on; Esc keeps what was there.
#include "BaseConsultas.h"
#include "lookup/InicioConsultas.h"
#include "lookup/ventana/InstalarVentanas.h"
#include "platform/Utiles.h"
#include "report/ventana/frmRp_Orvessa.h"

#include <QRadioButton>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace rp::lookup;

namespace {

// Acts on the lookup window once it is up (it runs its own modal loop).
void cuandoAbra(std::function<void(QWidget*)> accion) {
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, accion] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        t->stop();
        t->deleteLater();
        accion(modal);
    });
    t->start();
}

// The field that has the focus once the report window is active again (the offscreen platform does not
// activate it by itself when the lookup window closes).
bool conFoco(QWidget* campo) {
    QApplication::setActiveWindow(campo->window());
    return QTest::qWaitFor([campo] { return campo->hasFocus(); }, 5000);
}

QWidget* cajaConFoco(QWidget* modal) {
    if (auto* f = modal->focusWidget()) return f;
    return modal->findChild<QLineEdit*>();
}

}  // namespace

class VentanaInforme : public BaseConsultas {
protected:
    std::unique_ptr<rp::report::frmRp_Orvessa> w;

    void SetUp() override {
        BaseConsultas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PrepararConsultas(rp::db::DB_Dll::principal().gConnString, carpeta() + QStringLiteral("consultas.kdt"));
        ventana::InstalarVentanasConsulta();
        if (!CrearVentanaLista()) GTEST_SKIP() << "lookup windows not built";
        rp::Utiles::instancia().ArchivoVentanas = dir.filePath(QStringLiteral("ventanas.ini"));
        w = std::make_unique<rp::report::frmRp_Orvessa>();
        w->Cargar();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override {
        w.reset();
        rp::Utiles::instancia().ArchivoVentanas.clear();
        BaseConsultas::TearDown();
    }
    QLineEdit* campo(const char* nombre) {
        return w->txtfields[w->estado().IndiceControl(QString::fromLatin1(nombre))];
    }
};

TEST_P(VentanaInforme, ArticleLookupFillsTheFieldAndMovesOn) {
    // The first article, in the lookup's order, whose description starts with "Yerba".
    QString codigo;
    for (const QString& f : filas(QStringLiteral(
             "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
             "DESCRIPCION")))
        if (f.startsWith(QStringLiteral("Yerba"), Qt::CaseInsensitive)) {
            codigo = f.section(QLatin1Char('|'), 1).trimmed();
            break;
        }
    ASSERT_FALSE(codigo.isEmpty());

    // The article range is read (and enabled) by the consolidated report.
    w->OptTipo[1]->click();
    QLineEdit* desde = campo("ARTICULO_DESDE");
    desde->setFocus();
    cuandoAbra([](QWidget* modal) {
        QTest::keyClicks(cajaConFoco(modal), QStringLiteral("Yerba"));
        QTest::keyClick(cajaConFoco(modal), Qt::Key_Return);
    });
    QTest::keyClick(desde, Qt::Key_F2);
    EXPECT_EQ(desde->text(), codigo);
    EXPECT_TRUE(conFoco(campo("ARTICULO_Hasta")));
    EXPECT_TRUE(campo("ARTICULO_Hasta")->text().isEmpty());  // a lookup copies nothing into the to-field
    EXPECT_TRUE(op->mostrados.empty()) << op->mostrados.front().texto.toStdString();

    // Esc in the lookup keeps the field's text; the field is still validated and left.
    desde->setFocus();
    cuandoAbra([](QWidget* modal) { QTest::keyClick(cajaConFoco(modal), Qt::Key_Escape); });
    QTest::mouseClick(desde, Qt::RightButton);
    EXPECT_EQ(desde->text(), codigo);
    EXPECT_TRUE(conFoco(campo("ARTICULO_Hasta")));
}

RP_CONSULTAS_EN_AMBOS_MOTORES(VentanaInforme);
