// Output kinds and output files that end up whole or untouched (written beside, synced, renamed over).
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <span>

namespace rp::engine {

// The kinds of file a report can be written to. The file's ending picks the kind.
enum class TipoSalida { Pdf, Csv, Xlsx };

struct DescripcionSalida {
    TipoSalida tipo;
    const char* extension;  // without the dot, lower case
    const char* filtro;     // the save dialog's filter text
    bool porFilas;          // the report's rows as a table (not its pages)
};

// Every output kind, in the order the save dialog offers them.
std::span<const DescripcionSalida> tiposSalida();
// The kind a file name's ending asks for; nullopt for any other ending.
std::optional<TipoSalida> tipoSalidaDe(const QString& archivo);
const DescripcionSalida& descripcion(TipoSalida tipo);
// ".pdf, .csv o .xlsx", for messages.
QString extensionesSalida();

// Spanish text for an operating-system error number (errno), for messages about files.
QString causaError(int numero);

// A file written in place of `destino`: the bytes go to a temporary file in the same folder, which
// confirmar() syncs to disk and renames over the target in one step. Until then the earlier file
// (if any) is untouched; a failure, the destructor, SIGTERM or SIGINT remove the temporary file.
// Two writers of the same target each have their own temporary file: the last rename wins whole.
class ArchivoSalida {
public:
    // Creates the temporary file; throws db::ErrorSistema naming the target and the cause.
    explicit ArchivoSalida(const QString& destino);
    ~ArchivoSalida();
    ArchivoSalida(const ArchivoSalida&) = delete;
    ArchivoSalida& operator=(const ArchivoSalida&) = delete;

    const QString& destino() const { return destino_; }
    // Path of the temporary file, for writers that open files by name.
    const QString& temporal() const { return temporal_; }
    // The temporary file as a device (opened for writing, buffered here, errors in Spanish).
    QIODevice& dispositivo();

    // Flushes, syncs and renames over the target. Throws db::ErrorSistema (target and cause) and
    // removes the temporary file when any step fails.
    void confirmar();
    // Removes the temporary file; the target stays as it was.
    void descartar();
    bool confirmado() const { return confirmado_; }

    // Throws db::ErrorSistema "No se pudo escribir el archivo <destino>: <causa>" and discards.
    [[noreturn]] void fallar(const QString& causa);

private:
    class Dispositivo;
    QString destino_;
    QString temporal_;
    int fd_ = -1;
    int ranura_ = -1;  // entry in the list the signal handler cleans
    bool confirmado_ = false;
    std::unique_ptr<Dispositivo> dispositivo_;
};

}  // namespace rp::engine
