// The report layout: page, fonts, data source, formulas, groups and sections read from a .rpt file.
#pragma once

#include <QColor>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <stdexcept>
#include <vector>

namespace rp::engine {

// A layout file that cannot be read: names the file, line and column (both from 1; 0 when unknown).
class ErrorLayout : public std::runtime_error {
public:
    ErrorLayout(QString archivo, int linea, int columna, QString mensaje);
    const QString& archivo() const { return archivo_; }
    int linea() const { return linea_; }
    int columna() const { return columna_; }
    const QString& mensaje() const { return mensaje_; }
    // "file:line:column: message"
    QString texto() const;

private:
    QString archivo_;
    int linea_;
    int columna_;
    QString mensaje_;
};

enum class TipoSeccion { EncabezadoInforme, EncabezadoPagina, EncabezadoGrupo, Detalle, PieGrupo, PieInforme, PiePagina };
enum class TipoElemento { Texto, Campo, Formula, Resumen, Linea, Caja, Grafico };
enum class Funcion { Suma, Cuenta, Promedio, Minimo, Maximo };

struct Fuente {
    QString nombre;
    QString familia = QStringLiteral("DejaVu Sans");
    double puntos = 8;
    bool negrita = false;
    bool cursiva = false;
};

// One printable item. Positions and sizes are millimetres from the section's top-left corner.
struct Elemento {
    TipoElemento tipo = TipoElemento::Texto;
    QRectF rect;               // for lines: x1,y1 in topLeft, x2,y2 in bottomRight
    int fuente = 0;            // index into Layout::fuentes
    Qt::Alignment alineacion = Qt::AlignLeft;
    QString texto;             // Texto: literal with {pagina} {paginas} {fecha} {hora}
    QString expresion;         // Campo: "{Tabla.Columna}"; Formula, Resumen, Grafico (its figure): a field or "@Nombre"
    QString formato;           // numbers: decimals ("0", "2"); dates: a date pattern
    Funcion funcion = Funcion::Suma;
    double grosor = 0.2;       // lines and boxes, mm
    QColor color = Qt::black;
    QColor relleno;            // boxes; invalid = none
    int linea = 0;             // line in the file, for messages
    // Grafico: one bar per group of level grupo, named by etiqueta, with an optional percentage;
    // rect's height is one bar's row.
    int grupo = 0;
    QString etiqueta;
    QString porcentaje;
};

struct Seccion {
    TipoSeccion tipo = TipoSeccion::Detalle;
    int grupo = 0;             // group level (1..n) of group headers and footers
    double alto = 5;           // mm
    bool nuevaPaginaDespues = false;
    std::vector<Elemento> elementos;
};

// A named running total, readable in formulas as {@nombre}.
struct Total {
    QString nombre;
    Funcion funcion = Funcion::Suma;
    QString expresion;
};

struct Grupo {
    QString expresion;         // formula text: a field "{T.C}" or "{@Formula}"
    QString condicion;         // formula text; a group is shown (and counted outside) only when true
    QString etiqueta;          // formula text naming the group in the preview's tree; empty: its header's texts
    std::vector<Total> totales;
    bool descendente = false;
    bool repetirEncabezado = true;  // the group header repeats at the top of a new page
};

// A table joined to the main view: LEFT JOIN tabla ON izquierda = derecha (both "{T.C}").
struct Enlace {
    QString tabla;
    QString izquierda;
    QString derecha;
};

struct FormulaNombrada {
    QString nombre;
    QString texto;
};

struct Layout {
    QString archivo;
    int version = 1;
    QString titulo;
    QPageSize::PageSizeId papel = QPageSize::A4;
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QMarginsF margenes{10, 10, 10, 10};  // mm: left, top, right, bottom
    std::vector<Fuente> fuentes;         // index 0 is the default font
    QString vista;
    std::vector<Enlace> enlaces;
    QString filtro;                      // per-row formula of the layout, ANDed with the run's selection
    QStringList orden;                   // "+{T.C}" / "-{T.C}" after the groups
    bool ordenAntesDeGrupos = false;     // the run's sort fields sort the groups themselves
    std::vector<Total> totales;          // grand totals
    std::vector<FormulaNombrada> formulas;
    std::vector<Grupo> grupos;
    std::vector<Seccion> secciones;

    // Page size in mm with the orientation applied.
    QSizeF tamanoPagina() const;
    const FormulaNombrada* formula(const QString& nombre) const;
    FormulaNombrada* formula(const QString& nombre);
    // Sections of a kind (and group level for group sections), in file order.
    std::vector<const Seccion*> seccionesDe(TipoSeccion tipo, int grupo = 0) const;
};

// A table or column name as the layouts may spell it: a letter or "_", then letters, digits or
// "_", at most 128 characters. Only such names ever reach the statement text.
bool esIdentificadorSql(QStringView nombre);
// "{Table.Column}" or "{Column}" with names as above (spaces inside the braces allowed).
bool esReferenciaCampo(QStringView llave);

// Limits of what a layout may declare (millimetres for lengths).
inline constexpr double kCoordenadaMaxima = 2000;  // positions within a section and margins
inline constexpr double kGrosorMaximo = 50;
inline constexpr int kGruposMaximos = 50;

// Reads a layout. Throws ErrorLayout.
Layout leerLayout(const QString& archivo);
Layout parsearLayout(const QString& texto, const QString& archivo);

}  // namespace rp::engine
