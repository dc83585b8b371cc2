// PDF, printer, CSV and XLSX outputs.
#include "engine/Exportar.h"

#include "db/Errores.h"
#include "engine/Formato.h"
#include "engine/PdfDirecto.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>
#include <xlsxwriter.h>

namespace rp::engine {

namespace {

// Turns a finished document, or a run's rows, into files and print jobs. escribirPdf streams pages
// through PdfDirecto into an ArchivoSalida, while imprimir paints them with QPainter through
// pintarPaginas and diverts print-to-file into a temporary file. crearEscritorFilas picks the CSV
// or XLSX writer from the file ending. The base cerrar() runs the kind's terminar() and only then
// confirms the ArchivoSalida, so the target is replaced only after a clean finish. Failures
// surface as db::ErrorSistema through fallo() or ArchivoSalida::fallar().
const QString kFuente = QStringLiteral("MotorReporte");

// Never returns, so callers use it like a throw, as crearEscritorFilas does at its end.
[[noreturn]] void fallo(const QString& mensaje) { throw db::ErrorSistema(db::num::FalloGeneral, mensaje, kFuente); }

// Hecho: every page painted and end() succeeded; Detenido: progreso returned false; Fallo:
// begin(), newPage() or end() failed.
enum class Pintado { Hecho, Detenido, Fallo };

// Paints every page on a paged device; newPage is the device's own.
template <typename Dispositivo>
Pintado pintarPaginas(const Documento& documento, Dispositivo& dispositivo, const ProgresoPaginas& progreso) {
    QPainter painter;
    if (!painter.begin(&dispositivo)) return Pintado::Fallo;
    const int total = documento.paginas();
    for (int i = 0; i < total; ++i) {
        // begin() opens the first page, so newPage() runs only between pages: 3 pages take 2
        // calls.
        if (i > 0 && !dispositivo.newPage()) {
            painter.end();
            return Pintado::Fallo;
        }
        documento.paintPage(i, painter);
        // Checked after the page is painted; the painter is ended so the device is left
        // consistent.
        if (progreso && !progreso(i + 1, total)) {
            painter.end();
            return Pintado::Detenido;
        }
    }
    // end() decides the result because the device can still fail while finishing.
    return painter.end() ? Pintado::Hecho : Pintado::Fallo;
}

QPageLayout paginaDe(const Documento& d) {
    // Zero margins go with setFullPage(true) in imprimir, so the document's own drawing covers the
    // whole sheet.
    return QPageLayout(QPageSize(d.papel()), d.orientacion(), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

bool escribirPdf(const Documento& documento, const QString& archivo, const QString& titulo, const ProgresoPaginas& progreso) {
    // Declared outside the try so the catch can read the device's error, and so an early return
    // false lets its destructor drop the temporary file.
    ArchivoSalida salida(archivo);
    try {
        PdfDirecto pdf(salida.dispositivo(), documento, titulo);
        const int total = documento.paginas();
        for (int i = 0; i < total; ++i) {
            pdf.pagina(i);
            if (progreso && !progreso(i + 1, total)) return false;  // the earlier file stays
        }
        pdf.terminar();
    } catch (const db::ErrorSistema& e) {
        // A write that failed says why; anything else (a font) is not about the file.
        const QString causa = salida.dispositivo().errorString();
        // With no useful cause the original error is rethrown unchanged; otherwise fallar() throws
        // a new error naming the file, and the throw below is not reached.
        if (!causa.isEmpty() && causa != QLatin1String("Unknown error")) salida.fallar(causa);
        throw;
    }
    // Outside the try: a failing flush, sync or rename throws from ArchivoSalida with its own
    // cause.
    salida.confirmar();
    return true;
}

void verificarImpresora(const QString& nombre) {
    // An empty name means the default printer.
    if (nombre.trimmed().isEmpty()) {
        if (QPrinterInfo::defaultPrinter().isNull())
            fallo(QStringLiteral("No hay una impresora predeterminada: el informe no se imprimió."));
        return;
    }
    if (QPrinterInfo::printerInfo(nombre.trimmed()).isNull())
        fallo(QStringLiteral("La impresora \"%1\" no existe: el informe no se imprimió.").arg(nombre.trimmed()));
}

bool imprimir(const Documento& documento, QPrinter& impresora, const QString& titulo, const ProgresoPaginas& progreso) {
    impresora.setFullPage(true);
    impresora.setPageLayout(paginaDe(documento));
    impresora.setDocName(titulo);
    // A non-empty output file name is how the printer signals print-to-file.
    const QString archivo = impresora.outputFileName();
    if (!archivo.isEmpty()) {
        // Printing to a file: the same whole-or-untouched rule as an export.
        ArchivoSalida salida(archivo);
        // Pointed at the temporary file only while painting, then restored, so the printer object
        // names the target again even when painting failed.
        impresora.setOutputFileName(salida.temporal());
        const Pintado p = pintarPaginas(documento, impresora, progreso);
        impresora.setOutputFileName(archivo);
        if (p == Pintado::Detenido) return false;
        // fallar() throws, so confirmar() runs only for Hecho.
        if (p == Pintado::Fallo) salida.fallar(QStringLiteral("no se pudieron escribir las páginas"));
        salida.confirmar();
        return true;
    }
    // The name check runs before isValid() so a missing printer gets its specific message.
    verificarImpresora(impresora.printerName());
    if (!impresora.isValid())
        fallo(QStringLiteral("La impresora \"%1\" no está disponible: el informe no se imprimió.").arg(impresora.printerName()));
    const Pintado p = pintarPaginas(documento, impresora, progreso);
    if (p == Pintado::Fallo)
        fallo(QStringLiteral("La impresora \"%1\" rechazó el informe: no se imprimió.").arg(impresora.printerName()));
    // A stop returns false without throwing.
    return p == Pintado::Hecho;
}

EscritorFilas::EscritorFilas(const QString& archivo) : salida_(std::make_unique<ArchivoSalida>(archivo)) {}

// Whatever was not closed is dropped: the temporary file goes, the earlier file stays.
EscritorFilas::~EscritorFilas() = default;

void EscritorFilas::cerrar() {
    try {
        terminar();
    } catch (...) {
        // The temporary file is removed now, before the error leaves.
        salida_->descartar();
        throw;
    }
    salida_->confirmar();
}

void EscritorFilas::descartar() { salida_->descartar(); }

namespace {

class EscritorCsv : public EscritorFilas {
public:
    // The header row of titles is written first, before any fila().
    EscritorCsv(const QString& archivo, const std::vector<ColumnaExportacion>& columnas) : EscritorFilas(archivo), columnas_(columnas) {
        salida().dispositivo().write("\xEF\xBB\xBF");  // spreadsheets then read the file as UTF-8
        QStringList titulos;
        for (const auto& c : columnas) titulos << c.titulo;
        escribir(titulos);
    }
    void fila(const std::vector<QVariant>& valores) override {
        QStringList t;
        t.reserve(qsizetype(valores.size()));
        // Values past the known columns are formatted with an empty format.
        for (size_t i = 0; i < valores.size(); ++i) t << formatear(valores[i], i < columnas_.size() ? columnas_[i].formato : QString());
        escribir(t);
    }

protected:
    void terminar() override {}

private:
    void escribir(const QStringList& campos) {
        linea_.clear();
        for (qsizetype i = 0; i < campos.size(); ++i) {
            if (i) linea_ += QLatin1Char(';');
            const QString& c = campos[i];
            // A field with ';', '"', CR or LF is quoted and its quotes doubled: a"b becomes
            // "a""b".
            if (c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\n')) || c.contains(QLatin1Char('\r'))) {
                linea_ += QLatin1Char('"');
                linea_ += QString(c).replace(QLatin1Char('"'), QLatin1String("\"\""));
                linea_ += QLatin1Char('"');
            } else {
                linea_ += c;
            }
        }
        // Each line ends in CR LF.
        linea_ += QLatin1String("\r\n");
        // A full disk stops the run at once instead of after every remaining row.
        if (salida().dispositivo().write(linea_.toUtf8()) < 0) salida().fallar(salida().dispositivo().errorString());
    }
    std::vector<ColumnaExportacion> columnas_;
    QString linea_;
};

class EscritorXlsx : public EscritorFilas {
public:
    EscritorXlsx(const QString& archivo, const std::vector<ColumnaExportacion>& columnas) : EscritorFilas(archivo), columnas_(columnas) {
        // Constant memory: each row goes to a temporary file as soon as the next one starts.
        QByteArray carpeta = QFile::encodeName(QFileInfo(archivo).absolutePath());
        lxw_workbook_options opciones{};
        opciones.constant_memory = LXW_TRUE;
        opciones.tmpdir = carpeta.data();
        // The library writes by path into the temporary file, so the device of salida() stays
        // unused, and confirmar() renames what workbook_close produced.
        libro_ = workbook_new_opt(QFile::encodeName(salida().temporal()).constData(), &opciones);
        // fallar() throws, so nothing below runs on a null workbook.
        if (!libro_) salida().fallar(QStringLiteral("no se pudo preparar el libro"));
        hoja_ = workbook_add_worksheet(libro_, "Reporte");
        negrita_ = workbook_add_format(libro_);
        format_set_bold(negrita_);
        fecha_ = workbook_add_format(libro_);
        format_set_num_format(fecha_, "dd/mm/yyyy");
        for (size_t c = 0; c < columnas.size(); ++c) {
            bool ok = false;
            // A formato of "%2" gives dec 2 and the pattern "#,##0.00"; a non-number or 0 gives
            // "#,##0".
            const int dec = QString(columnas[c].formato).remove(QLatin1Char('%')).toInt(&ok);
            lxw_format* f = workbook_add_format(libro_);
            const QByteArray patron = ok && dec > 0 ? QByteArray("#,##0.") + QByteArray(dec, '0') : QByteArray("#,##0");
            format_set_num_format(f, patron.constData());
            numeros_.push_back(f);
            // Titles go in row 0, in bold; each column gets width 16.
            worksheet_write_string(hoja_, 0, lxw_col_t(c), columnas[c].titulo.toUtf8().constData(), negrita_);
            worksheet_set_column(hoja_, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
        }
        // The titles stay in sight while scrolling.
        worksheet_freeze_panes(hoja_, 1, 0);
    }
    ~EscritorXlsx() override {
        if (libro_) lxw_workbook_free(libro_);  // not closed: nothing is written
    }
    void fila(const std::vector<QVariant>& valores) override {
        // Incremented first, so the first data row is 1, under the titles; an index reaching
        // LXW_ROW_MAX is refused, leaving LXW_ROW_MAX - 1 data rows.
        ++fila_;
        if (fila_ >= LXW_ROW_MAX)
            salida().fallar(QStringLiteral("el informe tiene más filas de las que admite una hoja de cálculo (%1)").arg(LXW_ROW_MAX - 1));
        for (size_t c = 0; c < valores.size(); ++c) {
            const QVariant& v = valores[c];
            const lxw_col_t col = lxw_col_t(c);
            // Null or invalid values leave the cell empty.
            if (!v.isValid() || v.isNull()) continue;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                // All five numeric types are written as doubles with the column's number format;
                // columns past numeros_ get none.
                worksheet_write_number(hoja_, fila_, col, v.toDouble(), c < numeros_.size() ? numeros_[c] : nullptr);
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                // A plain date becomes that day at midnight, written with the dd/mm/yyyy format.
                const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                               double(dt.time().second())};
                worksheet_write_datetime(hoja_, fila_, col, &x, fecha_);
                break;
            }
            default:
                // Any other type is written as the text formatear() gives, unformatted.
                worksheet_write_string(hoja_, fila_, col, formatear(v).toUtf8().constData(), nullptr);
            }
        }
    }

protected:
    void terminar() override {
        // Filters over every row written, for sorting and picking in the spreadsheet.
        if (!columnas_.empty()) worksheet_autofilter(hoja_, 0, 0, fila_, lxw_col_t(columnas_.size() - 1));
        lxw_workbook* l = libro_;
        // Nulled before closing so the destructor never frees a closed workbook, even when
        // fallar() throws.
        libro_ = nullptr;
        // Cleared so a nonzero errno after workbook_close can be taken as its cause; otherwise the
        // library's own message is used.
        errno = 0;
        const lxw_error e = workbook_close(l);
        const int causa = errno;
        if (e != LXW_NO_ERROR)
            salida().fallar(causa ? causaError(causa) : QString::fromUtf8(lxw_strerror(e)));
    }

private:
    std::vector<ColumnaExportacion> columnas_;
    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
    lxw_format* negrita_ = nullptr;
    lxw_format* fecha_ = nullptr;
    std::vector<lxw_format*> numeros_;
    lxw_row_t fila_ = 0;
};

}  // namespace

std::unique_ptr<EscritorFilas> crearEscritorFilas(const QString& archivo, const std::vector<ColumnaExportacion>& columnas) {
    // An unknown ending maps to Pdf, which, like a real .pdf, falls through to the throw.
    switch (tipoSalidaDe(archivo).value_or(TipoSalida::Pdf)) {
    case TipoSalida::Csv: return std::make_unique<EscritorCsv>(archivo, columnas);
    case TipoSalida::Xlsx: return std::make_unique<EscritorXlsx>(archivo, columnas);
    case TipoSalida::Pdf: break;
    }
    fallo(QStringLiteral("%1 no es un archivo de filas: use .csv o .xlsx").arg(archivo));
}

}  // namespace rp::engine
