// PDF, printer, CSV and XLSX outputs.
#include "engine/Exportar.h"

#include "db/Errores.h"
#include "engine/Formato.h"
#include "engine/PdfDirecto.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QPrinter>
#include <QSaveFile>
#include <xlsxwriter.h>

namespace rp::engine {

namespace {

const QString kFuente = QStringLiteral("MotorReporte");

[[noreturn]] void fallo(const QString& mensaje) { throw db::ErrorSistema(db::num::FalloGeneral, mensaje, kFuente); }

// Paints every page on a paged device; newPage is the device's own.
template <typename Dispositivo>
bool pintarPaginas(const Documento& documento, Dispositivo& dispositivo, const ProgresoPaginas& progreso) {
    QPainter painter;
    if (!painter.begin(&dispositivo)) return false;
    const int total = documento.paginas();
    for (int i = 0; i < total; ++i) {
        if (i > 0) dispositivo.newPage();
        documento.paintPage(i, painter);
        if (progreso && !progreso(i + 1, total)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

QPageLayout paginaDe(const Documento& d) {
    return QPageLayout(QPageSize(d.papel()), d.orientacion(), QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

bool escribirPdf(const Documento& documento, const QString& archivo, const QString& titulo, const ProgresoPaginas& progreso) {
    QSaveFile salida(archivo);
    if (!salida.open(QIODevice::WriteOnly))
        fallo(QStringLiteral("Cannot write the file %1: %2").arg(archivo, salida.errorString()));
    PdfDirecto pdf(salida, documento, titulo);
    const int total = documento.paginas();
    for (int i = 0; i < total; ++i) {
        pdf.pagina(i);
        if (progreso && !progreso(i + 1, total)) {
            salida.cancelWriting();
            return false;
        }
    }
    pdf.terminar();
    if (!salida.commit()) fallo(QStringLiteral("Cannot write the file %1: %2").arg(archivo, salida.errorString()));
    return true;
}

bool imprimir(const Documento& documento, QPrinter& impresora, const QString& titulo, const ProgresoPaginas& progreso) {
    impresora.setFullPage(true);
    impresora.setPageLayout(paginaDe(documento));
    impresora.setDocName(titulo);
    if (!impresora.isValid()) fallo(QStringLiteral("The printer \"%1\" is not available").arg(impresora.printerName()));
    const bool ok = pintarPaginas(documento, impresora, progreso);
    if (!ok && !progreso) fallo(QStringLiteral("The printer \"%1\" refused the report").arg(impresora.printerName()));
    return ok;
}

namespace {

class EscritorCsv : public EscritorFilas {
public:
    EscritorCsv(const QString& archivo, const std::vector<ColumnaExportacion>& columnas) : archivo_(archivo), columnas_(columnas) {
        if (!archivo_.open(QIODevice::WriteOnly))
            fallo(QStringLiteral("Cannot write the file %1: %2").arg(archivo, archivo_.errorString()));
        archivo_.write("\xEF\xBB\xBF");  // spreadsheets then read the file as UTF-8
        QStringList titulos;
        for (const auto& c : columnas) titulos << c.titulo;
        escribir(titulos);
    }
    void fila(const std::vector<QVariant>& valores) override {
        QStringList t;
        t.reserve(qsizetype(valores.size()));
        for (size_t i = 0; i < valores.size(); ++i) t << formatear(valores[i], i < columnas_.size() ? columnas_[i].formato : QString());
        escribir(t);
    }
    void cerrar() override {
        if (!archivo_.commit()) fallo(QStringLiteral("Cannot write the file %1: %2").arg(archivo_.fileName(), archivo_.errorString()));
    }
    void descartar() override { archivo_.cancelWriting(); }

private:
    void escribir(const QStringList& campos) {
        linea_.clear();
        for (qsizetype i = 0; i < campos.size(); ++i) {
            if (i) linea_ += QLatin1Char(';');
            const QString& c = campos[i];
            if (c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\n')) || c.contains(QLatin1Char('\r'))) {
                linea_ += QLatin1Char('"');
                linea_ += QString(c).replace(QLatin1Char('"'), QLatin1String("\"\""));
                linea_ += QLatin1Char('"');
            } else {
                linea_ += c;
            }
        }
        linea_ += QLatin1String("\r\n");
        archivo_.write(linea_.toUtf8());
    }
    QSaveFile archivo_;
    std::vector<ColumnaExportacion> columnas_;
    QString linea_;
};

class EscritorXlsx : public EscritorFilas {
public:
    EscritorXlsx(const QString& archivo, const std::vector<ColumnaExportacion>& columnas) : archivo_(archivo), columnas_(columnas) {
        libro_ = workbook_new(QFile::encodeName(archivo).constData());
        if (!libro_) fallo(QStringLiteral("Cannot write the file %1").arg(archivo));
        hoja_ = workbook_add_worksheet(libro_, "Reporte");
        negrita_ = workbook_add_format(libro_);
        format_set_bold(negrita_);
        fecha_ = workbook_add_format(libro_);
        format_set_num_format(fecha_, "dd/mm/yyyy");
        for (size_t c = 0; c < columnas.size(); ++c) {
            bool ok = false;
            const int dec = QString(columnas[c].formato).remove(QLatin1Char('%')).toInt(&ok);
            lxw_format* f = workbook_add_format(libro_);
            const QByteArray patron = ok && dec > 0 ? QByteArray("#,##0.") + QByteArray(dec, '0') : QByteArray("#,##0");
            format_set_num_format(f, patron.constData());
            numeros_.push_back(f);
            worksheet_write_string(hoja_, 0, lxw_col_t(c), columnas[c].titulo.toUtf8().constData(), negrita_);
            worksheet_set_column(hoja_, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
        }
    }
    ~EscritorXlsx() override {
        if (libro_) workbook_close(libro_);
    }
    void fila(const std::vector<QVariant>& valores) override {
        ++fila_;
        if (fila_ >= LXW_ROW_MAX) fallo(QStringLiteral("Too many rows for a spreadsheet: %1").arg(archivo_));
        for (size_t c = 0; c < valores.size(); ++c) {
            const QVariant& v = valores[c];
            const lxw_col_t col = lxw_col_t(c);
            if (!v.isValid() || v.isNull()) continue;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                worksheet_write_number(hoja_, fila_, col, v.toDouble(), c < numeros_.size() ? numeros_[c] : nullptr);
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                               double(dt.time().second())};
                worksheet_write_datetime(hoja_, fila_, col, &x, fecha_);
                break;
            }
            default:
                worksheet_write_string(hoja_, fila_, col, formatear(v).toUtf8().constData(), nullptr);
            }
        }
    }
    void cerrar() override {
        lxw_workbook* l = libro_;
        libro_ = nullptr;
        const lxw_error e = workbook_close(l);
        if (e != LXW_NO_ERROR)
            fallo(QStringLiteral("Cannot write the file %1: %2").arg(archivo_, QString::fromUtf8(lxw_strerror(e))));
    }
    void descartar() override {
        if (libro_) workbook_close(libro_);
        libro_ = nullptr;
        QFile::remove(archivo_);
    }

private:
    QString archivo_;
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
    if (archivo.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) return std::make_unique<EscritorCsv>(archivo, columnas);
    if (archivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return std::make_unique<EscritorXlsx>(archivo, columnas);
    fallo(QStringLiteral("Unknown output kind for %1: use .pdf, .csv or .xlsx").arg(archivo));
}

}  // namespace rp::engine
