// Facade of the report engine: records the settings of a run and produces the report.
#include "engine/MotorReporte.h"

#include "db/Errores.h"
#include "engine/Exportar.h"
#include "platform/DestinoReporte.h"

#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>

namespace rp::engine {

namespace f = formula;

namespace {

// Source name attached to every ErrorSistema thrown here; the paginator uses the same text.
const QString kFuente = QStringLiteral("MotorReporte");
// A file-level static, so one presenter is shared by every MotorReporte; it stays null until
// setPresentador is called.
Presentador* gPresentador = nullptr;

// Every failure of the facade leaves as db::ErrorSistema with a db::num number, so callers need to
// catch only one type.
[[noreturn]] void fallo(int32_t numero, const QString& mensaje) { throw db::ErrorSistema(numero, mensaje, kFuente); }

QString siNo(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// Connection texts carry the password: the log shows it masked.
QString sinClave(const QString& texto) {
    // Matches "pwd" or "password" in any case, any spacing around "=", then everything up to the
    // next ";" or the end. For example, "DSN=x; PWD = abc; UID=u" becomes "DSN=x; PWD = ********;
    // UID=u". The pattern is compiled once because it is static.
    static const QRegularExpression pwd(QStringLiteral("(pwd|password)(\\s*=\\s*)[^;]*"), QRegularExpression::CaseInsensitiveOption);
    QString s = texto;
    // The two back-references keep the key and its original spacing, so only the value is
    // replaced.
    s.replace(pwd, QStringLiteral("\\1\\2********"));
    return s;
}

// Layout paths may come with the old workstations' "\" separators.
QString rutaLocal(const QString& ruta) {
#ifdef Q_OS_WIN
    return ruta;
#else
    // Every backslash becomes a slash, so "informes\ventas.rpt" is read as "informes/ventas.rpt".
    return QString(ruta).replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
}

}  // namespace

MotorReporte::MotorReporte() = default;
MotorReporte::~MotorReporte() = default;

// Static, so the presenter belongs to the process rather than to one engine.
void MotorReporte::setPresentador(Presentador* p) { gPresentador = p; }
Presentador* MotorReporte::presentador() { return gPresentador; }

// Each setter appends "name = value" in call order; only limpiarRegistro removes entries.
void MotorReporte::registrar(const QString& nombre, const QString& valor) { registro_ << nombre + QStringLiteral(" = ") + valor; }

void MotorReporte::setOpcion124(bool v) { opcion124_ = v; registrar(QStringLiteral("Opcion124"), siNo(v)); }
void MotorReporte::setOpcion115(bool v) { opcion115_ = v; registrar(QStringLiteral("Opcion115"), siNo(v)); }
void MotorReporte::setOpcion125(bool v) { opcion125_ = v; registrar(QStringLiteral("Opcion125"), siNo(v)); }

void MotorReporte::setFormulaInforme(int indice, const QString& texto) {
    // formulas_ has ten slots, so the valid indexes are 0..9. An index outside that range throws
    // before anything is stored or logged.
    if (indice < 0 || indice >= int(formulas_.size()))
        fallo(db::num::FalloGeneral, QStringLiteral("FormulaInforme(%1): el índice va de 0 a 9").arg(indice));
    formulas_[size_t(indice)] = texto;
    registrar(QStringLiteral("FormulaInforme(%1)").arg(indice), texto);
}

// Unlike the setter, an index outside the range reads as an empty string instead of throwing.
QString MotorReporte::FormulaInforme(int indice) const {
    return indice >= 0 && indice < int(formulas_.size()) ? formulas_[size_t(indice)] : QString();
}

void MotorReporte::setConexionInforme(const QString& t) { conexion_ = t; registrar(QStringLiteral("ConexionInforme"), sinClave(t)); }
void MotorReporte::setOrigenDatos(const QString& t) { origen_ = t; registrar(QStringLiteral("OrigenDatos"), t); }
void MotorReporte::setUsuarioDatos(const QString& t) { usuario_ = t; registrar(QStringLiteral("UsuarioDatos"), t); }
// The full password is stored for the connection; only the log gets the mask.
void MotorReporte::setClaveDatos(const QString& t) { clave_ = t; registrar(QStringLiteral("ClaveDatos"), QStringLiteral("********")); }
void MotorReporte::setArchivoInforme(const QString& t) { archivo_ = t; registrar(QStringLiteral("ArchivoInforme"), t); }
void MotorReporte::setFormulaSeleccion(const QString& t) { seleccion_ = t; registrar(QStringLiteral("FormulaSeleccion"), t); }

void MotorReporte::setCampoOrden(int indice, const QString& texto) {
    // orden_ has two entries, so only 0 and 1 are accepted.
    if (indice < 0 || indice >= int(orden_.size()))
        fallo(db::num::FalloGeneral, QStringLiteral("CampoOrden(%1): el índice es 0 o 1").arg(indice));
    orden_[size_t(indice)] = texto;
    registrar(QStringLiteral("CampoOrden(%1)").arg(indice), texto);
}

QString MotorReporte::CampoOrden(int indice) const {
    return indice >= 0 && indice < int(orden_.size()) ? orden_[size_t(indice)] : QString();
}

void MotorReporte::setSubinformeActual(const QString& t) { subinforme_ = t; registrar(QStringLiteral("SubinformeActual"), t); }
void MotorReporte::setOpcion67(int v) { opcion67_ = v; registrar(QStringLiteral("Opcion67"), QString::number(v)); }

void MotorReporte::setOpcion17(int v) {
    opcion17_ = v;
    registrar(QStringLiteral("Opcion17"), QString::number(v));
    // Only the value 1 produces, and it does so at once. The value is already stored and logged,
    // and any ErrorSistema from producir passes out of this setter.
    if (v == 1) producir();
}

// Only the log changes; there is nothing to release here.
void MotorReporte::Operacion112() {
    registrar(QStringLiteral("Operacion112"), QString());
}

QString MotorReporte::titulo(const Layout& layout) const {
    // Without a title, the file name is used without its directory and last extension:
    // "/r/ventas.v2.rpt" gives "ventas.v2".
    return layout.titulo.isEmpty() ? QFileInfo(layout.archivo).completeBaseName() : layout.titulo;
}

std::unique_ptr<Ejecucion> MotorReporte::preparar(bool conDocumento) { return crear(nullptr, conDocumento); }
std::unique_ptr<Ejecucion> MotorReporte::preparar(db::Backend& backend, bool conDocumento) { return crear(&backend, conDocumento); }

// The steps run in order: read the layout, define its formulas, declare the totals, apply the
// run's slots, verify, open or reuse a connection, build the statement, and hand everything to an
// Ejecucion. Every failure becomes ErrorSistema.
std::unique_ptr<Ejecucion> MotorReporte::crear(db::Backend* backend, bool conDocumento) {
    // The path is checked after trimming, so a path of only spaces counts as missing.
    if (archivo_.trimmed().isEmpty()) fallo(db::num::FalloGeneral, QStringLiteral("No se indicó el archivo de diseño del reporte"));
    Layout layout;
    try {
        // The trimmed path, with its separators converted, is what gets read. A layout error is
        // rewrapped with its "file:line:column: message" text.
        layout = leerLayout(rutaLocal(archivo_.trimmed()));
    } catch (const ErrorLayout& e) {
        fallo(db::num::FalloGeneral, QStringLiteral("No se puede leer el diseño del reporte: %1").arg(e.texto()));
    }

    // The layout's formulas, then the run's slots. A slot that assigns nothing keeps the
    // layout's text (an empty grouping still groups as the layout does).
    f::Formulas formulas;
    try {
        // The layout's formulas are defined before the slots are applied, so a slot can replace
        // one of them by name.
        for (const auto& fn : layout.formulas) formulas.definir(fn.nombre, fn.texto);
    } catch (const f::ErrorFormula& e) {
        fallo(db::num::ErrorComando, QStringLiteral("A formula of %1 does not parse: %2").arg(layout.archivo, e.texto()));
    }
    // Totals are read by name from formulas; declaring them lets the formulas be checked.
    auto declararTotales = [&](const std::vector<Total>& v) {
        // The text "0" only lets the names resolve while formulas are verified. At run time the
        // paginator reads the real totals by name, before named formulas.
        for (const Total& t : v) formulas.definir(t.nombre, QStringLiteral("0"));
    };
    declararTotales(layout.totales);
    for (const Grupo& g : layout.grupos) declararTotales(g.totales);

    QStringList notas;
    // Slots are applied in index order, 0 to 9; blank slots are skipped.
    for (size_t i = 0; i < formulas_.size(); ++i) {
        const QString& slot = formulas_[i];
        if (slot.trimmed().isEmpty()) continue;
        try {
            // The slot is parsed against the names known so far. An assignment whose right-hand
            // side is blank is skipped, so the layout's text stays.
            const auto a = f::leerAsignacion(slot, formulas.nombres());
            if (a && a->expresion.trimmed().isEmpty()) continue;
            // Non-blank notes from applying slots are collected, trimmed, and later joined with
            // single spaces for the run.
            if (const auto nota = formulas.aplicarSlot(slot); nota && !nota->trimmed().isEmpty()) notas << nota->trimmed();
        } catch (const f::ErrorFormula& e) {
            // The message carries the slot's index and its text.
            fallo(db::num::ErrorComando, QStringLiteral("No se puede aplicar la fórmula %1 (\"%2\"): %3").arg(i).arg(slot, e.texto()));
        }
    }
    try {
        // Verification runs only after all slots are applied, so the layout's formulas and the
        // slots' formulas are checked together.
        formulas.verificar();
    } catch (const f::ErrorFormula& e) {
        fallo(db::num::ErrorComando, QStringLiteral("Las fórmulas de %1 no son válidas: %2").arg(layout.archivo, e.texto()));
    }

    // Owns a connection opened here. It stays null when a backend is supplied, and it moves into
    // the Ejecucion so the connection lives as long as the run.
    std::unique_ptr<db::Conexion> propia;
    if (!backend) {
        QString texto = conexion_.trimmed();
        // A non-blank ConexionInforme wins. Otherwise a text is built from the data source name,
        // user and password; with neither, the run fails.
        if (texto.isEmpty() && !origen_.trimmed().isEmpty())
            texto = QStringLiteral("DSN=%1; UID=%2; PWD=%3").arg(origen_.trimmed(), usuario_, clave_);
        if (texto.isEmpty()) fallo(db::num::ConexionInvalida, QStringLiteral("No se indicó el origen de datos del reporte"));
        propia = std::make_unique<db::Conexion>();
        // A report's statement may sort or sum millions of lines before its first row: no time
        // limit (the session's 30 s would end large reports); the run is stopped by cancelling it.
        propia->setCommandTimeout(0);
        try {
            propia->Open(texto, usuario_, clave_);
        } catch (const db::ErrorSistema& e) {
            // The connection's own error number is kept; only the message is extended.
            fallo(e.numero(), QStringLiteral("No se puede conectar con el origen de datos del reporte: %1").arg(e.descripcion()));
        }
        // backend points into propia. It stays valid because both move together into the run.
        backend = propia->backend();
        if (!backend) fallo(db::num::ConexionInvalida, QStringLiteral("El origen de datos del reporte no está abierto"));
    }
    // Column types are read for the main view, then for each joined table in the layout's order.
    QStringList tablas{layout.vista};
    for (const Enlace& e : layout.enlaces) tablas << e.tabla;
    // Both sort slots are passed as they are, empty ones included, together with the database's
    // kind and the run option agruparEnBase.
    ConsultaInforme consulta = armarConsulta(layout, formulas, seleccion_, {orden_[0], orden_[1]}, backend->motor(),
                                             leerTiposColumna(*backend, tablas), opciones_.agruparEnBase);
    return std::make_unique<Ejecucion>(std::move(layout), std::move(formulas), notas.join(QLatin1Char(' ')), std::move(consulta),
                                       *backend, std::move(propia), conDocumento, opciones_);
}

bool MotorReporte::producirArchivo(const QString& archivo) { return producirArchivoCon(archivo, nullptr); }
bool MotorReporte::producirArchivo(const QString& archivo, db::Backend& backend) { return producirArchivoCon(archivo, &backend); }

bool MotorReporte::producirArchivoCon(const QString& archivo, db::Backend* backend) {
    const QString ruta = rutaLocal(archivo.trimmed());
    // The output type depends only on the ending of the path.
    const auto tipo = tipoSalidaDe(ruta);
    if (!tipo)
        fallo(db::num::FalloGeneral, QStringLiteral("El archivo \"%1\" debe terminar en %2").arg(archivo, extensionesSalida()));
    // Types that are not written by rows are built as a paged document; row-based types skip the
    // document and stream rows.
    const bool pdf = !descripcion(*tipo).porFilas;
    auto ejecucion = crear(backend, pdf);
    const std::atomic<bool>* cancelar = opciones_.cancelar;
    if (pdf) {
        // completar returning false means the run stopped, so no PDF is written.
        if (!ejecucion->completar()) return false;
        // The progress callback ignores its counts and returns false once the cancel flag, if one
        // was given, is set.
        return escribirPdf(*ejecucion->documento(), ruta, titulo(ejecucion->layout()), [cancelar](int, int) {
            return !(cancelar && cancelar->load());
        });
    }
    // A run that stops or fails leaves the writer unclosed, which leaves the earlier file.
    auto escritor = crearEscritorFilas(ruta, ejecucion->columnasExportacion());
    ejecucion->setReceptorFilas([&escritor](const std::vector<QVariant>& v) { escritor->fila(v); });
    if (!ejecucion->completar()) return false;
    // Only a completed run closes the writer.
    escritor->cerrar();
    return true;
}

bool MotorReporte::producirImpresora(QPrinter& impresora) {
    // Printing always opens its own connection from the settings.
    auto ejecucion = crear(nullptr, true);
    if (!ejecucion->completar()) return false;
    const std::atomic<bool>* cancelar = opciones_.cancelar;
    return imprimir(*ejecucion->documento(), impresora, titulo(ejecucion->layout()), [cancelar](int, int) {
        return !(cancelar && cancelar->load());
    });
}

void MotorReporte::producir() {
    // The destination singleton chooses between a file, a printer, and otherwise the screen.
    auto& destino = DestinoReporte::instancia();
    if (destino.Destino == destino.ValorArchivo) {
        if (destino.ArchivoSalida.trimmed().isEmpty())
            fallo(db::num::FalloGeneral, QStringLiteral("El reporte va a un archivo, pero no se indicó cuál"));
        // The result, false when cancelled, is not used here.
        producirArchivo(destino.ArchivoSalida);
        return;
    }
    if (destino.Destino == destino.ValorImpresora) {
        QPrinter impresora(QPrinter::HighResolution);
        // Checked before the run: a missing printer must not pass for a printed report.
        if (!(destino.MostrarDialogoImpresora && gPresentador)) verificarImpresora(destino.Texto);
        if (!destino.Texto.trimmed().isEmpty()) impresora.setPrinterName(destino.Texto.trimmed());
        // Zero or negative copy counts print once.
        impresora.setCopyCount(std::max(1, int(destino.Numero)));
        // A cancelled dialog ends quietly, with nothing produced.
        if (destino.MostrarDialogoImpresora && gPresentador && !gPresentador->elegirImpresora(impresora)) return;
        producirImpresora(impresora);
        return;
    }
    // The screen is used for any Destino value other than file or printer, and it needs a
    // registered presenter.
    if (!gPresentador) fallo(db::num::FalloGeneral, QStringLiteral("No hay una pantalla donde mostrar el reporte"));
    auto ejecucion = crear(nullptr, true);
    const QString t = titulo(ejecucion->layout());
    // The run moves into a shared_ptr so the preview can keep it alive after this method returns.
    gPresentador->mostrar(std::shared_ptr<Ejecucion>(std::move(ejecucion)), t);
}

}  // namespace rp::engine
