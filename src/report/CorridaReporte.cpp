// The report run: what ArmarReporte built is handed to the report engine in a fixed order.
#include "report/CorridaReporte.h"

#include "db/AvisoOperador.h"
#include "db/Errores.h"
#include "db/Reintento.h"
#include "platform/DestinoReporte.h"
#include "platform/Operador.h"
#include "platform/Utiles.h"
#include "startup/ModGlobal.h"


namespace rp::report {

namespace {

// Caption shared by the message boxes of the run; OtrasFormulas appends its own name to it.
const QString kAviso = QStringLiteral("Aviso al operador");

// A substring as the suite's text functions cut it: positions from 1, an empty text past the end,
// and a negative length or a start before 1 fail as an invalid argument.
QString medio(const QString& texto, qsizetype inicio, qsizetype largo = -1)
{
    // Throwing ErrorSistema number 5 lets a bad cut inside a Reporte step reach that step's abort,
    // retry and ignore box like any engine failure. For example, a connection text with no ";"
    // gives posicion 0, so largo is 0 - 5 = -5 and the call throws.
    if (inicio < 1 || largo < -1)
        throw db::ErrorSistema(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("Reporte"));
    return texto.mid(inicio - 1, largo);
}

// Position (from 1, 0 when absent) of the first occurrence, letter case ignored.
qsizetype posicion(const QString& texto, const QString& buscado)
{
    // indexOf gives -1 when the text is absent, so adding 1 yields 0 for absent and a position
    // from 1 otherwise.
    return texto.indexOf(buscado, 0, Qt::CaseInsensitive) + 1;
}

// Either separator counts, so a NombreRep that already names a folder is used as given.
bool nombraCarpeta(const QString& ruta) { return ruta.contains(QLatin1Char('\\')) || ruta.contains(QLatin1Char('/')); }

}  // namespace

// Copies three global session values; CarpetaAplicacion becomes CarpetaPrograma.
EntornoCorrida EntornoCorrida::deSesion()
{
    const auto& s = startup::ModGlobal();
    return {s.CadenaDSN, s.ClaveEquipo, s.CarpetaAplicacion};
}

void OtrasFormulas(ControlReporte& motor, const QStringList& formulas, int PosInicial)
{
    // Slots are filled one after another from PosInicial on; EjecutarReporte starts at 5, after
    // the five title slots that Reporte fills.
    int slot = PosInicial;
    // The first failing slot ends the loop, so later formulas are not set; the failure is only
    // shown to the operator and never reaches the caller.
    try {
        for (const auto& f : formulas)
            motor.setFormulaInforme(slot++, f);
    } catch (const db::ErrorSistema& e) {
        operador().mensaje(db::detalle::sinClaves(e.descripcion()), vbCritical, kAviso + QStringLiteral(" - OtrasFormulas"));
    } catch (const std::exception& e) {
        operador().mensaje(db::detalle::sinClaves(QString::fromUtf8(e.what())), vbCritical,
                           kAviso + QStringLiteral(" - OtrasFormulas"));
    }
}

bool Reporte(ControlReporte& motor, const DestinoReporte& destino, const QString& NombreRep,
             const std::array<QString, 2>& Orden, const QString& Formula, const QString& gConnString,
             const std::array<QString, 5>& Titulos)
{
    QString carpeta = destino.pPathSistema;
    if (carpeta.trimmed().isEmpty()) {
        operador().mensaje(QStringLiteral("Se debe informar la Variable pPathSistema$ del Control DLL_Print"),
                           vbCritical, kAviso);
        return false;
    }
    // The folder gains a trailing separator so a report name can be appended to it directly.
    carpeta = Utiles::instancia().ConSeparador(carpeta);
    bool fallo = false;
    // Every failing step sets fallo, so even an ignored failure makes Reporte return false; the
    // operator's answer decides whether ejecutarPasos retries, skips or stops.
    const auto caja = [&fallo](const db::ErrorSistema& e) {
        fallo = true;
        // An engine's login failure may quote the connection text: its password is masked.
        return operador().mensaje(db::detalle::sinClaves(QStringLiteral("Ha ocurrido el siguiente error: ") +
                                                         QString::number(e.numero()) + QLatin1Char(' ') +
                                                         e.descripcion() + QStringLiteral(" ContErr% = 0")),
                                  vbAbortRetryIgnore + vbCritical, kAviso);
    };
    const bool completo = db::ejecutarPasos(
        {
            [&] {
                // An empty connection text skips only this step; the engine keeps whatever
                // connection it already had.
                if (gConnString.trimmed().isEmpty())
                    return;
                const QString& c = gConnString;
                motor.setConexionInforme(c);
                // With "DSN=db; UID=user; PWD=password", ";" is at 7, so the origin is medio(c, 5,
                // 2) = "db".
                motor.setOrigenDatos(medio(c, 5, posicion(c, QStringLiteral(";")) - 5));
                // In that text, "; uid=" is at 7, so the start is 13; "pwd" is at 19 and "uid" at
                // 9, so the length is 19 - 9 - 6 = 4, giving "user". The search ignores letter
                // case.
                motor.setUsuarioDatos(medio(c, posicion(c, QStringLiteral("; uid=")) + 6,
                                            posicion(c, QStringLiteral("pwd")) - posicion(c, QStringLiteral("uid")) - 6));
                // "; pwd=" is at 17, so the start is 23, and with no length the rest of the text,
                // "password", is taken.
                motor.setClaveDatos(medio(c, posicion(c, QStringLiteral("; pwd=")) + 6));
            },
            [&] {
                // A plain name becomes carpeta + name + ".rpt"; a name containing a separator is
                // used as given, with no extension added.
                motor.setArchivoInforme(nombraCarpeta(NombreRep) ? NombreRep
                                                                 : carpeta + NombreRep + QStringLiteral(".rpt"));
            },
            [&] { motor.setFormulaSeleccion(Formula); },
            [&] {
                // The five titles occupy slots 0 to 4.
                for (int i = 0; i < 5; ++i)
                    motor.setFormulaInforme(i, Titulos[i]);
            },
            [&] {
                for (int i = 0; i < 2; ++i)
                    motor.setCampoOrden(i, Orden[i]);
            },
            [&] { motor.setSubinformeActual({}); },
            [&] { motor.setOpcion124(true); },
            [&] { motor.setOpcion67(2); },
            [&] { motor.setOpcion17(1); },
            [&] { motor.Operacion112(); },
        },
        caja);
    return completo && !fallo;
}

}  // namespace rp::report
