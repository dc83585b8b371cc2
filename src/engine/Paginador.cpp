// Row stream to pages. Only the current page's drawing list and one row per group level are kept.
#include "engine/Paginador.h"

#include "db/Errores.h"
#include "engine/Formato.h"
#include "engine/Grafico.h"

#include <QLocale>
#include <algorithm>
#include <map>
#include <optional>

namespace rp::engine {

namespace f = formula;

namespace {

// Same source name as the facade, so formula errors report the same origin.
const QString kFuente = QStringLiteral("MotorReporte");

// Running summary of one function over the values it received (only what the function needs).
struct Acumulador {
    double suma = 0;
    qint64 cuenta = 0;   // non-null values
    QVariant minimo, maximo;

    // Null values are skipped entirely and never counted, so Promedio averages only non-null
    // values.
    void agregar(const QVariant& v, Funcion fn) {
        if (f::esNulo(v)) return;
        ++cuenta;
        switch (fn) {
        case Funcion::Suma:
        case Funcion::Promedio: suma += v.toDouble(); break;
        case Funcion::Cuenta: break;
        case Funcion::Minimo:
            // Minimum and maximum keep the original QVariant and compare with the formula rules,
            // so dates and texts work too. comparar can throw when the kinds differ.
            if (!minimo.isValid() || f::comparar(v, minimo) < 0) minimo = v;
            break;
        case Funcion::Maximo:
            if (!maximo.isValid() || f::comparar(v, maximo) > 0) maximo = v;
            break;
        }
    }
    // Merges a closed group's accumulator into an outer level. Minimum and maximum are taken only
    // from a side that holds a value.
    void sumar(const Acumulador& o) {
        suma += o.suma;
        cuenta += o.cuenta;
        if (o.minimo.isValid() && (!minimo.isValid() || f::comparar(o.minimo, minimo) < 0)) minimo = o.minimo;
        if (o.maximo.isValid() && (!maximo.isValid() || f::comparar(o.maximo, maximo) > 0)) maximo = o.maximo;
    }
    QVariant valor(Funcion fn) const {
        switch (fn) {
        case Funcion::Suma: return suma;
        case Funcion::Cuenta: return cuenta;
        // An average of no values is null. Three values summing to 12 give 4.
        case Funcion::Promedio: return cuenta ? QVariant(suma / double(cuenta)) : QVariant();
        case Funcion::Minimo: return minimo;
        case Funcion::Maximo: return maximo;
        }
        return {};
    }
};

// An item's or a total's value: a column read directly, or a formula evaluated.
struct Valor {
    // An index of 0 or more reads the row's column directly; -1 means the expression is evaluated.
    int columna = -1;
    f::ExpresionPtr expresion;
};

}  // namespace

// The environment that formulas evaluate against: fields come from the current row, and {@name}
// comes from totals or from named formulas memoized per row.
struct Paginador::Impl : f::Entorno {
    const Layout& layout;
    const f::Formulas& formulas;
    std::vector<CampoFuente> campos;
    Documento* documento;
    QString notas;
    QString fechaImpresion, horaImpresion;

    // Row access
    QHash<QString, int> indiceCampo;  // "tabla.campo" in lower case
    // Cache keyed by the character data of the table and field strings. Each hit is confirmed by
    // name before it is used.
    mutable std::map<std::pair<const QChar*, const QChar*>, int> porPuntero;
    // The row being read: either the incoming row or anterior.
    const std::vector<QVariant>* fila = nullptr;
    std::vector<QVariant> anterior;   // the last row kept: footers read it

    // Named formulas: memo per row
    QHash<QString, int> indiceFormula;
    std::vector<f::ExpresionPtr> expresiones;
    // memo[i] is valid only while memoGen[i] equals generacion. generacion starts at 1 and memoGen
    // at 0, so nothing is valid at first.
    mutable std::vector<QVariant> memo;
    mutable std::vector<quint64> memoGen;
    // Set while formula i is being evaluated, to detect a formula that reaches itself.
    mutable std::vector<char> enCurso;
    quint64 generacion = 1;

    // Totals: the anonymous summaries of items and the named totals
    struct Resumen {
        Funcion funcion;
        Valor valor;
        int alcance;  // 0 = whole report, g = group g
        int destino;  // level a row adds to: the innermost level with a condition below alcance
        // Index 0 is the whole report; index g is group level g.
        std::vector<Acumulador> parcial;  // one per level 0..n
    };
    std::vector<Resumen> resumenes;
    QHash<QString, int> indiceTotal;               // named totals
    QHash<const Elemento*, int> resumenDeElemento;  // summary items
    QHash<const Elemento*, Valor> valorDeElemento;  // field and formula items

    // Groups
    int niveles = 0;
    std::vector<Valor> valorGrupo;
    std::vector<f::ExpresionPtr> condicionGrupo;
    std::vector<f::ExpresionPtr> etiquetaGrupo;  // the group's name in the tree of marks

    // Chart items: the bars gathered as their groups close, drawn with the report footer.
    struct GraficoEnCurso {
        const Elemento* elemento = nullptr;
        Valor etiqueta, valor, porcentaje;
        std::vector<EntradaGrafico> entradas;
    };
    std::vector<GraficoEnCurso> graficos;
    std::vector<QVariant> claveGrupo;
    std::vector<QVariant> clavesFila;
    std::vector<char> filtrado;  // level has a condition
    // Selection applied here, row by row; null means every row is accepted.
    f::ExpresionPtr residuo;

    // Page state
    struct Bloque {
        double alto = 0;
        std::vector<Trazo> trazos;  // section-relative
        bool nuevaPaginaDespues = false;
        QString etiqueta;           // group headers: the layout's label of the group, when it gives one
    };
    std::vector<Trazo> pagina;
    // Reused for every row, so detail traces do not need a new block each time.
    Bloque filaDibujada;  // reused for every detail line
    bool paginaAbierta = false;
    bool iniciado = false;
    // Set after a section with nuevaPaginaDespues. The break happens at the next placement, so a
    // last section with the flag adds no empty page.
    bool saltoPendiente = false;
    double y = 0;
    double inicioCuerpo = 0;  // where the rows of the current page begin
    // The lowest y that rows may reach. For example, a 297 mm page with a 10 mm bottom margin and
    // 8 mm of page footers gives 279.
    double limite = 0;
    double altoPie = 0;
    std::vector<std::optional<Bloque>> encabezadoPendiente;  // per level
    std::vector<std::optional<Bloque>> encabezadoVigente;    // per level, for repeating on a new page
    std::vector<char> contenidoDibujado;                     // per level: something was drawn inside

    const Seccion* detalle = nullptr;
    std::vector<const Seccion*> detalles;
    const Seccion* seccionExportada = nullptr;
    ReceptorFilas receptor;
    ReceptorMarcas receptorMarcas;
    std::vector<const Elemento*> columnasExp;
    std::vector<const Elemento*> columnasCabecera;  // group-header fields leading every row
    QStringList titulosCabecera;
    qint64 leidas = 0, aceptadas = 0;

    Impl(const Layout& l, const f::Formulas& fs, std::vector<CampoFuente> c, Documento* doc, QString n)
        : layout(l), formulas(fs), campos(std::move(c)), documento(doc), notas(std::move(n)) {
        // The date and time are taken once, so every page of the run shows the same print time.
        const QDateTime ahora = QDateTime::currentDateTime();
        fechaImpresion = ahora.toString(QStringLiteral("dd/MM/yyyy"));
        horaImpresion = ahora.toString(QStringLiteral("hh:mm"));
        for (int i = 0; i < int(campos.size()); ++i)
            indiceCampo.insert(clave(campos[size_t(i)].tabla, campos[size_t(i)].campo), i);
        for (const QString& nombre : formulas.nombres()) {
            // Formula names are stored in lower case, so look-ups ignore case.
            indiceFormula.insert(nombre.toLower(), int(expresiones.size()));
            expresiones.push_back(formulas.expresion(nombre));
        }
        memo.resize(expresiones.size());
        memoGen.assign(expresiones.size(), 0);
        enCurso.assign(expresiones.size(), 0);

        niveles = int(layout.grupos.size());
        // Sized niveles + 1 so that level g is its own index; index 0 never has a condition.
        filtrado.assign(size_t(niveles + 1), 0);
        for (int g = 1; g <= niveles; ++g) {
            const Grupo& gr = layout.grupos[size_t(g - 1)];
            valorGrupo.push_back(compilar(gr.expresion, QStringLiteral("el grupo %1").arg(g)));
            // The group's condition and label are only parsed, but its expression is compiled and
            // may become a direct column.
            condicionGrupo.push_back(gr.condicion.isEmpty() ? nullptr : analizar(gr.condicion, QStringLiteral("el grupo %1").arg(g)));
            filtrado[size_t(g)] = !gr.condicion.isEmpty();
            etiquetaGrupo.push_back(gr.etiqueta.isEmpty() ? nullptr : analizar(gr.etiqueta, QStringLiteral("la etiqueta del grupo %1").arg(g)));
        }
        // Group totals are registered before grand totals. QHash::insert replaces entries, so a
        // grand total wins over a group total of the same name.
        for (int g = 1; g <= niveles; ++g)
            for (const Total& t : layout.grupos[size_t(g - 1)].totales) agregarTotal(t, g);
        for (const Total& t : layout.totales) agregarTotal(t, 0);
        claveGrupo.resize(size_t(niveles + 1));
        encabezadoPendiente.resize(size_t(niveles + 1));
        encabezadoVigente.resize(size_t(niveles + 1));
        contenidoDibujado.assign(size_t(niveles + 1), 0);

        for (const Seccion& s : layout.secciones) {
            // Items in group sections summarize over their group; items in any other section, page
            // sections included, summarize over the whole report.
            const int alcance = (s.tipo == TipoSeccion::PieGrupo || s.tipo == TipoSeccion::EncabezadoGrupo) ? s.grupo : 0;
            for (const Elemento& e : s.elementos) {
                const QString donde = QStringLiteral("el elemento de la línea %1").arg(e.linea);
                if (e.tipo == TipoElemento::Resumen) {
                    // Items are keyed by address, so the layout must not change while the
                    // paginator holds it.
                    resumenDeElemento.insert(&e, int(resumenes.size()));
                    resumenes.push_back(nuevoResumen(e.funcion, compilar(e.expresion, donde), alcance));
                } else if (e.tipo == TipoElemento::Campo || e.tipo == TipoElemento::Formula) {
                    valorDeElemento.insert(&e, compilar(e.expresion, donde));
                } else if (e.tipo == TipoElemento::Grafico) {
                    graficos.push_back({&e, compilar(e.etiqueta, donde), compilar(e.expresion, donde),
                                        e.porcentaje.isEmpty() ? Valor{} : compilar(e.porcentaje, donde), {}});
                }
            }
            if (s.tipo == TipoSeccion::Detalle) {
                // The first Detalle section decides height and visibility; every Detalle section
                // is drawn for each row.
                if (!detalle) detalle = &s;
                detalles.push_back(&s);
            }
            // The heights of all page footers add up to the space reserved at the bottom of every
            // page.
            if (s.tipo == TipoSeccion::PiePagina) altoPie += s.alto;
        }
        // The rows of the report are the detail lines, or the innermost group footer when the
        // detail draws nothing (a consolidated report).
        auto conValores = [](const Seccion* s) {
            return s && std::any_of(s->elementos.begin(), s->elementos.end(), [](const Elemento& e) {
                       return e.tipo == TipoElemento::Campo || e.tipo == TipoElemento::Formula || e.tipo == TipoElemento::Resumen;
                   });
        };
        // The detail is exported only if it has value items and a positive height. Otherwise the
        // search goes from the innermost group footer outward for the first one with value items.
        if (conValores(detalle) && detalle->alto > 0) seccionExportada = detalle;
        for (int g = niveles; g >= 1 && !seccionExportada; --g)
            for (const Seccion* s : layout.seccionesDe(TipoSeccion::PieGrupo, g))
                if (conValores(s)) {
                    seccionExportada = s;
                    break;
                }
        if (seccionExportada) {
            // Each row also carries the fields of the group headers above it, outermost first, so a
            // line of the table can be tied to its group (an order, a rubro) on its own.
            const int hasta = seccionExportada->tipo == TipoSeccion::PieGrupo ? seccionExportada->grupo : niveles;
            for (int g = 1; g <= hasta; ++g)
                for (const Seccion* s : layout.seccionesDe(TipoSeccion::EncabezadoGrupo, g)) agregarCabecera(*s);
            for (const Elemento& e : seccionExportada->elementos)
                if (e.tipo == TipoElemento::Campo || e.tipo == TipoElemento::Formula || e.tipo == TipoElemento::Resumen)
                    columnasExp.push_back(&e);
            // Columns run from left to right by x. The stable sort keeps file order for items with
            // the same x.
            std::stable_sort(columnasExp.begin(), columnasExp.end(),
                             [](const Elemento* a, const Elemento* b) { return a->rect.x() < b->rect.x(); });
        }
        limite = layout.tamanoPagina().height() - layout.margenes.bottom() - altoPie;
    }

    // The value items of a group header become leading columns, titled by the text just left of
    // them ("Pedido", "Origen") or, without one, by their field or formula name.
    void agregarCabecera(const Seccion& s) {
        // Texts stay in the list so each value item can look at its left neighbour.
        std::vector<const Elemento*> orden;
        for (const Elemento& e : s.elementos)
            if (e.tipo == TipoElemento::Texto || e.tipo == TipoElemento::Campo || e.tipo == TipoElemento::Formula) orden.push_back(&e);
        std::stable_sort(orden.begin(), orden.end(), [](const Elemento* a, const Elemento* b) { return a->rect.x() < b->rect.x(); });
        for (size_t i = 0; i < orden.size(); ++i) {
            const Elemento* e = orden[i];
            if (e->tipo == TipoElemento::Texto) continue;
            const Elemento* antes = i > 0 ? orden[i - 1] : nullptr;
            QString titulo;
            // A text holding a brace, a placeholder such as {pagina}, is not used as a title.
            if (antes && antes->tipo == TipoElemento::Texto && !antes->texto.contains(QLatin1Char('{'))) {
                titulo = antes->texto.trimmed();
            } else {
                // For example, "{Pedidos.NUMERO}" gives "Numero", and "{@Total}" gives "Total".
                QString nombre = e->expresion;
                nombre.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('@'));
                nombre = nombre.section(QLatin1Char('.'), -1);
                titulo = nombre.left(1).toUpper() + nombre.mid(1).toLower();
            }
            columnasCabecera.push_back(e);
            titulosCabecera.push_back(titulo);
        }
    }

    // Both parts are lower-cased, so matches ignore case.
    static QString clave(const QString& tabla, const QString& campo) {
        return tabla.toLower() + QLatin1Char('.') + campo.toLower();
    }

    [[noreturn]] static void fallo(const QString& donde, const QString& mensaje) {
        throw db::ErrorSistema(db::num::ErrorComando, QStringLiteral("Error en una fórmula del reporte (%1): %2").arg(donde, mensaje), kFuente);
    }

    // A parse error becomes ErrorSistema naming the place; the function never returns without a
    // tree.
    f::ExpresionPtr analizar(const QString& texto, const QString& donde) const {
        try {
            return f::analizar(texto);
        } catch (const f::ErrorFormula& e) {
            fallo(donde, e.texto());
        }
    }

    Valor compilar(const QString& texto, const QString& donde) const {
        Valor v;
        v.expresion = analizar(texto, donde);
        // Only a bare field found in the data source becomes a direct column. Any other expression
        // is evaluated, and an unknown field then fails through campo.
        if (v.expresion->tipo() == f::Expresion::Tipo::Campo) {
            const auto it = indiceCampo.find(clave(v.expresion->tabla(), v.expresion->campo()));
            if (it != indiceCampo.end()) v.columna = *it;
        }
        return v;
    }

    Resumen nuevoResumen(Funcion fn, Valor v, int alcance) {
        int destino = alcance;
        // Searches from the innermost level down to just above alcance for a level with a
        // condition. With levels 1 to 3, a condition only on 2, and a report total, destino is 2;
        // cerrarGrupo(2) passes it outward only when group 2 is shown.
        for (int k = niveles; k > alcance; --k)
            if (filtrado[size_t(k)]) {
                destino = k;
                break;
            }
        return Resumen{fn, std::move(v), alcance, destino, std::vector<Acumulador>(size_t(niveles + 1))};
    }

    void agregarTotal(const Total& t, int alcance) {
        // Total names are lower-cased, like formula names.
        indiceTotal.insert(t.nombre.toLower(), int(resumenes.size()));
        resumenes.push_back(nuevoResumen(t.funcion, compilar(t.expresion, QStringLiteral("el total %1").arg(t.nombre)), alcance));
    }

    // ---- Entorno ----
    QVariant campo(const QString& tabla, const QString& nombre) const override {
        // Formulas pass the names held by their trees, so the text pointers make a cheap first
        // look-up; the names are still compared before the column is trusted.
        const auto k = std::make_pair(tabla.constData(), nombre.constData());
        // On a miss or a name mismatch, the field is looked up by name and the cache entry is
        // overwritten. A field not in the data source throws ErrorFormula.
        auto it = porPuntero.find(k);
        if (it == porPuntero.end() || campos[size_t(it->second)].tabla.compare(tabla, Qt::CaseInsensitive) != 0 ||
            campos[size_t(it->second)].campo.compare(nombre, Qt::CaseInsensitive) != 0) {
            const auto i = indiceCampo.find(clave(tabla, nombre));
            if (i == indiceCampo.end())
                throw f::ErrorFormula(QStringLiteral("field {%1.%2} is not in the report's data source").arg(tabla, nombre));
            it = porPuntero.insert_or_assign(k, *i).first;
        }
        // Without a current row, a known field reads as null.
        return fila ? (*fila)[size_t(it->second)] : QVariant();
    }

    QVariant formula(const QString& nombre) const override {
        const QString k = nombre.toLower();
        // A total hides a named formula of the same name. It reads the accumulator of its own
        // scope, which holds the value so far.
        const auto t = indiceTotal.find(k);
        if (t != indiceTotal.end()) {
            const Resumen& r = resumenes[size_t(*t)];
            return r.parcial[size_t(r.alcance)].valor(r.funcion);
        }
        const auto it = indiceFormula.find(k);
        if (it == indiceFormula.end()) throw f::ErrorFormula(QStringLiteral("unknown formula {@%1}").arg(nombre));
        const size_t i = size_t(*it);
        // Already evaluated for this row, so the stored value is reused.
        if (memoGen[i] == generacion) return memo[i];
        if (enCurso[i]) throw f::ErrorFormula(QStringLiteral("formula {@%1} refers to itself").arg(nombre));
        enCurso[i] = 1;
        QVariant v;
        try {
            v = f::evaluar(*expresiones[i], *this);
        } catch (...) {
            enCurso[i] = 0;
            throw;
        }
        enCurso[i] = 0;
        memo[i] = v;
        memoGen[i] = generacion;
        return v;
    }

    // Raising the generation invalidates every memo at once whenever the row changes.
    void usarFila(const std::vector<QVariant>* f) {
        fila = f;
        ++generacion;
    }

    // donde() names the failing place; it is only called when something fails.
    template <typename Donde>
    QVariant valor(const Valor& v, Donde donde) const {
        // A direct column is read without evaluation; without a row it is null.
        if (v.columna >= 0) return fila ? (*fila)[size_t(v.columna)] : QVariant();
        try {
            return f::evaluar(*v.expresion, *this);
        } catch (const f::ErrorFormula& e) {
            fallo(donde(), e.texto());
        }
    }

    static QString enLinea(int linea) { return QStringLiteral("el elemento de la línea %1").arg(linea); }

    // ---- Sections ----
    QString textoLiteral(const QString& t, bool* numeracion) const {
        *numeracion = t.contains(QLatin1String("{pagina"));
        // Texts without a brace are returned as they are. {pagina} and {paginas} are left
        // untouched; the flag only records that the text holds them.
        if (!t.contains(QLatin1Char('{'))) return t;
        QString s = t;
        s.replace(QLatin1String("{fecha}"), fechaImpresion);
        s.replace(QLatin1String("{hora}"), horaImpresion);
        s.replace(QLatin1String("{nota}"), notas);
        return s;
    }

    Bloque renderizar(const Seccion& s) {
        Bloque b;
        renderizarEn(s, b);
        return b;
    }

    void renderizarEn(const Seccion& s, Bloque& b) {
        // Height and page-break flag are set even without a document, so pagination and export
        // still run without drawing.
        b.alto = s.alto;
        b.nuevaPaginaDespues = s.nuevaPaginaDespues;
        b.trazos.clear();
        if (!documento) return;
        b.trazos.reserve(s.elementos.size());
        for (const Elemento& e : s.elementos) {
            Trazo t;
            t.rect = e.rect;
            t.color = e.color.rgba();
            t.fuente = quint8(e.fuente);
            t.alineacion = quint16(e.alineacion);
            t.grosor = float(e.grosor);
            switch (e.tipo) {
            case TipoElemento::Texto: t.texto = textoLiteral(e.texto, &t.numeracion); break;
            case TipoElemento::Campo:
            case TipoElemento::Formula:
                // Field and formula items are formatted with their own pattern. Their Valor was
                // compiled in the constructor for every such item.
                t.texto = formatear(valor(*valorDeElemento.constFind(&e), [&] { return enLinea(e.linea); }), e.formato);
                break;
            case TipoElemento::Resumen: {
                const Resumen& r = resumenes[size_t(resumenDeElemento.value(&e))];
                // A summary shows its scope's accumulator as it stands at this moment.
                t.texto = formatear(r.parcial[size_t(r.alcance)].valor(r.funcion), e.formato);
                break;
            }
            case TipoElemento::Linea: t.tipo = Trazo::Linea; break;
            case TipoElemento::Grafico: continue;  // its rows follow the section (colocarGraficos)
            case TipoElemento::Caja:
                t.tipo = Trazo::Caja;
                // A fill of 0 means the box is not filled.
                t.relleno = e.relleno.isValid() ? e.relleno.rgba() : 0;
                break;
            }
            // Texts that come out empty add no trace.
            if (t.tipo == Trazo::Texto && t.texto.isEmpty()) continue;
            b.trazos.push_back(std::move(t));
        }
    }

    void colocar(const Bloque& b) {
        // A block with no height and nothing to draw takes no space and causes no page break.
        if (b.alto <= 0 && b.trazos.empty()) return;
        // A new page starts when a break is pending or the block would pass limite; 1e-6 absorbs
        // rounding. With y at 270, a 10 mm block and limite 279, the block goes to a new page.
        if (saltoPendiente || y + b.alto > limite + 1e-6) nuevaPagina();
        volcar(b, y);
        y += b.alto;
        if (b.nuevaPaginaDespues) saltoPendiente = true;
    }

    void volcar(const Bloque& b, double arriba) {
        if (!documento) return;
        // Section-relative traces are moved by the left margin and by the block's top.
        const double izq = layout.margenes.left();
        for (const Trazo& t : b.trazos) {
            pagina.push_back(t);
            pagina.back().rect.translate(izq, arriba);
        }
    }

    void colocarSecciones(TipoSeccion tipo, int grupo = 0) {
        for (const Seccion* s : layout.seccionesDe(tipo, grupo)) colocar(renderizar(*s));
    }

    // A section with a chart: its other items down to the chart's top, then one row per bar (pages
    // break between rows), then what is left of the section's height.
    void colocarConGrafico(const Seccion& s, const GraficoEnCurso& g) {
        // The chart item's top is where its bars begin, and its height is the height of one bar
        // row.
        const QRectF fila = g.elemento->rect;
        Bloque b = renderizar(s);
        // The first block covers only the part of the section above the chart, and it never breaks
        // a page after itself.
        b.alto = fila.top();
        b.nuevaPaginaDespues = false;
        // Keeps the section's top together with at least its first bar, unless the page holds no
        // rows yet.
        if (!saltoPendiente && y + b.alto + fila.height() > limite + 1e-6 && y > inicioCuerpo + 1e-6) nuevaPagina();
        colocar(b);
        double maximo = 0;
        // Bars are scaled to the largest value; maximo stays 0 when no value is positive.
        for (const auto& e : g.entradas) maximo = std::max(maximo, e.valor);
        EstiloGrafico estilo;
        // The row sits at y 0; colocar gives each bar its page position.
        estilo.fila = QRectF(fila.left(), 0, fila.width(), fila.height());
        estilo.fuente = quint8(g.elemento->fuente);
        estilo.color = g.elemento->color.rgba();
        if (g.elemento->relleno.isValid()) estilo.relleno = g.elemento->relleno.rgba();
        estilo.formato = g.elemento->formato;
        for (const auto& e : g.entradas) {
            Bloque r;
            r.alto = fila.height();
            if (documento) r.trazos = FilaGrafico(e, maximo, estilo);
            colocar(r);
        }
        Bloque resto;
        // The part of the section below the chart, never negative, carries the section's
        // page-break flag.
        resto.alto = std::max(0.0, s.alto - fila.bottom());
        resto.nuevaPaginaDespues = s.nuevaPaginaDespues;
        colocar(resto);
    }

    void colocarPieInforme() {
        for (const Seccion* s : layout.seccionesDe(TipoSeccion::PieInforme)) {
            // A footer section holding a chart uses the first chart found among its items.
            const auto g = std::find_if(graficos.begin(), graficos.end(), [s](const GraficoEnCurso& c) {
                return std::any_of(s->elementos.begin(), s->elementos.end(), [&c](const Elemento& e) { return &e == c.elemento; });
            });
            if (g == graficos.end()) colocar(renderizar(*s));
            else colocarConGrafico(*s, *g);
        }
    }

    // A shown group adds its bar to the charts of its level.
    void anotarGraficos(int g) {
        for (auto& c : graficos) {
            if (c.elemento->grupo != g) continue;
            const auto donde = [&c] { return enLinea(c.elemento->linea); };
            EntradaGrafico e;
            // The label is formatted without a pattern, and its whitespace is collapsed.
            e.etiqueta = formatear(valor(c.etiqueta, donde), {}).simplified();
            bool ok = false;
            e.valor = valor(c.valor, donde).toDouble(&ok);
            // A value that is not numeric draws a zero bar.
            if (!ok) e.valor = 0;
            // The percentage is read only when the item declares one.
            if (c.porcentaje.expresion || c.porcentaje.columna >= 0) e.porcentaje = valor(c.porcentaje, donde).toDouble();
            c.entradas.push_back(std::move(e));
        }
    }

    void cerrarPagina() {
        if (!paginaAbierta) return;
        // Page footers start at the same height as limite and stack downward.
        double pie = layout.tamanoPagina().height() - layout.margenes.bottom() - altoPie;
        for (const Seccion* s : layout.seccionesDe(TipoSeccion::PiePagina)) {
            volcar(renderizar(*s), pie);
            pie += s->alto;
        }
        // The finished page is handed to the document, and only the next page is kept in memory.
        if (documento) documento->agregarPagina(pagina);
        pagina.clear();
        paginaAbierta = false;
    }

    void nuevaPagina() {
        cerrarPagina();
        paginaAbierta = true;
        saltoPendiente = false;
        // Page headers use volcar, so they are drawn at the top margin and never cause a break.
        y = layout.margenes.top();
        for (const Seccion* s : layout.seccionesDe(TipoSeccion::EncabezadoPagina)) {
            volcar(renderizar(*s), y);
            y += s->alto;
        }
        // The groups still open repeat their headers, so every page says where it is.
        for (int g = 1; g <= niveles; ++g)
            if (encabezadoVigente[size_t(g)] && layout.grupos[size_t(g - 1)].repetirEncabezado) {
                volcar(*encabezadoVigente[size_t(g)], y);
                y += encabezadoVigente[size_t(g)]->alto;
            }
        // Rows begin below the page headers and the repeated group headers.
        inicioCuerpo = y;
    }

    void iniciar() {
        if (iniciado) return;
        iniciado = true;
        // The first page is opened as usual, then rebuilt when the layout has report headers.
        nuevaPagina();
        // The report header comes first on the first page, above the page header.
        const auto encabezados = layout.seccionesDe(TipoSeccion::EncabezadoInforme);
        if (!encabezados.empty()) {
            // Discards the page headers just drawn and places the report headers, then the page
            // headers. Because colocar is used, long report headers can break onto further pages.
            pagina.clear();
            y = layout.margenes.top();
            for (const Seccion* s : encabezados) colocar(renderizar(*s));
            for (const Seccion* s : layout.seccionesDe(TipoSeccion::EncabezadoPagina)) colocar(renderizar(*s));
            inicioCuerpo = y;
        }
    }

    // Whether sections of rows inside level g are drawn: not inside a group shown only by its condition.
    bool visibleDentro(int g) const {
        // False if any level from 1 to g has a condition. Rows inside such groups are never drawn,
        // because the condition is known only when the group closes.
        for (int k = 1; k <= g; ++k)
            if (filtrado[size_t(k)]) return false;
        return true;
    }

    // Draws the headers of the open groups still waiting, kept on the page with what follows them.
    void colocarPendientes(double altoSiguiente) {
        // Adds the pending headers' heights to the height of what follows them.
        double alto = altoSiguiente;
        for (int g = 1; g <= niveles; ++g)
            if (encabezadoPendiente[size_t(g)]) alto += encabezadoPendiente[size_t(g)]->alto;
        // A new page only helps when this one already holds rows below its headers.
        if (alto > altoSiguiente && (saltoPendiente || y + alto > limite + 1e-6) && y > inicioCuerpo + 1e-6)
            nuevaPagina();
        for (int g = 1; g <= niveles; ++g) {
            if (!encabezadoPendiente[size_t(g)]) continue;
            Bloque b = std::move(*encabezadoPendiente[size_t(g)]);
            encabezadoPendiente[size_t(g)].reset();
            colocar(b);
            // A mark is sent only when there is both a receiver and a document.
            if (receptorMarcas && documento) marcar(g, b);
            // Kept as the current header, so it repeats on later pages while the group is open.
            encabezadoVigente[size_t(g)] = std::move(b);
        }
    }

    // The header's texts name the group; a header without texts falls back to the group's value.
    void marcar(int g, const Bloque& b) {
        QStringList partes;
        for (const Trazo& t : b.trazos)
            if (t.tipo == Trazo::Texto && !t.numeracion) partes << t.texto.simplified();
        QString texto = b.etiqueta.isEmpty() ? partes.join(QLatin1Char(' ')).simplified() : b.etiqueta;
        // The group's key is the last fallback.
        if (texto.isEmpty()) texto = formatear(claveGrupo[size_t(g)], {}).simplified();
        receptorMarcas(Marca{g, texto, documento->paginas()});
    }

    void marcarContenido(int hasta) {
        // Marks this level and every outer level as having drawn something.
        for (int g = 0; g <= hasta; ++g) contenidoDibujado[size_t(g)] = 1;
    }

    void abrirGrupo(int g) {
        contenidoDibujado[size_t(g)] = 0;
        encabezadoVigente[size_t(g)].reset();
        // For each summary, levels g to n are reset, but never below the summary's own scope, so
        // outer totals keep running.
        for (auto& r : resumenes)
            for (int k = std::max(g, r.alcance); k <= niveles; ++k) r.parcial[size_t(k)] = Acumulador{};
        const auto secciones = layout.seccionesDe(TipoSeccion::EncabezadoGrupo, g);
        // With no header, or inside a conditional group, nothing waits to be drawn; the
        // accumulators are reset all the same.
        if (secciones.empty() || !visibleDentro(g - 1)) return;
        Bloque b;
        for (const Seccion* s : secciones) {
            Bloque p = renderizar(*s);
            // Several header sections are stacked into one block, so they stay together and repeat
            // together.
            for (Trazo& t : p.trazos) t.rect.translate(0, b.alto);
            b.trazos.insert(b.trazos.end(), p.trazos.begin(), p.trazos.end());
            b.alto += p.alto;
        }
        // Read while the group's first row is current, as the header's own fields are.
        if (receptorMarcas && etiquetaGrupo[size_t(g - 1)])
            b.etiqueta = formatear(valor(Valor{-1, etiquetaGrupo[size_t(g - 1)]}, [g] { return QStringLiteral("la etiqueta del grupo %1").arg(g); }), {})
                             .trimmed();
        // Not drawn yet: colocarPendientes places it only when a row or footer follows. A group
        // hidden by its condition never draws it.
        encabezadoPendiente[size_t(g)] = std::move(b);
    }

    void cerrarGrupo(int g) {
        bool mostrar = true;
        if (condicionGrupo[size_t(g - 1)]) {
            try {
                // The condition is evaluated while the group's last row is current.
                mostrar = f::verdadero(f::evaluar(*condicionGrupo[size_t(g - 1)], *this));
            } catch (const f::ErrorFormula& e) {
                fallo(QStringLiteral("la condición del grupo %1").arg(g), e.texto());
            }
            // What the group counted reaches the outer totals only when the group is shown.
            for (auto& r : resumenes) {
                // Summaries of level g or deeper are skipped; their accumulators are reset at the
                // next opening.
                if (r.alcance >= g) continue;
                if (mostrar) {
                    int destino = r.alcance;
                    // Passes the group's count to the nearest outer level with a condition, or
                    // else to the summary's own scope. With conditions on 1 and 3, a grand total
                    // goes from level 3 to level 1, then from level 1 to level 0.
                    for (int k = g - 1; k > r.alcance; --k)
                        if (filtrado[size_t(k)]) {
                            destino = k;
                            break;
                        }
                    r.parcial[size_t(destino)].sumar(r.parcial[size_t(g)]);
                }
                // Level g is reset even when the group is hidden, so a hidden group's values never
                // reach outer levels.
                r.parcial[size_t(g)] = Acumulador{};
            }
        }
        // A group that drew nothing inside (every inner group hidden) shows neither header nor footer.
        bool vacio = false;
        // A group can only be empty when some inner level has a condition and nothing inside it
        // was drawn.
        for (int k = g + 1; k <= niveles; ++k) vacio = vacio || filtrado[size_t(k)];
        vacio = vacio && !contenidoDibujado[size_t(g)];
        if (mostrar && !vacio && visibleDentro(g - 1)) {
            const auto pies = layout.seccionesDe(TipoSeccion::PieGrupo, g);
            double alto = 0;
            for (const Seccion* s : pies) alto += s->alto;
            // Pending headers are placed together with the footers' combined height.
            colocarPendientes(alto);
            for (const Seccion* s : pies) colocar(renderizar(*s));
            // Outer levels are marked, not g itself; the bars of the group's level are then
            // recorded.
            marcarContenido(g - 1);
            anotarGraficos(g);
        }
        // Export depends only on this group's condition, not on the drawing checks above.
        if (mostrar && seccionExportada && receptor && layout.seccionesDe(TipoSeccion::PieGrupo, g).size() &&
            seccionExportada->tipo == TipoSeccion::PieGrupo && seccionExportada->grupo == g)
            exportar();
        // Both header slots are cleared, so the next group at this level starts fresh.
        encabezadoPendiente[size_t(g)].reset();
        encabezadoVigente[size_t(g)].reset();
    }

    void exportar() {
        // Header columns come first, in the same order as columnasExportacion.
        std::vector<QVariant> valores;
        valores.reserve(columnasCabecera.size() + columnasExp.size());
        for (const Elemento* e : columnasCabecera)
            valores.push_back(valor(*valorDeElemento.constFind(e), [&] { return enLinea(e->linea); }));
        for (const Elemento* e : columnasExp) {
            if (e->tipo == TipoElemento::Resumen) {
                const Resumen& r = resumenes[size_t(resumenDeElemento.value(e))];
                valores.push_back(r.parcial[size_t(r.alcance)].valor(r.funcion));
            } else {
                valores.push_back(valor(*valorDeElemento.constFind(e), [&] { return enLinea(e->linea); }));
            }
        }
        receptor(valores);
    }

    void acumular() {
        for (auto& r : resumenes) {
            // Each accepted row adds once to every summary, at that summary's destino level.
            r.parcial[size_t(r.destino)].agregar(valor(r.valor, [] { return QStringLiteral("el resumen"); }), r.funcion);
        }
    }

    static bool distintos(const QVariant& a, const QVariant& b) {
        try {
            return f::comparar(a, b) != 0;
        } catch (const f::ErrorFormula&) {
            return true;  // values of different kinds: a new group
        }
    }

    void procesar(const std::vector<QVariant>& valores) {
        // Every row counts as read; only rows that pass the selection count as accepted.
        ++leidas;
        usarFila(&valores);
        if (residuo) {
            bool ok = false;
            try {
                // A selection that gives a number or a text is an error, not an empty report.
                ok = f::cumple(*residuo, *this);
            } catch (const f::ErrorFormula& e) {
                fallo(QStringLiteral("la fórmula de selección"), e.texto());
            }
            // A rejected row changes nothing: no group change, no totals, and anterior is left as
            // it was.
            if (!ok) return;
        }
        ++aceptadas;
        // Group keys of this row; the first level that changed closes the inner groups.
        std::vector<QVariant>& claves = clavesFila;
        claves.resize(size_t(niveles + 1));
        // niveles + 1 means no level changed. For example, keys (A,X) then (A,Y) give cambio 2,
        // which closes and reopens only group 2.
        int cambio = niveles + 1;
        for (int g = 1; g <= niveles; ++g) {
            claves[size_t(g)] = valor(valorGrupo[size_t(g - 1)], [g] { return QStringLiteral("el grupo %1").arg(g); });
            if (cambio > niveles && (!iniciado || distintos(claves[size_t(g)], claveGrupo[size_t(g)]))) cambio = g;
        }
        // The first accepted row opens every level.
        if (!iniciado) {
            iniciar();
            cambio = 1;
        } else if (cambio <= niveles) {
            // Groups close with the previous row current, since the row that changed the key
            // belongs to the next group.
            usarFila(&anterior);
            for (int g = niveles; g >= cambio; --g) cerrarGrupo(g);
            usarFila(&valores);
        }
        // Groups open with the new row current, so their headers show its values.
        for (int g = cambio; g <= niveles; ++g) {
            claveGrupo[size_t(g)] = claves[size_t(g)];
            abrirGrupo(g);
        }
        // Totals are added before the detail is drawn, so the detail's summaries include the
        // current row.
        acumular();
        if (detalle && visibleDentro(niveles)) {
            if (detalle->alto > 0) {
                colocarPendientes(detalle->alto);
                for (const Seccion* s : detalles) {
                    renderizarEn(*s, filaDibujada);
                    colocar(filaDibujada);
                }
                marcarContenido(niveles);
            }
            // The detail is exported only when it is the exported section, which requires a
            // positive height, and only outside conditional groups.
            if (seccionExportada == detalle && receptor) exportar();
        }
        // The row is copied, because the caller's vector is not kept after fila returns.
        anterior = valores;
        usarFila(&anterior);
    }

    void fin() {
        // With no accepted rows, the headers are still drawn and no groups are closed.
        if (!iniciado) iniciar();
        else {
            usarFila(&anterior);
            for (int g = niveles; g >= 1; --g) cerrarGrupo(g);
        }
        // The report footer comes after every group is closed, so its charts hold every bar.
        colocarPieInforme();
        cerrarPagina();
    }
};

Paginador::Paginador(const Layout& layout, const formula::Formulas& formulas, std::vector<CampoFuente> campos,
                     Documento* documento, QString notas)
    : d(std::make_unique<Impl>(layout, formulas, std::move(campos), documento, std::move(notas))) {}

Paginador::~Paginador() = default;

std::vector<ColumnaExportacion> Paginador::columnasExportacion() const {
    std::vector<ColumnaExportacion> r;
    // Header columns come first, with the titles gathered by agregarCabecera.
    for (size_t i = 0; i < d->columnasCabecera.size(); ++i) r.push_back({d->titulosCabecera[i], d->columnasCabecera[i]->formato});
    const size_t cabeceras = r.size();
    const auto encabezados = d->layout.seccionesDe(TipoSeccion::EncabezadoPagina);
    for (const Elemento* e : d->columnasExp) {
        ColumnaExportacion c;
        c.formato = e->formato;
        // The title is the page-header text that overlaps the column the most.
        double mejor = 0;
        for (const Seccion* s : encabezados)
            for (const Elemento& t : s->elementos) {
                if (t.tipo != TipoElemento::Texto || t.texto.contains(QLatin1Char('{'))) continue;
                // Overlap width in mm; only a positive overlap can set the title. A text spanning
                // 10 to 40 over a column spanning 30 to 60 overlaps by 10.
                const double solape = std::min(t.rect.right(), e->rect.right()) - std::max(t.rect.left(), e->rect.left());
                if (solape > mejor) {
                    mejor = solape;
                    c.titulo = t.texto;
                }
            }
        // Without an overlapping text, the title is the expression with its braces and "@"
        // removed.
        if (c.titulo.isEmpty()) c.titulo = QString(e->expresion).remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('@'));
        r.push_back(c);
    }
    // A group's "Pedido" (its number) beside the row's "Pedido" (a quantity) would read alike.
    for (size_t i = 0; i < cabeceras; ++i)
        for (size_t k = cabeceras; k < r.size(); ++k)
            if (r[i].titulo.compare(r[k].titulo, Qt::CaseInsensitive) == 0) {
                // A header "Pedido" next to a row column "pedido" becomes "Pedido N°". Only the
                // first match is needed.
                r[i].titulo += QStringLiteral(" N°");
                break;
            }
    return r;
}

void Paginador::setReceptorFilas(ReceptorFilas receptor) { d->receptor = std::move(receptor); }
void Paginador::setReceptorMarcas(ReceptorMarcas receptor) { d->receptorMarcas = std::move(receptor); }
void Paginador::setResiduo(formula::ExpresionPtr residuo) { d->residuo = std::move(residuo); }
// Rows must follow the order of campos; terminar is called once after the last row.
void Paginador::fila(const std::vector<QVariant>& valores) { d->procesar(valores); }
void Paginador::terminar() { d->fin(); }
qint64 Paginador::filasLeidas() const { return d->leidas; }
qint64 Paginador::filasAceptadas() const { return d->aceptadas; }

}  // namespace rp::engine
