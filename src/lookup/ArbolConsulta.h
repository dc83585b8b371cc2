// The tree lookup window's state and rules: the family and general builders, type-ahead, F5, check
// propagation and acceptance, all without widgets.
#pragma once

#include "lookup/VentanaConsulta.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rp::lookup {

struct NodoArbol {
    QString clave;           // "A" + the row's code; the root is "A"
    QString texto;           // code + " - " + description; the root "Consulta..."
    int padre = -1;          // index of the parent node; -1 for the root
    int posicion = 0;        // place among its parent's children
    std::vector<int> hijos;  // in the order they were added
    bool marcado = false;
    int nivel = 0;           // depth below the root
};

// One row for a builder: code, description and (families) the parent code; a null parent hangs at the root.
struct FilaArbol {
    QString codigo;
    QString descripcion;
    QVariant relativo;
};

class ArbolConsulta {
public:
    explicit ArbolConsulta(PropiedadesArbol& propiedades) : p(propiedades) {}

    PropiedadesArbol& p;
    QString SQLBase;
    QString ParteOrden;
    std::vector<NodoArbol> nodos;  // in the order they were added; the root first

    // The family query: every family with a code, in code order.
    static QString SentenciaFamilias();
    // Each family's parent: the greatest code before it that is shorter (without blanks around it), or
    // null. Rows in code order; one pass.
    static void CalcularRelativos(std::vector<FilaArbol>& filas);

    // The window's load: new Valores, SQLBase = SQL, then the builder the query asks for.
    bool Cargar();
    // Builds from the query (families when the query reads v_ta_familias). False when it could not be read.
    bool Armar();
    bool ArmarTreeVFamilias();
    bool ArmarTreeVAutomatico();

    // The builders' arrangement of rows already read; usable without a database.
    void ArmarFamilias(const std::vector<FilaArbol>& filas);
    void ArmarAutomatico(const std::vector<FilaArbol>& filas);

    // Type-ahead: the first node (root first) whose code or description begins with `texto`; -1 when none.
    int BuscarNodo(const QString& texto) const;
    // The statement F5 runs for `texto`; updates ParteOrden and SQLBase.
    QString SentenciaBusqueda(const QString& texto);
    // F5: the new statement becomes SQL and the window loads again. On the family tree the search
    // narrows the family query instead (its statement is the builder's own).
    bool BuscarF5(const QString& texto);
    // "Nueva Busqueda": rebuilt from the current query (the family tree drops its searches).
    bool NuevaBusqueda();
    QStringList busquedasFamilia;  // texts searched on the family tree, in order

    // The operator checks or unchecks a node: six levels below it follow.
    void Marcar(int nodo, bool marcado);

    // Accept with the selected node (-1 when none); looks codes up through the session.
    void Aceptar(int seleccionado);
    void Cancelar();

    // The code of a node: its key without the first character.
    QString Codigo(int nodo) const;

private:
    void empezar(size_t filas = 0);
    int agregar(int padre, const QString& codigo, const QString& descripcion);
    int buscarClave(const QString& llaveMayusculas) const;  // node index, -1 when none
    std::vector<QString> llaves_;                          // upper-case keys, one per node
    std::unordered_map<std::u16string_view, int> porClave_;  // upper-case key -> first node with it
};

}  // namespace rp::lookup
