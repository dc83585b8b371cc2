// The operator port: every message box, input box and calendar of the program goes through here.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace rp {

// Message-box answers, with the values callers test.
enum Respuesta : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Message-box style: one button set plus one icon, added together as the suite always did.
enum EstiloMensaje : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};

inline int botonesDe(int estilo) { return estilo & 0x0F; }
inline int iconoDe(int estilo) { return estilo & 0x70; }

// What one message box showed, kept by the scripted operator for tests.
struct MensajeMostrado {
    QString texto;
    int estilo = 0;
    QString titulo;
    int respuesta = 0;
};

// What the print dialog asks: copies and the page range (0 and 0: every page).
struct OpcionesImpresion {
    int copias = 1;
    int desde = 0;
    int hasta = 0;
};

class Operador {
public:
    virtual ~Operador() = default;
    // Shows a message box and returns the answer (Respuesta).
    virtual int mensaje(const QString& texto, int estilo = vbOKOnly, const QString& titulo = {}) = 0;
    // Input box; nullopt when cancelled.
    virtual std::optional<QString> entrada(const QString& prompt, const QString& titulo = {},
                                           const QString& inicial = {}) = 0;
    // Calendar; the chosen date, or an invalid date when cancelled.
    virtual QDate calendario(const QDate& inicial = {}) = 0;
    // File-open dialog. filtro: "description|pattern|description|pattern..."; nullopt when cancelled.
    virtual std::optional<QString> abrirArchivo(const QString& titulo, const QString& filtro, const QString& inicial = {}) {
        (void)titulo, (void)filtro, (void)inicial;
        return std::nullopt;
    }
    // Print dialog over the given options; false when cancelled.
    virtual bool imprimir(OpcionesImpresion& opciones) {
        (void)opciones;
        return false;
    }
};

// The process-wide operator. Defaults to the batch operator until a GUI installs its own.
Operador& operador();
// Installs a new operator and returns the previous one.
std::unique_ptr<Operador> instalarOperador(std::unique_ptr<Operador> nuevo);

// For tests: answers from a queue, records everything shown.
// With the queue empty it answers the safe default (the batch operator's answer).
class OperadorGuionado : public Operador {
public:
    std::deque<int> respuestas;              // answers for message boxes
    std::deque<std::optional<QString>> entradas;  // answers for input boxes
    std::deque<QDate> fechas;                // answers for the calendar
    std::vector<MensajeMostrado> mostrados;  // every message box shown, in order
    QStringList preguntas;                   // prompts of input boxes shown
    std::deque<std::optional<QString>> archivos;  // answers for file-open dialogs
    QStringList dialogosArchivo;             // titles of the file-open dialogs shown

    int mensaje(const QString& texto, int estilo, const QString& titulo) override;
    std::optional<QString> entrada(const QString& prompt, const QString& titulo, const QString& inicial) override;
    QDate calendario(const QDate& inicial) override;
    std::optional<QString> abrirArchivo(const QString& titulo, const QString& filtro, const QString& inicial) override;
};

// For runs without a screen: prints to stderr and answers with the safe default:
// Abort where offered, else No, else Cancel, else OK. Input boxes and calendars are cancelled.
class OperadorLote : public Operador {
public:
    int mensaje(const QString& texto, int estilo, const QString& titulo) override;
    std::optional<QString> entrada(const QString& prompt, const QString& titulo, const QString& inicial) override;
    QDate calendario(const QDate& inicial) override;
};

// The safe default answer for a message-box style (see OperadorLote).
int respuestaSegura(int estilo);

// Ends the process at once, as the suite does when it cannot go on. Tests replace the
// handler (for example with one that throws) to observe the end without dying.
using ManejadorFin = void (*)(int codigo);
[[noreturn]] void terminarProceso(int codigo = 0);
ManejadorFin instalarManejadorFin(ManejadorFin nuevo);

}  // namespace rp
