// What the start-up does for the lookups: hands over the connection and writes the query-mask file.
#include "lookup/InicioConsultas.h"

#include "db/Errores.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascaraConsultas.h"
#include "platform/Operador.h"
#include "startup/Inicio.h"
#include "startup/Parametros.h"

namespace rp::lookup {

void PrepararConsultas(const QString& connString, const QString& rutaMascara) {
    auto& r = Lib_ClsCons3::instancia();
    r.gConnString = connString;
    r.gUsarMascarasConsultas = true;
    r.gRutaMascaraConsultas = rutaMascara;
    if (startup::ExisteArchivo(rutaMascara)) return;
    try {
        CrearMascaraConsultas(rutaMascara);
    } catch (const db::ErrorSistema& e) {
        // The rest of the start (session settings, access log) must still run.
        operador().mensaje(
            e.descripcion() + QStringLiteral("\nLas consultas de tablas no funcionarán hasta que el archivo se pueda "
                                             "crear."),
            vbExclamation, QStringLiteral("Aviso al operador"));
    }
}

void InstalarInicioConsultas() { startup::InstalarPreparadorConsultas(PrepararConsultas); }

}  // namespace rp::lookup
