// A failed range check leads the operator to the field; the summary offers only what it reads.
#include "VentanaDePrueba.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

void pulsar(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

const char* const kRangosDeArticulos[] = {"ARTICULO_DESDE", "ARTICULO_Hasta", "RUBRO_DESDE", "RUBRO_Hasta",
                                          "PROVEEDOR_DESDE", "PROVEEDOR_HASTA", "FLIA_DESDE", "FLIA_HASTA",
                                          "Marca_DESDE", "Marca_HASTA"};

}  // namespace

TEST_F(VentanaDePrueba, RangoInvertidoLlevaAlCampoQueLoNombra)
{
    const struct {
        const char *desde, *hasta, *valorDesde, *valorHasta, *foco, *nombrado;
    } casos[] = {
        {"RUBRO_DESDE", "RUBRO_Hasta", "9", "1", "RUBRO_DESDE", "Rubro"},
        {"PROVEEDOR_DESDE", "PROVEEDOR_HASTA", "B200", "A100", "PROVEEDOR_DESDE", "Proveedor"},
        // Leaving the "to" date with Tab validates nothing: the run's check catches it.
        {"FECHA_DESDE", "FECHA_Hasta", "31/05/2024", "01/05/2024", "FECHA_Hasta", "Fecha"},
    };
    abrir();
    pulsar(w->OptTipo[1]);
    for (const auto& c : casos) {
        for (const char* nombre : {c.desde, c.hasta})
            campo(nombre)->clear();
        escribir(c.desde, QString::fromLatin1(c.valorDesde));
        escribir(c.hasta, QString::fromLatin1(c.valorHasta));
        campo("UNEGOCIO_DESTINO")->setFocus();
        motor.ajustes.clear();
        const auto antes = op->mostrados.size();

        QTest::keyClick(campo("UNEGOCIO_DESTINO"), Qt::Key_F5);

        EXPECT_TRUE(ajustes("Opcion17=").isEmpty()) << c.desde;
        ASSERT_EQ(op->mostrados.size(), antes + 1) << c.desde;
        const QString texto = op->mostrados.back().texto;
        EXPECT_TRUE(texto.startsWith(QString::fromLatin1(c.nombrado) + ": ")) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QLatin1Char('{'))) << texto.toStdString();  // no formula field names
        EXPECT_EQ(QApplication::focusWidget(), campo(c.foco)) << c.desde;
        campo(c.desde)->clear();
        campo(c.hasta)->clear();
    }
}

TEST_F(VentanaDePrueba, ElResumidoDeshabilitaLoQueNoLee)
{
    abrir();
    auto habilitados = [this](bool esperado) {
        for (const char* nombre : kRangosDeArticulos) {
            EXPECT_EQ(campo(nombre)->isEnabled(), esperado) << nombre;
            EXPECT_EQ(w->lblTitulos[w->estado().IndiceControl(QString::fromLatin1(nombre))]->isEnabled(), esperado)
                << nombre;
        }
        EXPECT_EQ(w->frmGrupo->isEnabled(), esperado);
        EXPECT_EQ(w->Frame2->isEnabled(), esperado);
        // Dates, destination and units count for every type.
        for (const char* nombre : {"FECHA_DESDE", "FECHA_Hasta", "UNEGOCIO_DESTINO"})
            EXPECT_TRUE(campo(nombre)->isEnabled()) << nombre;
        EXPECT_TRUE(w->frmUnidadesNegocio->isEnabled());
    };
    habilitados(false);  // "Resumido de Artículos" at start
    pulsar(w->OptTipo[1]);
    habilitados(true);
    escribir("RUBRO_DESDE", QStringLiteral("12"));
    pulsar(w->OptTipo[2]);
    habilitados(false);
    // What was typed stays for when the consolidated report is chosen again.
    pulsar(w->OptTipo[1]);
    EXPECT_EQ(campo("RUBRO_DESDE")->text(), QStringLiteral("12"));
}
