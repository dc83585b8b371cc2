// The pickers without a query: options, checked options and the lines of a text file.
#include "VentanasGuionadas.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/Operador.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace rp::lookup;

// Each test gets a scripted operator and a fresh request object. The previous operator is kept so
// it can be restored.
class Selectores : public ::testing::Test {
protected:
    GuionLista lista;
    GuionArbol arbol;
    std::unique_ptr<rp::Operador> anterior;
    rp::OperadorGuionado* op = nullptr;

    void SetUp() override {
        auto g = std::make_unique<rp::OperadorGuionado>();
        op = g.get();
        anterior = rp::instalarOperador(std::move(g));
        Lib_ClsCons3::reiniciar();
        registrarGuiones(lista, arbol);
    }
    void TearDown() override {
        // The registered factories hold references to this fixture's scripts, which die with it.
        // They are cleared first, before the request object and operator are reset.
        RegistrarVentanasConsulta({});
        Lib_ClsCons3::reiniciar();
        rp::instalarOperador(std::move(anterior));
    }
    // Returns the option texts in order, or only the checked ones.
    static QStringList textos(const std::vector<OpcionSelector>& v, bool soloMarcadas = false) {
        QStringList t;
        for (const auto& o : v)
            if (!soloMarcadas || o.marcada) t << o.texto;
        return t;
    }
};

TEST_F(Selectores, MenuAndCheckedOptions) {
    auto& r = Lib_ClsCons3::instancia();
    lista.responder = [](PropiedadesLista& w) { w.ValorDevuelto = QStringLiteral("Dos"); };
    // The returned text is whatever the window put in ValorDevuelto. The title reaches the window
    // as CampoDevuelto, without checkboxes.
    EXPECT_EQ(r.MenuOpciones(QStringLiteral("Elija"), {QStringLiteral("Uno"), QStringLiteral("Dos")}),
              QStringLiteral("Dos"));
    // An array whose first element is an array: that one.
    r.MenuOpciones(QStringLiteral("Elija"), {QVariantList{QStringLiteral("A"), QStringLiteral("B")}});
    // An inner array passed as the first element has its own elements used as the options.
    ASSERT_EQ(lista.selectores.size(), 2u);
    EXPECT_EQ(textos(lista.selectores[0]), (QStringList{QStringLiteral("Uno"), QStringLiteral("Dos")}));
    EXPECT_EQ(textos(lista.selectores[1]), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(lista.vistas[0].CampoDevuelto, QStringLiteral("Elija"));
    EXPECT_FALSE(lista.vistas[0].CheckBoxes);

    lista.responder = [](PropiedadesLista& w) { w.Valores = QVariantList{QStringLiteral("Rojo")}; };
    // The first character of each entry is taken off as a mark: "1" checks the option and "0"
    // leaves it unchecked. "Azul" also loses its first letter and ends up unchecked.
    r.CheckOpciones(QStringLiteral("Colores"), {},
                    {QStringLiteral("1Rojo"), QStringLiteral("0Verde"), QStringLiteral("Azul")});
    EXPECT_EQ(textos(lista.selectores[2]),
              (QStringList{QStringLiteral("Rojo"), QStringLiteral("Verde"), QStringLiteral("zul")}));
    EXPECT_EQ(textos(lista.selectores[2], true), QStringList{QStringLiteral("Rojo")});
    EXPECT_TRUE(lista.vistas[2].CheckBoxes);
    // The checked values come back from the window's Valores.
    EXPECT_EQ(r.Valores, QVariantList{QStringLiteral("Rojo")});
}

TEST_F(Selectores, LinesOfAFile) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("lista.txt"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines end in CRLF, and the second line contains the separator passed below.
    f.write("Primera l\xEDnea\r\nSegunda; con separador\r\n");
    f.close();
    auto& r = Lib_ClsCons3::instancia();
    lista.responder = [](PropiedadesLista& w) { w.ValorDevuelto = QStringLiteral("Segunda; con separador"); };
    EXPECT_EQ(r.ConsultaDesdeArchivo(QStringLiteral("Archivo"), ruta, QStringLiteral(";")),
              QStringLiteral("Segunda; con separador"));
    // Each line becomes one option; the separator does not split "Segunda; con separador".
    EXPECT_EQ(textos(lista.selectores[0]),
              (QStringList{QStringLiteral("Primera línea"), QStringLiteral("Segunda; con separador")}));

    const QString falta = dir.filePath(QStringLiteral("falta.txt"));
    // A missing file gives empty text, one message with this exact wording including the trailing
    // space, and no window.
    EXPECT_TRUE(r.ConsultaDesdeArchivo(QStringLiteral("Archivo"), falta, {}).isEmpty());
    ASSERT_EQ(op->mostrados.size(), 1u);
    EXPECT_EQ(op->mostrados[0].texto,
              QStringLiteral("No existe el archivo ") + falta + QStringLiteral(" que desea consultar consulta "));
    EXPECT_EQ(lista.vistas.size(), 1u);
}
