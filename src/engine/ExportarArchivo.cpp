// Output kinds and output files written beside the target, synced and renamed over it.
#include "engine/ExportarArchivo.h"

#include "db/Errores.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace rp::engine {

namespace {

// Writes output files that either replace the target whole or leave it alone. ArchivoSalida
// creates a uniquely named hidden temporary file beside the target and exposes it as a buffered
// QIODevice that keeps the first write failure. confirmar() flushes, syncs, closes and renames
// that file over the target, then syncs the folder. Open temporary paths sit in a fixed table, so
// a SIGTERM/SIGINT handler installed once can unlink them before the process ends. File endings
// map here to output kinds, and errno values to Spanish messages.
constexpr DescripcionSalida kTipos[] = {
    {TipoSalida::Pdf, "pdf", "Documento PDF (*.pdf)", false},
    {TipoSalida::Csv, "csv", "Texto separado por punto y coma (*.csv)", true},
    {TipoSalida::Xlsx, "xlsx", "Libro de Excel (*.xlsx)", true},
};

const QString kFuente = QStringLiteral("MotorReporte");

// Temporary files still open, for the signal handler: fixed storage, no allocation there.
struct Pendiente {
    // Set with release only after ruta is written; the handler reads it with acquire.
    std::atomic<bool> usada{false};
    char ruta[PATH_MAX]{};
};
// 64 slots; with all in use anotar() returns -1 and that file is left to descartar() alone.
std::array<Pendiente, 64> gPendientes;
struct sigaction gAnterior[2];
constexpr int kSenales[2] = {SIGTERM, SIGINT};

// Only unlink, sigaction and raise run here, with no allocation.
extern "C" void alTerminar(int senal) {
    for (auto& p : gPendientes)
        if (p.usada.load(std::memory_order_acquire)) ::unlink(p.ruta);
    // Then whatever was there before: the default ends the process with the same signal.
    const int i = senal == SIGTERM ? 0 : 1;
    ::sigaction(senal, &gAnterior[i], nullptr);
    ::raise(senal);
}

void instalarLimpieza() {
    static std::once_flag una;
    // Installed once per process, however many files are written.
    std::call_once(una, [] {
        for (int i = 0; i < 2; ++i) {
            struct sigaction actual {};
            ::sigaction(kSenales[i], nullptr, &actual);
            // An ignored signal stays ignored, with no handler installed.
            if (actual.sa_handler == SIG_IGN) continue;  // the signal does not end this process
            gAnterior[i] = actual;
            struct sigaction nueva {};
            nueva.sa_handler = alTerminar;
            sigemptyset(&nueva.sa_mask);
            ::sigaction(kSenales[i], &nueva, nullptr);
        }
    });
}

int anotar(const QByteArray& ruta) {
    // The path plus its terminating null must fit in ruta.
    if (ruta.size() >= PATH_MAX) return -1;
    static std::mutex m;
    std::lock_guard bloqueo(m);
    for (size_t i = 0; i < gPendientes.size(); ++i) {
        auto& p = gPendientes[i];
        if (p.usada.load(std::memory_order_acquire)) continue;
        // The path is complete before the handler can see the entry.
        std::memcpy(p.ruta, ruta.constData(), size_t(ruta.size()) + 1);
        p.usada.store(true, std::memory_order_release);
        return int(i);
    }
    return -1;
}

void olvidar(int ranura) {
    // A slot of -1 (never recorded) is ignored.
    if (ranura >= 0) gPendientes[size_t(ranura)].usada.store(false, std::memory_order_release);
}

}  // namespace

std::span<const DescripcionSalida> tiposSalida() { return kTipos; }

std::optional<TipoSalida> tipoSalidaDe(const QString& archivo) {
    // Trimmed, then the part after the last dot, case-insensitive: "a.tar.CSV" gives Csv.
    const QString final = QFileInfo(archivo.trimmed()).suffix();
    for (const auto& t : kTipos)
        if (final.compare(QLatin1String(t.extension), Qt::CaseInsensitive) == 0) return t.tipo;
    return std::nullopt;
}

const DescripcionSalida& descripcion(TipoSalida tipo) {
    for (const auto& t : kTipos)
        if (t.tipo == tipo) return t;
    // An unlisted kind falls back to the first entry, PDF.
    return kTipos[0];
}

QString extensionesSalida() {
    QStringList l;
    for (const auto& t : kTipos) l << QLatin1Char('.') + QLatin1String(t.extension);
    const QString ultima = l.takeLast();
    // With three kinds: ".pdf, .csv o .xlsx".
    return l.join(QStringLiteral(", ")) + QStringLiteral(" o ") + ultima;
}

QString causaError(int numero) {
    switch (numero) {
    case ENOSPC: return QStringLiteral("no queda espacio en el disco");
    case EDQUOT: return QStringLiteral("se agotó la cuota de disco del usuario");
    case EFBIG: return QStringLiteral("el archivo supera el tamaño permitido");
    case EACCES:
    case EPERM: return QStringLiteral("no hay permiso para escribir allí");
    case ENOENT: return QStringLiteral("la carpeta no existe");
    case ENOTDIR: return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR: return QStringLiteral("es una carpeta");
    case EROFS: return QStringLiteral("el disco es de solo lectura");
    case EIO: return QStringLiteral("error de entrada/salida del disco");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case EMFILE:
    case ENFILE: return QStringLiteral("hay demasiados archivos abiertos");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("el archivo está en uso");
    // Unlisted numbers give the number and the system's own text.
    default: return QStringLiteral("error %1 del sistema (%2)").arg(numero).arg(QString::fromLocal8Bit(std::strerror(numero)));
    }
}

// Buffered writes straight to the temporary file's descriptor, keeping the cause of a failure.
class ArchivoSalida::Dispositivo : public QIODevice {
public:
    explicit Dispositivo(int fd) : fd_(fd) {
        buffer_.reserve(kTamano);
        // Unbuffered, so QIODevice hands each write straight to writeData, which buffers here.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // Writes what is buffered; false (cause in errorString()) on failure.
    bool vaciar() {
        qsizetype hecho = 0;
        while (hecho < buffer_.size()) {
            // Loops over partial writes and retries EINTR.
            const ssize_t n = ::write(fd_, buffer_.constData() + hecho, size_t(buffer_.size() - hecho));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fallido_ = true;
                // A write of 0 bytes is reported as no space left.
                setErrorString(causaError(n < 0 ? errno : ENOSPC));
                // After a failure the buffer is dropped and fallido_ makes every later write
                // return -1.
                buffer_.clear();
                return false;
            }
            hecho += n;
        }
        buffer_.clear();
        return true;
    }
    bool fallido() const { return fallido_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* datos, qint64 largo) override {
        if (fallido_) return -1;
        buffer_.append(datos, qsizetype(largo));
        // Flushes at 256 KiB; a smaller remainder waits for vaciar() in confirmar().
        if (buffer_.size() >= kTamano && !vaciar()) return -1;
        return largo;
    }

private:
    static constexpr qsizetype kTamano = 256 * 1024;
    int fd_;
    QByteArray buffer_;
    bool fallido_ = false;
};

ArchivoSalida::ArchivoSalida(const QString& destino) : destino_(destino) {
    const QFileInfo info(destino);
    const QString carpeta = info.absolutePath();
    // Hidden, beside the target (same file system, so the rename is one step), never a name in use.
    const QString nombre = info.fileName().left(180);
    int error = 0;
    for (int intento = 0; intento < 100 && fd_ < 0; ++intento) {
        // Eight hex digits of a random number, e.g. "/out/.informe.pdf.0a1b2c3d.tmp".
        temporal_ = QStringLiteral("%1/.%2.%3.tmp").arg(carpeta, nombre).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        fd_ = ::open(QFile::encodeName(temporal_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = errno;
        // O_EXCL gives EEXIST for a name in use, which retries, up to 100 times; any other error
        // stops at once.
        if (fd_ < 0 && error != EEXIST) break;
    }
    if (fd_ < 0) {
        temporal_.clear();
        throw db::ErrorSistema(db::num::FalloGeneral, QStringLiteral("No se pudo crear el archivo %1: %2").arg(destino, causaError(error)), kFuente);
    }
    instalarLimpieza();
    // -1 when the table is full or the path too long; the file then escapes the signal handler but
    // not descartar().
    ranura_ = anotar(QFile::encodeName(temporal_));
    // A replaced file keeps its permissions.
    struct stat anterior {};
    // Only an existing regular file lends its mode; otherwise 0666 less the umask applies.
    if (::stat(QFile::encodeName(destino).constData(), &anterior) == 0 && S_ISREG(anterior.st_mode))
        ::fchmod(fd_, anterior.st_mode & 07777);
    dispositivo_ = std::make_unique<Dispositivo>(fd_);
}

ArchivoSalida::~ArchivoSalida() {
    if (!confirmado_) descartar();
}

QIODevice& ArchivoSalida::dispositivo() { return *dispositivo_; }

void ArchivoSalida::fallar(const QString& causa) {
    descartar();
    throw db::ErrorSistema(db::num::FalloGeneral, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(destino_, causa), kFuente);
}

void ArchivoSalida::confirmar() {
    if (confirmado_) return;
    // fd_ below zero means descartar() already ran.
    if (fd_ < 0) fallar(QStringLiteral("la escritura se había descartado"));
    // A saved failure or a failing final flush is reported with its cause.
    if (dispositivo_->fallido() || !dispositivo_->vaciar()) fallar(dispositivo_->errorString());
    if (::fsync(fd_) != 0) fallar(causaError(errno));
    const int fd = fd_;
    // Cleared before close() so fallar()'s descartar() does not close the descriptor again.
    fd_ = -1;
    if (::close(fd) != 0) fallar(causaError(errno));
    // On failure fallar() unlinks the temporary file and the target is unchanged.
    if (::rename(QFile::encodeName(temporal_).constData(), QFile::encodeName(destino_).constData()) != 0) fallar(causaError(errno));
    confirmado_ = true;
    // The slot is freed only after the rename, once the temporary name is gone.
    olvidar(ranura_);
    ranura_ = -1;
    // The new name itself reaches the disk with its folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(destino_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void ArchivoSalida::descartar() {
    // After a confirm the temporary name is the target, so nothing may be removed.
    if (confirmado_) return;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporal_.isEmpty()) ::unlink(QFile::encodeName(temporal_).constData());
    olvidar(ranura_);
    ranura_ = -1;
}

}  // namespace rp::engine
