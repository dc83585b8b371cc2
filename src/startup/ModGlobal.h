// Process-wide session values of the shared module, set at start-up and read by the whole program.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace rp::startup {

struct ValoresSesion {
    QString CarpetaAplicacion;      // program folder, ending with "/"
    QString ArchivoAyuda;           // application help file
    QString ClaveEquipo;            // "MACHINE|USER", at most 50 characters
    double EstiloBarras = 1;        // toolbar style ("FlatToolbars")
    QString UsuarioSesion;          // the session's user name once connected
    QString Caja;                   // "@Caja", "1" when absent
    QString Menu;                   // "@Menu", kept only
    QString ParametroAdicional;     // "@ParametroAdicional", kept only
    QString CadenaDSN;              // the report engine's connection text (holds the password: never show it)
    int16_t TiempoEspera = 360;     // command time-out of the main connection, seconds
    uint32_t ColorFondoFoco = 0xFFFFFF;  // focused field background, 0x00BBGGRR
    uint32_t ColorLetraFoco = 0;         // focused field text colour
    QString TablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    QString UNegocio;               // business unit of the user's row ("   1" when none)
    // Every configuration value read by the session settings, by upper-case key.
    QHash<QString, QVariant> Configuracion;
};

// The one copy of the session values.
ValoresSesion& ModGlobal();

// A configuration value kept by the session settings (invalid when never read).
QVariant ValorSesion(const QString& clave);

}  // namespace rp::startup
