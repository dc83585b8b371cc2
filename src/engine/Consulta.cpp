// Statement of a report run: the database filters and sorts; the engine only streams.
#include "engine/Consulta.h"

#include "db/Errores.h"
#include "engine/Agregacion.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace rp::engine {

namespace f = formula;

namespace {

const QString kFuente = QStringLiteral("MotorReporte");

[[noreturn]] void fallo(const QString& mensaje) {
    throw db::ErrorSistema(db::num::ErrorComando, mensaje, kFuente);
}

f::ExpresionPtr analizar(const QString& texto, const QString& donde, bool seleccion = false) {
    try {
        return seleccion ? f::analizarSeleccion(texto) : f::analizar(texto);
    } catch (const f::ErrorFormula& e) {
        fallo(QStringLiteral("No se entiende %1: %2").arg(donde, e.texto()));
    }
}

// Collects the fields an expression reads, following {@Name} into the named formulas.
class Recolector {
public:
    Recolector(const f::Formulas& formulas, const QSet<QString>& totales) : formulas_(formulas), totales_(totales) {}

    void visitar(const f::Expresion& e, std::vector<CampoFuente>& salida) {
        f::recorrerCampos(e, [&](const QString& t, const QString& c) { salida.push_back({t, c}); });
        f::recorrerFormulas(e, [&](const QString& n) {
            const QString k = n.toLower();
            if (vistas_.contains(k) || totales_.contains(k)) return;
            vistas_.insert(k);
            if (const auto x = formulas_.expresion(n)) visitar(*x, salida);
        });
    }
    void olvidar() { vistas_.clear(); }

private:
    const f::Formulas& formulas_;
    const QSet<QString>& totales_;
    QSet<QString> vistas_;
};

QString clave(const QString& t, const QString& c) { return t.toLower() + QLatin1Char('.') + c.toLower(); }

// Kind of a column from its declared SQLite type (empty for a computed column: unknown; flags, as
// below, too).
f::TipoColumna tipoDeclarado(const QString& declarado) {
    const QString t = declarado.toUpper();
    if (t.isEmpty()) return f::TipoColumna::Desconocido;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return f::TipoColumna::Texto;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME"))) return f::TipoColumna::Fecha;
    if (t.contains(QLatin1String("BOOL")) || t == QLatin1String("BIT") || t.contains(QLatin1String("SMALLINT")) ||
        t.contains(QLatin1String("TINYINT")))
        return f::TipoColumna::Desconocido;
    for (const char* n : {"INT", "DEC", "NUM", "REAL", "FLOA", "DOUB", "MONEY"})
        if (t.contains(QLatin1String(n))) return f::TipoColumna::Numero;
    return f::TipoColumna::Desconocido;
}

// Kind of a column from the ADO type code a cursor reports. Flags (logical and small integer
// columns) stay unknown: each engine compares them with a bound true/false or 0/1 as it always did.
f::TipoColumna tipoAdo(int codigo) {
    switch (codigo) {
    case 8: case 129: case 130: case 200: case 201: case 202: case 203: return f::TipoColumna::Texto;
    case 3: case 4: case 5: case 6: case 14: case 18: case 19: case 20: case 21: case 131:
        return f::TipoColumna::Numero;
    case 7: case 133: case 135: return f::TipoColumna::Fecha;
    default: return f::TipoColumna::Desconocido;
    }
}

}  // namespace

TiposColumna leerTiposColumna(db::Backend& backend, const QStringList& tablas) {
    TiposColumna r;
    for (const QString& t : tablas) {
        try {
            if (backend.motor() == db::Motor::Sqlite) {
                // A cursor on SQLite types a column only once it holds a row: ask for the declared types.
                auto c = backend.ejecutar(QStringLiteral("SELECT name, type FROM pragma_table_xinfo(?)"), {t});
                while (c && c->siguiente()) {
                    const auto k = tipoDeclarado(c->valor(1).toString());
                    if (k != f::TipoColumna::Desconocido) r.insert(clave(t, c->valor(0).toString()), k);
                }
            } else if (auto c = backend.ejecutar(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(t))) {
                for (int i = 0; i < c->columnas(); ++i)
                    if (const auto k = tipoAdo(c->tipo(i)); k != f::TipoColumna::Desconocido) r.insert(clave(t, c->nombre(i)), k);
            }
        } catch (const db::ErrorSistema&) {
            // Left unknown: the run's own statement reports a missing table clearly.
        }
    }
    return r;
}

ConsultaInforme armarConsulta(const Layout& layout, const f::Formulas& formulas, const QString& seleccion,
                              const QStringList& orden, db::Motor motor, const TiposColumna& tipos, bool agrupar) {
    ConsultaInforme r;

    // Tables of the data source, spelled as the layout declares them.
    QHash<QString, QString> tablas;
    QStringList nombres{layout.vista};
    for (const Enlace& e : layout.enlaces)
        nombres << e.tabla << e.izquierda.mid(1, e.izquierda.size() - 2) << e.derecha.mid(1, e.derecha.size() - 2);
    for (const QString& t : nombres)
        for (const QString& parte : t.split(QLatin1Char('.')))
            if (!esIdentificadorSql(parte.trimmed())) fallo(QStringLiteral("\"%1\" no es un nombre de tabla o campo válido").arg(t.left(80)));
    tablas.insert(layout.vista.toLower(), layout.vista);
    for (const Enlace& e : layout.enlaces) tablas.insert(e.tabla.toLower(), e.tabla);

    QSet<QString> totales;
    for (const Total& t : layout.totales) totales.insert(t.nombre.toLower());
    for (const Grupo& g : layout.grupos)
        for (const Total& t : g.totales) totales.insert(t.nombre.toLower());

    Recolector recolector(formulas, totales);
    std::vector<CampoFuente> leidos;
    auto leer = [&](const QString& texto, const QString& donde) {
        const auto e = analizar(texto, donde);
        recolector.visitar(*e, leidos);
        return e;
    };
    for (const Seccion& s : layout.secciones)
        for (const Elemento& e : s.elementos)
            for (const QString* t : {&e.expresion, &e.etiqueta, &e.porcentaje})
                if (!t->isEmpty()) leer(*t, QStringLiteral("el elemento de la línea %1").arg(e.linea));
    std::vector<std::vector<CampoFuente>> camposGrupo;
    for (size_t g = 0; g < layout.grupos.size(); ++g) {
        const Grupo& gr = layout.grupos[g];
        std::vector<CampoFuente> propios;
        recolector.olvidar();
        recolector.visitar(*analizar(gr.expresion, QStringLiteral("el grupo %1").arg(g + 1)), propios);
        leidos.insert(leidos.end(), propios.begin(), propios.end());
        camposGrupo.push_back(std::move(propios));
        recolector.olvidar();
        if (!gr.condicion.isEmpty()) leer(gr.condicion, QStringLiteral("la condición del grupo %1").arg(g + 1));
        if (!gr.etiqueta.isEmpty()) leer(gr.etiqueta, QStringLiteral("la etiqueta del grupo %1").arg(g + 1));
        for (const Total& t : gr.totales) leer(t.expresion, QStringLiteral("el total %1").arg(t.nombre));
    }
    for (const Total& t : layout.totales) leer(t.expresion, QStringLiteral("el total %1").arg(t.nombre));

    // Record selection: the run's formula and the layout's filter.
    f::ExpresionPtr sel;
    if (!seleccion.trimmed().isEmpty()) sel = analizar(seleccion, QStringLiteral("la fórmula de selección"), true);
    if (!layout.filtro.trimmed().isEmpty()) {
        const auto filtro = analizar(layout.filtro, QStringLiteral("el filtro del diseño"), true);
        sel = sel ? f::Expresion::binario(f::Expresion::Operador::Y, sel, filtro) : filtro;
    }
    if (sel) {
        recolector.olvidar();
        recolector.visitar(*sel, leidos);
    }

    // Sort: group fields (or the run's sort first when the layout says so), then the layout's own.
    std::vector<f::Orden> ordenes;
    auto agregarOrden = [&](const QString& texto) {
        try {
            if (const auto o = f::leerOrden(texto)) ordenes.push_back(*o);
        } catch (const f::ErrorFormula& e) {
            fallo(QStringLiteral("El campo de orden \"%1\" no es válido: %2").arg(texto, e.texto()));
        }
    };
    std::vector<f::Orden> deGrupos;
    for (size_t g = 0; g < camposGrupo.size(); ++g)
        for (const auto& c : camposGrupo[g]) deGrupos.push_back({c.tabla, c.campo, layout.grupos[g].descendente});
    if (!layout.ordenAntesDeGrupos) ordenes = deGrupos;
    for (const QString& o : orden) agregarOrden(o);
    if (layout.ordenAntesDeGrupos) ordenes.insert(ordenes.end(), deGrupos.begin(), deGrupos.end());
    for (const QString& o : layout.orden) agregarOrden(o);
    for (const auto& o : ordenes) leidos.push_back({o.tabla, o.campo});

    // Select list: every field once, each of a table of the data source.
    QHash<QString, int> indice;
    for (const auto& c : leidos) {
        // Names only reach the statement text: anything else is refused, whoever wrote it.
        if (!esIdentificadorSql(c.campo) || (!c.tabla.isEmpty() && !esIdentificadorSql(c.tabla)))
            fallo(QStringLiteral("{%1.%2} no es un nombre de campo válido").arg(c.tabla.left(80), c.campo.left(80)));
        if (!tablas.contains(c.tabla.toLower()))
            fallo(QStringLiteral("El campo {%1.%2} no está en el origen de datos del reporte (%3)").arg(c.tabla, c.campo, layout.vista));
        const QString k = clave(c.tabla, c.campo);
        if (indice.contains(k)) continue;
        indice.insert(k, int(r.campos.size()));
        r.campos.push_back({tablas.value(c.tabla.toLower()), c.campo});
    }

    auto columnaSql = [](const QString& ref) { return ref.mid(1, ref.size() - 2); };

    const f::ResolverColumna resolver = [&](const QString& t, const QString& c) -> std::optional<f::ColumnaSql> {
        const auto it = tablas.find(t.toLower());
        if (it == tablas.end()) return std::nullopt;
        return f::ColumnaSql(*it + QLatin1Char('.') + c, tipos.value(clave(t, c), f::TipoColumna::Desconocido));
    };

    f::FiltroSql filtro;
    if (sel) {
        try {
            filtro = f::traducir(*sel, resolver, motor, &formulas);
        } catch (const f::ErrorFormula& e) {
            fallo(QStringLiteral("No se puede aplicar la fórmula de selección: %1").arg(e.texto()));
        }
    }

    // When only summaries of the rows are printed, the database sums them: one row per innermost
    // group, grouped by every field read outside the summaries and the selection. A field that
    // varies inside a group only splits it in the statement; the engine adds the parts again.
    std::optional<std::vector<ResumenSql>> resumenes;
    if (agrupar && !filtro.residuo) resumenes = resumenesAgregables(layout, tipos);
    QStringList funciones;  // SQL functions of the summed fields, which follow the grouped ones
    int agrupados = -1;     // grouped fields at the head of the select list
    if (resumenes) {
        std::vector<CampoFuente> fuera;
        for (const auto& o : ordenes) fuera.push_back({o.tabla, o.campo});
        Recolector otros(formulas, totales);
        for (const Seccion& s : layout.secciones)
            for (const Elemento& e : s.elementos)
                if (e.tipo != TipoElemento::Resumen)
                    for (const QString* t : {&e.expresion, &e.etiqueta, &e.porcentaje})
                        if (!t->isEmpty()) otros.visitar(*analizar(*t, QStringLiteral("el elemento de la línea %1").arg(e.linea)), fuera);
        for (size_t g = 0; g < layout.grupos.size(); ++g) {
            const Grupo& gr = layout.grupos[g];
            otros.visitar(*analizar(gr.expresion, QStringLiteral("el grupo %1").arg(g + 1)), fuera);
            if (!gr.condicion.isEmpty()) otros.visitar(*analizar(gr.condicion, QStringLiteral("la condición del grupo %1").arg(g + 1)), fuera);
            if (!gr.etiqueta.isEmpty()) otros.visitar(*analizar(gr.etiqueta, QStringLiteral("la etiqueta del grupo %1").arg(g + 1)), fuera);
        }
        QSet<QString> vistos;
        std::vector<CampoFuente> agrupadas;
        for (const auto& c : fuera)
            if (!vistos.contains(clave(c.tabla, c.campo))) {
                vistos.insert(clave(c.tabla, c.campo));
                agrupadas.push_back({tablas.value(c.tabla.toLower()), c.campo});
            }
        // A summed field that is also read as it is cannot be both: the rows then stream.
        const bool ambos = std::any_of(resumenes->begin(), resumenes->end(),
                                       [&](const ResumenSql& x) { return vistos.contains(clave(x.tabla, x.campo)); });
        if (!ambos && !agrupadas.empty()) {
            agrupados = int(agrupadas.size());
            for (const ResumenSql& x : *resumenes) {
                agrupadas.push_back({tablas.value(x.tabla.toLower()), x.campo});
                funciones << QLatin1String(x.funcion);
            }
            r.campos = std::move(agrupadas);
            r.agrupada = true;
        }
    }

    // Joins: the linked tables that are read, and those their conditions need.
    QSet<QString> usadas;
    for (const auto& c : r.campos) usadas.insert(c.tabla.toLower());
    for (bool cambio = true; cambio;) {
        cambio = false;
        for (const Enlace& e : layout.enlaces) {
            if (!usadas.contains(e.tabla.toLower())) continue;
            for (const QString& lado : {e.izquierda, e.derecha}) {
                const QString t = lado.mid(1).section(QLatin1Char('.'), 0, 0).toLower();
                if (!usadas.contains(t)) {
                    usadas.insert(t);
                    cambio = true;
                }
            }
        }
    }
    auto columna = [](const CampoFuente& c) { return c.tabla + QLatin1Char('.') + c.campo; };
    QString sql = QStringLiteral("SELECT ");
    for (size_t i = 0; i < r.campos.size(); ++i) {
        if (i) sql += QStringLiteral(", ");
        if (agrupados >= 0 && int(i) >= agrupados)
            sql += QStringLiteral("%1(%2)").arg(funciones[qsizetype(i) - agrupados], columna(r.campos[i]));
        else
            sql += columna(r.campos[i]);
    }
    if (r.campos.empty()) sql += QStringLiteral("1");  // a layout that reads no field still counts rows
    sql += QStringLiteral(" FROM ") + layout.vista;
    for (const Enlace& e : layout.enlaces)
        if (usadas.contains(e.tabla.toLower()))
            sql += QStringLiteral(" LEFT JOIN %1 ON %2 = %3").arg(e.tabla, columnaSql(e.izquierda), columnaSql(e.derecha));

    if (!filtro.where.isEmpty()) sql += QStringLiteral(" WHERE ") + filtro.where;
    r.parametros = std::move(filtro.parametros);
    r.residuo = std::move(filtro.residuo);
    if (agrupados > 0) {
        sql += QStringLiteral(" GROUP BY ");
        for (int i = 0; i < agrupados; ++i) {
            if (i) sql += QStringLiteral(", ");
            sql += columna(r.campos[size_t(i)]);
        }
    }
    // A linked table's row is fixed by its join column (the link's key), so once that column is
    // sorted the table's other fields are constant among ties and add nothing but sorting cost.
    QStringList terminos;
    QSet<QString> ordenados;
    auto fijada = [&](const QString& tabla, auto& self, int profundidad) -> bool {
        if (profundidad > 16) return false;
        for (const Enlace& e : layout.enlaces) {
            if (e.tabla.compare(tabla, Qt::CaseInsensitive) != 0) continue;
            const QString izq = columnaSql(e.izquierda);
            const QString t = izq.section(QLatin1Char('.'), 0, 0), c = izq.section(QLatin1Char('.'), 1);
            return ordenados.contains(clave(t, c)) || self(t, self, profundidad + 1);
        }
        return false;
    };
    for (const auto& o : ordenes) {
        if (ordenados.contains(clave(o.tabla, o.campo))) continue;
        const bool redundante = fijada(o.tabla, fijada, 0);
        ordenados.insert(clave(o.tabla, o.campo));
        if (redundante) continue;
        if (const auto t = f::ordenSql(o, resolver, motor)) terminos << *t;
    }
    if (!terminos.isEmpty()) sql += QStringLiteral(" ORDER BY ") + terminos.join(QStringLiteral(", "));
    r.sql = sql;
    return r;
}

}  // namespace rp::engine
