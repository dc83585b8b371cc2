// Row spool of the preview: QDataStream records on a temporary file, read back on export.
#include "engine/vista/FilasGuardadas.h"

#include "db/Errores.h"

namespace rp::engine {

FilasGuardadas::FilasGuardadas() {
    // QTemporaryFile::open creates the file; if it fails, valido_ stays false, agregar drops every
    // row and volcar throws.
    valido_ = archivo_.open();
    if (valido_) flujo_.setDevice(&archivo_);
}

void FilasGuardadas::agregar(const std::vector<QVariant>& valores) {
    if (!valido_) return;
    // Each record is a quint32 count followed by that many QVariants, so rows of different widths
    // read back; volcar reads this same layout.
    flujo_ << quint32(valores.size());
    for (const QVariant& v : valores) flujo_ << v;
    ++cantidad_;
}

void FilasGuardadas::volcar(EscritorFilas& escritor) {
    // The flush pushes buffered records to disk before a second QFile reopens the same file by
    // name to read it.
    if (!valido_ || flujo_.status() != QDataStream::Ok || !archivo_.flush())
        throw db::ErrorSistema(db::num::FalloGeneral, QStringLiteral("The rows of the report could not be kept for the export: %1")
                                                          .arg(archivo_.errorString()),
                               QStringLiteral("VentanaVista"));
    QFile lectura(archivo_.fileName());
    if (!lectura.open(QIODevice::ReadOnly))
        throw db::ErrorSistema(db::num::FalloGeneral, QStringLiteral("The rows of the report could not be read back: %1")
                                                          .arg(lectura.errorString()),
                               QStringLiteral("VentanaVista"));
    QDataStream entrada(&lectura);
    std::vector<QVariant> fila;
    // Reads exactly the cantidad_ records agregar wrote. fila is resized to each record's count
    // and reused from row to row.
    for (qint64 i = 0; i < cantidad_; ++i) {
        quint32 n = 0;
        entrada >> n;
        fila.resize(n);
        for (auto& v : fila) entrada >> v;
        // Checked after every row, so a short or corrupt record stops the export before a
        // half-read row reaches the writer.
        if (entrada.status() != QDataStream::Ok)
            throw db::ErrorSistema(db::num::FalloGeneral, QStringLiteral("The kept rows of the report are damaged"),
                                   QStringLiteral("VentanaVista"));
        escritor.fila(fila);
    }
}

}  // namespace rp::engine
