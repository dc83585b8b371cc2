// Batch runs: the command line sets every filter, option and unit of the window and the output.
#include "report/Lote.h"

#include "engine/ExportarArchivo.h"
#include "platform/DestinoReporte.h"
#include "platform/Utiles.h"
#include "report/CargarUnidades.h"
#include "report/ControlMotor.h"
#include "report/CorridaReporte.h"
#include "report/NombreReporte.h"
#include "startup/Configuracion.h"
#include "startup/Inicio.h"

#include <QCommandLineParser>
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <QFileInfo>
#include <QTextStream>

namespace rp::report {

namespace {

// Filter options and the field each one fills.
struct OpcionCampo {
    const char* opcion;
    const char* campo;
};
// Each campo must be a DataField of EstadoOrvessa, because leerOpciones uses the index from
// IndiceControl directly on txtfields.
constexpr OpcionCampo kCampos[] = {
    {"fecha-desde", "FECHA_DESDE"},         {"fecha-hasta", "FECHA_Hasta"},
    {"articulo-desde", "ARTICULO_DESDE"},   {"articulo-hasta", "ARTICULO_Hasta"},
    {"rubro-desde", "RUBRO_DESDE"},         {"rubro-hasta", "RUBRO_Hasta"},
    {"proveedor-desde", "PROVEEDOR_DESDE"}, {"proveedor-hasta", "PROVEEDOR_HASTA"},
    {"familia-desde", "FLIA_DESDE"},        {"familia-hasta", "FLIA_HASTA"},
    {"marca-desde", "Marca_DESDE"},         {"marca-hasta", "Marca_HASTA"},
    {"destino", "UNEGOCIO_DESTINO"},        {"faltante-mayor", "FaltanteMayorA"},
};

// Choice options: the words accepted, in the order of the window's buttons.
const QStringList kTipos{QStringLiteral("resumido"), QStringLiteral("consolidado"), QStringLiteral("resumido-articulos")};
// Order matters: a word's index goes to ClickGrupo, so "marca" selects TagOptGrupo[1], the IDTIPO
// expression.
const QStringList kGrupos{QStringLiteral("rubro"), QStringLiteral("marca"), QStringLiteral("familia"),
                          QStringLiteral("proveedor")};
// A word's index goes to ElegirOrden, matching TagOptOrden.
const QStringList kOrdenes{QStringLiteral("fecha"), QStringLiteral("numero"), QStringLiteral("unegocio")};
// A word's index is the ChkEstado button it checks.
const QStringList kEstados{QStringLiteral("pendientes"), QStringLiteral("finalizados"), QStringLiteral("anulados"),
                           QStringLiteral("preparados")};

// Builds the parser and records every option name, so EsLote can recognise batch options without
// parsing.
struct Opciones {
    QCommandLineParser p;
    QStringList nombres;  // every name of every option
    void agregar(const QCommandLineOption& opcion)
    {
        // names() gives every alias, so "h", "help" and "ayuda" are all recorded.
        nombres << opcion.names();
        p.addOption(opcion);
    }
    Opciones()
    {
        // A single-dash word is read as a long option, so "-tipo" works like "--tipo" instead of
        // being split into letters.
        p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const auto& c : kCampos)
            agregar({QString::fromLatin1(c.opcion), QStringLiteral("Campo %1.").arg(QLatin1String(c.campo)),
                         QStringLiteral("texto")});
        // The default named in this help text is not set here; it comes from EstadoOrvessa's
        // initial OptTipo, whose third button is on.
        agregar({QStringLiteral("tipo"), QStringLiteral("Tipo de reporte: ") + kTipos.join(QStringLiteral(", ")) +
                                                 QStringLiteral(" (predeterminado resumido-articulos)."),
                     QStringLiteral("tipo")});
        // Without --grupo, ClickGrupo is never called, so frmGrupoTag stays empty even though the
        // first button of OptGrupo is on.
        agregar({QStringLiteral("grupo"), QStringLiteral("Agrupamiento: ") + kGrupos.join(QStringLiteral(", ")) +
                                                  QStringLiteral(" (sin esta opcion, GRUPO= vacio)."),
                     QStringLiteral("grupo")});
        // The default fecha comes from OptOrden, whose first button is on initially.
        agregar({QStringLiteral("orden"), QStringLiteral("Orden: ") + kOrdenes.join(QStringLiteral(", ")) +
                                                  QStringLiteral(" (predeterminado fecha)."),
                     QStringLiteral("orden")});
        agregar({QStringLiteral("estados"),
                     QStringLiteral("Estados, separados por comas: ") + kEstados.join(QStringLiteral(", ")) +
                         QStringLiteral(" (sin esta opcion, todos)."),
                     QStringLiteral("lista")});
        agregar({QStringLiteral("porcentaje"), QStringLiteral("El faltante minimo es un porcentaje (no una cantidad).")});
        agregar({QStringLiteral("unidades"),
                     QStringLiteral("Unidades de negocio origen, codigos separados por comas, o \"todas\"."),
                     QStringLiteral("codigos")});
        agregar({QStringLiteral("salida"), QStringLiteral("Archivo de salida: %1.").arg(engine::extensionesSalida()),
                     QStringLiteral("archivo")});
        agregar({QStringLiteral("impresora"), QStringLiteral("Imprimir en la impresora predeterminada.")});
        agregar({QStringLiteral("nombre-impresora"), QStringLiteral("Imprimir en esta impresora."),
                     QStringLiteral("nombre")});
        agregar({QStringLiteral("copias"), QStringLiteral("Copias impresas (predeterminado 1)."),
                     QStringLiteral("n")});
        agregar({QStringLiteral("simular"),
                     QStringLiteral("Mostrar lo que recibiria el motor de reportes, una linea por dato, sin emitir.")});
        // Help is added as an ordinary option, so EsLote counts its names and LeerLote tests it as
        // "help".
        agregar({{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("ayuda")},
                     QStringLiteral("Esta ayuda.")});
        // The positional text is kept in OrdenLote::resto and later handed to start-up.
        p.addPositionalArgument(QStringLiteral("parametros"),
                                QStringLiteral("Cadena de conexion del sistema (@server=...;@dbname=...;...)."));
    }
};

// Index of the chosen word, -1 when it is none of them.
int palabra(const QStringList& palabras, const QString& valor)
{
    // The value is trimmed and lowercased, and every word list is lowercase, so " Rubro " gives 0.
    // A word not in the list gives -1.
    return static_cast<int>(palabras.indexOf(valor.trimmed().toLower()));
}

// Applies the options to o in a fixed order and returns the first problem as text, or an empty
// text when the command line is complete. Options applied before a failing one stay applied.
QString leerOpciones(const QCommandLineParser& p, OrdenLote& o)
{
    auto& e = o.estado;
    for (const auto& c : kCampos) {
        const QString opcion = QString::fromLatin1(c.opcion);
        if (!p.isSet(opcion))
            continue;
        const QString valor = p.value(opcion);
        const int i = e.IndiceControl(QString::fromLatin1(c.campo));
        // The limit is the field's MaxLength, so --rubro-desde accepts at most 4 characters and
        // "12345" is rejected.
        if (valor.size() > e.txtfields[i].MaxLength)
            return QStringLiteral("--%1: a lo sumo %2 caracteres").arg(opcion).arg(e.txtfields[i].MaxLength);
        e.txtfields[i].Text = valor;
    }
    // One table drives the three single-choice options; each entry pairs an option name with its
    // accepted words and the window event that applies the choice.
    for (const auto& [opcion, palabras, elegir] : {
             std::tuple<const char*, const QStringList&, std::function<void(int)>>{
                 "tipo", kTipos, [&e](int i) { e.ClickTipo(i); }},
             {"grupo", kGrupos, [&e](int i) { e.ClickGrupo(i); }},
             {"orden", kOrdenes, [&e](int i) { e.ElegirOrden(i); }},
         }) {
        const QString nombre = QString::fromLatin1(opcion);
        if (!p.isSet(nombre))
            continue;
        const int i = palabra(palabras, p.value(nombre));
        if (i < 0)
            return QStringLiteral("--") + nombre + QStringLiteral(": ") + palabras.join(QStringLiteral(", "));
        elegir(i);
    }
    if (p.isSet(QStringLiteral("estados"))) {
        // Empty pieces are skipped, so "pendientes,,anulados" checks two states; a repeated state
        // is simply checked again. Any unknown word stops the whole reading.
        for (const auto& nombre : p.value(QStringLiteral("estados")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int i = palabra(kEstados, nombre);
            if (i < 0)
                return QStringLiteral("--estados: ") + kEstados.join(QStringLiteral(", "));
            e.ChkEstado[i] = true;
        }
    }
    // Selects the second button, "&Porcentaje".
    if (p.isSet(QStringLiteral("porcentaje")))
        e.ElegirTipoMayor(1);
    if (p.isSet(QStringLiteral("unidades"))) {
        const QString valor = p.value(QStringLiteral("unidades")).trimmed();
        // "todas", in any letter case, selects every unit. Otherwise the trimmed codes are kept
        // and only matched in MarcarUnidades, after the list has been loaded.
        if (valor.compare(QLatin1String("todas"), Qt::CaseInsensitive) == 0)
            o.todasLasUnidades = true;
        else
            for (const auto& codigo : valor.split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.unidades << codigo.trimmed();
    }
    if (p.isSet(QStringLiteral("salida"))) {
        o.archivoSalida = p.value(QStringLiteral("salida"));
        // The output type is decided from the file name, so an unsupported extension is rejected
        // here, before anything is opened.
        if (!engine::tipoSalidaDe(o.archivoSalida))
            return QStringLiteral("--salida: el archivo debe terminar en %1").arg(engine::extensionesSalida());
    }
    // --nombre-impresora alone also selects printing; with only --impresora the name stays empty.
    o.impresora = p.isSet(QStringLiteral("impresora")) || p.isSet(QStringLiteral("nombre-impresora"));
    o.nombreImpresora = p.value(QStringLiteral("nombre-impresora"));
    if (p.isSet(QStringLiteral("copias"))) {
        bool ok = false;
        o.copias = p.value(QStringLiteral("copias")).toInt(&ok);
        // Values such as 0, 1000 or non-numeric text are rejected.
        if (!ok || o.copias < 1 || o.copias > 999)
            return QStringLiteral("--copias: un numero de 1 a 999");
    }
    o.simular = p.isSet(QStringLiteral("simular"));
    // The output checks run last, after every other option has been read.
    if (!o.archivoSalida.isEmpty() && o.impresora)
        return QStringLiteral("elija --salida o --impresora, no ambas");
    // --simular alone is enough. It may also be combined with a file or printer, and EjecutarLote
    // then simulates without emitting.
    if (o.archivoSalida.isEmpty() && !o.impresora && !o.simular)
        return QStringLiteral("falta la salida: --salida ARCHIVO, --impresora o --simular");
    return {};
}

}  // namespace

bool EsLote(const QStringList& argumentos)
{
    // Only the batch options count: the program's other switches start a window as before.
    static const QStringList nombres = Opciones().nombres;
    // Only arguments that start with "-" are examined, so an option value or the parameter string
    // never makes the run a batch.
    for (const auto& a : argumentos) {
        if (!a.startsWith(QLatin1Char('-')))
            continue;
        // "--tipo=x" and "-tipo" both reduce to "tipo": the dashes and anything after "=" are
        // dropped.
        QString nombre = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        nombre = nombre.section(QLatin1Char('='), 0, 0);
        if (nombres.contains(nombre))
            return true;
    }
    return false;
}

OrdenLote LeerLote(const QStringList& argumentos)
{
    OrdenLote o;
    Opciones op;
    // The parser expects a program name first, so one is prepended. On a parse error, such as an
    // unknown option or a missing value, only error is filled.
    if (!op.p.parse(QStringList{QStringLiteral("rporvessa")} + argumentos)) {
        o.error = op.p.errorText();
        return o;
    }
    o.resto = op.p.positionalArguments();
    o.ayuda = op.p.isSet(QStringLiteral("help"));
    // Options are not checked when help is asked for, so "--help --copias 0" still prints the
    // help.
    if (!o.ayuda)
        o.error = leerOpciones(op.p, o);
    return o;
}

QString AyudaLote()
{
    // A fresh parser is built only to produce the text, with the description added.
    Opciones op;
    op.p.setApplicationDescription(QStringLiteral("Reporte de Faltantes de Mercaderia, sin ventana."));
    return op.p.helpText();
}

bool MarcarUnidades(EstadoOrvessa& estado, const QStringList& codigos, bool todas, QString* error)
{
    // "todas" checks every loaded item and ignores codigos.
    if (todas) {
        estado.MarcarLista(true);
        return true;
    }
    const auto& u = Utiles::instancia();
    for (const auto& codigo : codigos) {
        // Each code is aligned to 4 characters the same way CargarUnidades aligned the item texts,
        // then compared with each item's first four characters.
        const QString alineado = u.AlinearCodigo(codigo, 4);
        auto item = std::find_if(estado.LstUNeg.begin(), estado.LstUNeg.end(),
                                 [&](const ItemUnidad& i) { return i.Texto.left(4) == alineado; });
        // The first unknown code stops the search with false; units found before it stay checked.
        if (item == estado.LstUNeg.end()) {
            if (error)
                *error = QStringLiteral("--unidades: no existe la unidad de negocio ") + codigo;
            return false;
        }
        item->Marcado = true;
    }
    return true;
}

// One "key=value" line per value the engine would receive: the view, the selection formula, all
// ten formula slots, both sort fields and the resolved report file.
QStringList LineasSimulacion(const ReporteArmado& a, const QString& archivo)
{
    QStringList l{QStringLiteral("vista=") + a.VistaReporte, QStringLiteral("formula=") + a.Formula};
    for (int i = 0; i < 10; ++i)
        l << QStringLiteral("formula%1=").arg(i) + a.Slot(i);
    for (int i = 0; i < 2; ++i)
        l << QStringLiteral("orden%1=").arg(i) + a.Orden[i];
    l << QStringLiteral("archivo=") + archivo;
    return l;
}

namespace {

// The help, or a wrong command line, ends the run before anything is opened.
std::optional<int> terminaAntes(const OrdenLote& orden, QTextStream& salida, QTextStream& errores)
{
    // Help goes to standard output and ends with 0; a command-line error goes to standard error
    // and ends with 2.
    if (orden.ayuda) {
        salida << AyudaLote();
        salida.flush();
        return 0;
    }
    if (!orden.error.isEmpty()) {
        errores << orden.error << Qt::endl;
        return 2;
    }
    return std::nullopt;
}

}  // namespace

// Exit codes: 0 when done, 2 for command-line or unit errors, 1 for a failed range check or a
// failed engine run. orden is taken by value because its estado is changed here.
int EjecutarLote(OrdenLote orden, ControlReporte& motor, QTextStream& salida, QTextStream& errores)
{
    if (const auto codigo = terminaAntes(orden, salida, errores))
        return *codigo;
    auto& estado = orden.estado;
    // The list is loaded before marking, and UnidadesCargadas checks a sole unit, so a database
    // with one unit needs no --unidades.
    CargarUnidades(estado);
    estado.UnidadesCargadas();
    QString error;
    if (!MarcarUnidades(estado, orden.unidades, orden.todasLasUnidades, &error)) {
        errores << error << Qt::endl;
        return 2;
    }
    // ArmarReporteDatos receives configuration values through startup::Cfg, looked up by key.
    const ReporteArmado armado = ArmarReporteDatos(estado, [](const QString& clave) { return startup::Cfg(clave); });
    estado.VistaReporte = armado.VistaReporte;
    const EntornoCorrida entorno = EntornoCorrida::deSesion();
    // Simulation applies the same range check as EjecutarReporte but writes to standard error, and
    // never touches destino or the engine.
    if (orden.simular) {
        if (!armado.FiltroValido()) {
            errores << armado.MensajeFiltro << Qt::endl;
            return 1;
        }
        const QString archivo = NombreReporte(armado.NombreReporte, entorno.ClaveEquipo, entorno.CarpetaPrograma);
        for (const auto& linea : LineasSimulacion(armado, archivo))
            salida << linea << '\n';
        salida.flush();
        return 0;
    }
    auto& destino = DestinoReporte::instancia();
    // Printing selects the printer destination with the given name and copy count and suppresses
    // the printer dialog; otherwise the output goes to the named file.
    if (orden.impresora) {
        destino.Destino = destino.ValorImpresora;
        destino.Texto = orden.nombreImpresora;
        destino.Numero = orden.copias;
        destino.MostrarDialogoImpresora = false;
    } else {
        destino.Destino = destino.ValorArchivo;
        destino.ArchivoSalida = orden.archivoSalida;
    }
    // An exception not handled inside EjecutarReporte becomes exit code 1, with its text on
    // standard error.
    try {
        return EjecutarReporte(armado, motor, entorno, destino) ? 0 : 1;
    } catch (const std::exception& e) {
        errores << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}

int CorrerLote(const QStringList& argumentos)
{
    QTextStream salida(stdout), errores(stderr);
    OrdenLote orden = LeerLote(argumentos);
    // Help and command-line errors end the run here, before start-up, so they need no database.
    if (const auto codigo = terminaAntes(orden, salida, errores))
        return *codigo;
    // Without a parameter string the start-up reads the command line, where the options only
    // add unknown keys.
    QString cadenaConexion;
    // The positional arguments, joined with spaces, form the parameter string for start-up.
    startup::InicioSistema(false, orden.resto.join(QLatin1Char(' ')), cadenaConexion, 3);
    // The engine is declared before control, so it outlives the adapter for the whole run.
    engine::MotorReporte motor;
    ControlMotor control(motor);
    return EjecutarLote(std::move(orden), control, salida, errores);
}

}  // namespace rp::report
