// Finding the layout file of a report: the TA_REPORTES row, else the file named after the report.
#include "report/NombreReporte.h"

#include "db/AvisoOperador.h"
#include "db/DB_Dll.h"
#include "db/Reintento.h"
#include "platform/Operador.h"
#include "platform/Utiles.h"
#include "startup/Parametros.h"

namespace rp::report {

namespace {

// Doubles every single quote so the text can sit inside a quoted SQL literal: a code A'B becomes
// A''B.
QString sqlTexto(const QString& t)
{
    QString r = t;
    return r.replace(QLatin1Char('\''), QLatin1String("''"));
}

// A purchase voucher of that code exists.
bool esCpteCompras(const QString& codigo)
{
    // Keeps only V_TA_CPTE rows whose SISTEMA is 'Compras'; the code is escaped before it enters
    // that condition.
    return db::DB_Dll::principal().ExisteEnTabla(QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("Codigo"), nullptr,
                                                 {},
                                                 QStringLiteral("Codigo = '") + sqlTexto(codigo) +
                                                     QStringLiteral("' AND SISTEMA = 'Compras'"));
}

}  // namespace

QString ArchivoReporte(const QString& archivo, const QString& nombre, const QString& carpetaPrograma)
{
    const QString carpeta = Utiles::instancia().ConSeparador(carpetaPrograma);
    const QString propio = carpeta + nombre + QStringLiteral(".rpt");
    QString file = archivo;
    if (file.isEmpty()) {
        file = propio;
        if (!startup::ExisteArchivo(file)) {
            // Only when the report's own file is missing: a report "FAC-A" is tried as a voucher
            // code whole, then as "FAC", the text before the first '-'. A match in either picks
            // the shared CpteCompras layout; otherwise the path is emptied.
            if (esCpteCompras(nombre) || esCpteCompras(nombre.section(QLatin1Char('-'), 0, 0)))
                file = carpeta + QStringLiteral("CpteCompras.RPT");
            else
                file.clear();
        }
    }
    // A path not ending in ".rpt" is taken as a bare name in the program folder, with blanks
    // ignored for the test. "Ventas" becomes <folder>Ventas.rpt, and an emptied path becomes
    // <folder>.rpt, which then meets the check below.
    if (!file.trimmed().endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        file = carpeta + file + QStringLiteral(".rpt");
    // A missing file is announced to the operator and swapped for the report's own file, which is
    // returned without a second check.
    if (!startup::ExisteArchivo(file)) {
        operador().mensaje(QStringLiteral("No se encuentra el Archivo ") + file + QStringLiteral(" (") + nombre +
                               QStringLiteral(")") +
                               QStringLiteral(" por favor verifique la configuración de Reportes") +
                               QStringLiteral("\r\n") + QStringLiteral(" Se tomara en su lugar el formulario ") + propio,
                           vbCritical, QStringLiteral("Aviso al Operador"));
        file = propio;
    }
    return file;
}

QString NombreReporte(const QString& nombre, const QString& claveEquipo, const QString& carpetaPrograma)
{
    Q_UNUSED(claveEquipo);
    auto& sesion = db::DB_Dll::principal();
    db::Recordset rs;
    QString sql = QStringLiteral("SELECT * FROM TA_REPORTES  with(nolock)  WHERE NOMBRE = '") +
                  sqlTexto(nombre.trimmed()) + QLatin1Char('\'');
    QString ruta;
    bool hallado = false;
    db::ejecutarPasos(
        {
            [&] { sesion.AbrirRecordset(sql, rs); },
            [&] {
                // An empty first result is closed and the same query is run once more before the
                // report counts as having no row.
                if (rs.EOF_()) {
                    sesion.CierraRecordset(rs);
                    sesion.AbrirRecordset(sql, rs);
                }
                hallado = !rs.EOF_();
            },
            [&] {
                // Without a row an empty path goes in, so ArchivoReporte falls back to the
                // report's own file.
                ruta = ArchivoReporte(hallado ? Utiles::instancia().ATexto(rs.Fields(QStringLiteral("Archivo")))
                                              : QString(),
                                      nombre, carpetaPrograma);
            },
            [&] { sesion.CierraRecordset(rs); },
        },
        [](const db::ErrorSistema& e) { return db::AvisoOperador(e, {}, QStringLiteral("NombreReporte$")); });
    return ruta;
}

}  // namespace rp::report
