// The list lookup window's state and rules: load, type-ahead, F5 re-query, sorting, checks, quantities,
// acceptance, the shortage row and the "N&uevo" program, all without widgets.
#pragma once

#include "lookup/VentanaConsulta.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace rp::db {
class Recordset;
}

namespace rp::lookup {

struct ColumnaLista {
    QString nombre;        // field name, remembered by the column's search box
    QString titulo;        // header text
    int caracteres = 0;    // width in letters "X"
    double twips = 0;      // stored width from the column-width file; 0 keeps the letter width
};

struct FilaLista {
    QStringList celdas;    // cell 0 is the row text
    bool marcada = false;
    QVariant color;        // stock colour (0x00BBGGRR number or its text); invalid = none
};

// Starts a program of the suite for "N&uevo"; returns the process id (0 = nothing started).
using LanzadorPrograma = std::function<int32_t(const QString& programa, const QString& adicional)>;
// The launcher "N&uevo" uses: MenuExes; tests put a recorder in its place.
LanzadorPrograma& LanzadorNuevo();

class ListaConsulta {
public:
    explicit ListaConsulta(PropiedadesLista& propiedades) : p(propiedades) {}

    PropiedadesLista& p;

    // ---- private state of the window ----
    QString SQLBase;
    QString SQLOriginal;
    QString ParteOrden;
    QString TablaConsulta;
    int ColumnaActual = 0;
    bool EsArticulos = false;
    bool modoSelector = false;  // a picker: rows given, no query

    std::vector<ColumnaLista> columnas;
    std::vector<FilaLista> filas;  // in list order
    int columnaOrden = -1;         // column the rows were last sorted by
    bool ordenAscendente = true;

    // Runs the query and fills columns and rows (the window's load). False when the query could not be
    // read (the session has already shown the error); the list is then empty.
    bool Cargar();
    // A picker without a query: one column headed `titulo`, one row per option.
    void PrepararSelector(const QString& titulo, const std::vector<OpcionSelector>& opciones, bool conChecks);

    // Type-ahead: 1-based index of the first row (list order) whose cell `columna` (the row text when
    // below 1) trimmed begins with `texto` trimmed, ignoring letter case; 0 when none.
    int Busqueda(int columna, const QString& texto) const;
    // 1-based index of the first column whose header equals `columna` (trimmed, any case); 0 when none.
    int IndiceColumna(const QString& columna) const;
    // The statement the F5 search of `texto` in search box `caja` runs; updates ParteOrden and SQLBase.
    QString SentenciaBusqueda(int caja, QString texto);
    // F5: the new statement becomes SQL and the window loads again.
    bool BuscarF5(int caja, const QString& texto);
    // "Nueva Busqueda": back to the first query, loaded again.
    bool NuevaBusqueda();

    // Sorting: by the first column ascending (OrdenarPorLwv), and by a header click (first click descending).
    void OrdenarPorPrimera();
    void OrdenarPorEncabezado(int columna);

    // "Marcar": every row's check inverted.
    void Marcar();
    // Unchecks every row (the request before a multiple selection).
    void DesmarcarTodas();

    // Quantity keys on row `fila` (0-based). The quantity column is the one headed "Cantidad".
    int ColumnaCantidad() const;  // 0-based cell index, -1 when the query has none
    void SumarCantidad(int fila);
    void RestarCantidad(int fila);
    // Shift+Insert: asks for the quantity through the operator.
    void PedirCantidad(int fila);

    // Accept ("Aceptar", Enter, double-click) with the selected row (0-based, -1 when none).
    void Aceptar(int filaSeleccionada);
    // "Cancelar".
    void Cancelar();

    // F12 on an article list: asks and, on Yes, records the row in V_MV_FALTANTES. True when recorded.
    bool InformarFaltante(int fila);
    // The statement that records the shortage (values as literals with their quotes doubled).
    static QString SentenciaFaltante(const QString& id, const QString& descripcion, const QString& fechaHora,
                                     const QString& usuario);

    // "N&uevo": program key and argument for the table being looked up, and the launch itself.
    static std::pair<QString, QString> ProgramaNuevo(const QString& tablaConsulta);
    void Nuevo();

    // The stock colour of an article row from its reorder point p and stock s.
    QVariant ColorStock(double p, double s) const;
    // A colour value as 0x00BBGGRR; nullopt when blank or not a number.
    static std::optional<uint32_t> ColorRgb(const QVariant& color);

    // The word after the first "from" of a statement.
    static QString TablaDe(const QString& sql);
    // The cell text of a row in column k (1-based; k = 1 is the row text); empty when out of range.
    QString Celda(int fila, int k) const;

private:
    void encolumnar(db::Recordset& rs);
    void leer(db::Recordset& rs);
    void aplicarAnchos();
};

}  // namespace rp::lookup
