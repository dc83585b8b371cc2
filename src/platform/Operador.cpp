/*
 * Keeps one process-wide operator behind operador(), starting as the batch operator until
 * instalarOperador swaps in another and hands back the old one. The scripted operator replays
 * queued answers and records what was asked, while the batch operator writes messages to stderr.
 * Both fall back on respuestaSegura. terminarProceso runs an optional installed handler, then
 * flushes and ends the process.
 */
#include "Operador.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace rp {

namespace {
// A function-local static is built on first use, whatever the order of static initialisation.
std::unique_ptr<Operador>& operadorActual() {
    static std::unique_ptr<Operador> actual = std::make_unique<OperadorLote>();
    return actual;
}
ManejadorFin& manejadorFin() {
    static ManejadorFin m = nullptr;
    return m;
}
}  // namespace

Operador& operador() { return *operadorActual(); }

std::unique_ptr<Operador> instalarOperador(std::unique_ptr<Operador> nuevo) {
    auto previo = std::move(operadorActual());
    // A null argument installs a fresh batch operator, so operador() always has an object behind
    // it.
    operadorActual() = nuevo ? std::move(nuevo) : std::make_unique<OperadorLote>();
    return previo;
}

// The icon bits are masked off first. For example, vbYesNo + vbQuestion = 36 gives 4 and then
// vbNo. Unknown button values get vbOK.
int respuestaSegura(int estilo) {
    switch (botonesDe(estilo)) {
        case vbAbortRetryIgnore: return vbAbort;
        case vbYesNoCancel: return vbCancel;
        case vbYesNo: return vbNo;
        case vbOKCancel:
        case vbRetryCancel: return vbCancel;
        default: return vbOK;
    }
}

int OperadorGuionado::mensaje(const QString& texto, int estilo, const QString& titulo) {
    int r = respuestaSegura(estilo);
    if (!respuestas.empty()) {
        // A queued answer is returned as given, without checking it against the buttons of the
        // style.
        r = respuestas.front();
        respuestas.pop_front();
    }
    mostrados.push_back({texto, estilo, titulo, r});
    return r;
}

std::optional<QString> OperadorGuionado::entrada(const QString& prompt, const QString&, const QString&) {
    preguntas << prompt;
    if (entradas.empty()) return std::nullopt;
    auto r = entradas.front();
    entradas.pop_front();
    return r;
}

QDate OperadorGuionado::calendario(const QDate&) {
    if (fechas.empty()) return {};
    QDate d = fechas.front();
    fechas.pop_front();
    return d;
}

std::optional<QString> OperadorGuionado::abrirArchivo(const QString& titulo, const QString&, const QString&) {
    dialogosArchivo << titulo;
    if (archivos.empty()) return std::nullopt;
    auto r = archivos.front();
    archivos.pop_front();
    return r;
}

int OperadorLote::mensaje(const QString& texto, int estilo, const QString& titulo) {
    QString t = titulo.isEmpty() ? QString() : titulo.trimmed() + ": ";
    QString cuerpo = texto;
    cuerpo.replace("\r\n", "\n").replace('\r', '\n');
    std::fprintf(stderr, "%s%s\n", t.toLocal8Bit().constData(), cuerpo.trimmed().toLocal8Bit().constData());
    return respuestaSegura(estilo);
}

std::optional<QString> OperadorLote::entrada(const QString&, const QString&, const QString&) { return std::nullopt; }

QDate OperadorLote::calendario(const QDate&) { return {}; }

ManejadorFin instalarManejadorFin(ManejadorFin nuevo) {
    ManejadorFin previo = manejadorFin();
    manejadorFin() = nuevo;
    return previo;
}

void terminarProceso(int codigo) {
    if (ManejadorFin m = manejadorFin()) m(codigo);
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit runs no static destructors or atexit handlers, hence the explicit flushes. A handler
    // that throws leaves before this line.
    std::_Exit(codigo);
}

}  // namespace rp
