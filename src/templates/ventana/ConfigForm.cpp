// Saving and restoring a window's control values through the walk of its controls.
#include "templates/ventana/ConfigForm.h"

#include "templates/TablaConfigForm.h"
#include "templates/ventana/ControlesConfig.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace rp::templates {

namespace {

bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Property names of the window's own rows, in the order of the value arrays below: y, x, width,
// height.
const char* const kPosicion[] = {"Top", "Left", "Width", "Height"};

// These rows use the window's object name as both TipoObjeto and Nombre, with an empty DataField.
std::vector<FilaConfig> filasVentana(QWidget* ventana) {
    const QString nombre = ventana->objectName();
    const int valores[] = {ventana->pos().y(), ventana->pos().x(), ventana->width(), ventana->height()};
    std::vector<FilaConfig> filas;
    for (int k = 0; k < 4; ++k)
        filas.push_back({nombre, nombre, QString::fromLatin1(kPosicion[k]), {}, QString::number(valores[k])});
    return filas;
}

// The kept position and size, then back inside the screen: an edge outside it goes to 0 and a
// size larger than the screen becomes the screen's.
void aplicarPosicion(QWidget* ventana, const QString& clave, const QString& dueno) {
    const QString nombre = ventana->objectName();
    int valores[] = {ventana->pos().y(), ventana->pos().x(), ventana->width(), ventana->height()};
    for (int k = 0; k < 4; ++k) {
        bool ok = false;
        const auto v = LeerValorConfig(clave, dueno, {nombre, nombre, QString::fromLatin1(kPosicion[k]), {}, {}});
        // A missing or non-numeric value keeps the window's current figure for that property.
        const int n = v ? v->trimmed().toInt(&ok) : 0;
        if (ok) valores[k] = n;
    }
    auto& [arriba, izquierda, ancho, alto] = valores;
    const QScreen* pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    if (pantalla) {
        const QRect zona = pantalla->availableGeometry();
        // With an available area 1920 wide starting at 0, a stored left of 2500 becomes 0 and a
        // width of 2400 becomes 1920.
        if (izquierda < zona.left() || izquierda > zona.right()) izquierda = zona.left();
        if (arriba < zona.top() || arriba > zona.bottom()) arriba = zona.top();
        ancho = std::min(ancho, zona.width());
        alto = std::min(alto, zona.height());
    }
    // A size of zero or less skips the resize, but the move still happens.
    if (ancho > 0 && alto > 0) ventana->resize(ancho, alto);
    ventana->move(izquierda, arriba);  // the frame's corner, title bar included
}

}  // namespace

QString GrabarConfigForm(QWidget* ventana, const QString& sufijo, const QString& filtro) {
    const QString clave = ClaveConfig(ventana->objectName(), sufijo);
    const QString dueno = DuenoConfig(sufijo);
    // On saving, the filter matches the type name or the name, without regard to case.
    auto elegido = [&filtro](const FilaConfig& f) {
        return filtro.isEmpty() || igual(filtro, f.TipoObjeto) || igual(filtro, f.Nombre);
    };
    std::vector<FilaConfig> filas;
    for (const ControlConfig& c : ControlesConfig(ventana))
        for (FilaConfig& f : FilasControl(c))
            if (elegido(f)) filas.push_back(std::move(f));
    // Position rows are added only with an empty suffix, so templates never carry the window's
    // position.
    if (sufijo.isEmpty())
        for (FilaConfig& f : filasVentana(ventana))
            if (elegido(f)) filas.push_back(std::move(f));
    return GrabarFilasConfig(clave, dueno, filtro, filas);
}

void AplicarConfigForm(QWidget* ventana, const QString& sufijo, const QString& filtro) {
    const QString clave = ClaveConfig(ventana->objectName(), sufijo);
    const QString dueno = DuenoConfig(sufijo);
    const BuscarValor buscar = [&](const FilaConfig& f) { return LeerValorConfig(clave, dueno, f); };
    for (const ControlConfig& c : ControlesConfig(ventana)) {
        // On restoring, the filter is compared with the control's name only.
        if (!filtro.isEmpty() && !igual(filtro, c.Nombre)) continue;
        try {
            AplicarControl(c, buscar);
        } catch (const std::exception&) {
            // One control that cannot take its value leaves the others to be restored.
        }
    }
    if (sufijo.isEmpty()) aplicarPosicion(ventana, clave, dueno);
}

}  // namespace rp::templates
