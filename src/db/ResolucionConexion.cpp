// Maps the session's connection strings onto the embedded engine or an ODBC driver.
#include "db/ResolucionConexion.h"

#include "db/BackendOdbc.h"
#include "platform/ArchivoIni.h"
#include "platform/Carpetas.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace rp::db {

namespace {

// Settings file read for the "Servidores" and "Drivers" sections and named in the message when an
// embedded database is missing.
const QString kIni = QStringLiteral("RO000vo.INI");

// Items of a "KEY=value;..." text; keys upper case and trimmed ("Database =" reads as DATABASE).
QMap<QString, QString> items(const QString& cadena) {
    // The first occurrence of a key wins, and empty keys are dropped. Example: "Driver={SQL
    // Server}; Database = ventas;DATABASE=x" gives DRIVER "SQL Server" and DATABASE "ventas".
    QMap<QString, QString> r;
    qsizetype i = 0;
    const qsizetype n = cadena.size();
    while (i < n) {
        const qsizetype igual = cadena.indexOf(QLatin1Char('='), i);
        if (igual < 0) break;
        const QString clave = cadena.mid(i, igual - i).trimmed().toUpper();
        qsizetype j = igual + 1;
        while (j < n && cadena[j] == QLatin1Char(' ')) ++j;
        QString valor;
        if (j < n && cadena[j] == QLatin1Char('{')) {  // braced value: may hold ";"
            const qsizetype cierre = cadena.indexOf(QLatin1String("}"), j);
            // An unclosed brace takes the rest of the text as the value.
            valor = cadena.mid(j + 1, (cierre < 0 ? n : cierre) - j - 1);
            // Anything between the closing brace and the next ";" is discarded.
            j = cierre < 0 ? n : cadena.indexOf(QLatin1Char(';'), cierre);
            if (j < 0) j = n;
        } else {
            const qsizetype pc = cadena.indexOf(QLatin1Char(';'), j);
            const qsizetype fin = pc < 0 ? n : pc;
            valor = cadena.mid(j, fin - j).trimmed();
            j = fin;
        }
        if (!clave.isEmpty() && !r.contains(clave)) r.insert(clave, valor);
        // Steps past the ";" (or past the end) that closed this item.
        i = j + 1;
    }
    return r;
}

// Case-insensitive substring tests in a fixed order, with PostgreSQL checked first. Any other
// name, including an empty one, counts as SQL Server. Examples: "PostgreSQL Unicode" gives
// PostgreSql and "FreeTDS" gives SqlServer.
Motor motorDeDriver(const QString& driver) {
    if (driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive) ||
        driver.contains(QLatin1String("psql"), Qt::CaseInsensitive))
        return Motor::PostgreSql;
    if (driver.contains(QLatin1String("oracle"), Qt::CaseInsensitive)) return Motor::Oracle;
    if (driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)) return Motor::Sqlite;
    return Motor::SqlServer;
}

// Every resolution failure is thrown from here as a general failure with "Conexion" as its source.
// Being noreturn lets resolverConexion end on a call to it.
[[noreturn]] void noReconocida(const QString& motivo) {
    throw ErrorSistema(num::FalloGeneral, motivo, QStringLiteral("Conexion"));
}

// PostgreSQL streams large results only with declare/fetch.
QString conFetch(QString texto, Motor motor) {
    // The check keeps a second call from appending the items again, and other engines pass through
    // untouched. Example: "DSN=x" becomes "DSN=x;UseDeclareFetch=1;Fetch=10000;".
    if (motor == Motor::PostgreSql && !texto.contains(QLatin1String("UseDeclareFetch"), Qt::CaseInsensitive)) {
        if (!texto.trimmed().endsWith(QLatin1Char(';'))) texto += QLatin1Char(';');
        texto += QStringLiteral("UseDeclareFetch=1;Fetch=10000;");
    }
    return texto;
}

Destino embebida(const QString& nombre, const QString& carpeta = {}) {
    // Blank names throw instead of producing a file called ".db".
    if (nombre.trimmed().isEmpty()) noReconocida(QStringLiteral("Falta el nombre de la base de datos"));
    Destino d;
    d.motor = Motor::Sqlite;
    const QString n = nombre.trimmed();
    // A name with a separator or a ".db" ending is taken as the file itself, with backslashes
    // turned into slashes. Any other name becomes FOLDER/name.db. Example: "ventas" with no folder
    // gives carpetaDatos() + "ventas.db".
    if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        d.archivo = QDir::fromNativeSeparators(QString(n).replace(QLatin1Char('\\'), QLatin1Char('/')));
    else {
        QString c = carpeta.isEmpty() ? carpetaDatos() : QDir::fromNativeSeparators(carpeta);
        if (!c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
        d.archivo = c + n + QStringLiteral(".db");
    }
    return d;
}

// A server text of an ODBC string with the database and credentials appended.
Destino odbc(QString texto, const QString& db, const QString& dbClave, const QString& u, const QString& p) {
    Destino d;
    // The engine comes from the DRIVER item of the server text; without one it is SqlServer.
    // porServidor overrides it on its built-in paths.
    d.motor = motorDeDriver(items(texto).value(QStringLiteral("DRIVER")));
    // Keeps the appended items separate from the last item of the text.
    if (!texto.isEmpty() && !texto.trimmed().endsWith(QLatin1Char(';'))) texto += QLatin1Char(';');
    if (!db.isEmpty()) texto += itemOdbc(dbClave, db);
    // UID and PWD are appended even when empty. itemOdbc then yields "UID=;PWD=;".
    texto += itemOdbc(QStringLiteral("UID"), u) + itemOdbc(QStringLiteral("PWD"), p);
    d.textoOdbc = conFetch(texto, d.motor);
    return d;
}

// Driver names are always braced: most of them hold blanks.
QString itemDriver(const QString& nombre) { return QStringLiteral("DRIVER={") + nombre + QStringLiteral("};"); }

// "HOST:PORT" as the items of an ODBC text; a name without a port gives SERVER alone.
QString itemsServidor(const QString& servidor) {
    // Only the first ":" splits. Example: "db1:5432" gives "SERVER=db1;PORT=5432;".
    const QString s = servidor.trimmed();
    const qsizetype dos = s.indexOf(QLatin1Char(':'));
    if (dos < 0) return itemOdbc(QStringLiteral("SERVER"), s);
    return itemOdbc(QStringLiteral("SERVER"), s.left(dos).trimmed()) + itemOdbc(QStringLiteral("PORT"), s.mid(dos + 1).trimmed());
}

// Databases the sessions of this process opened from a server entry, by upper-case name, so the
// report engine's "DSN=NAME" reaches the same database without a data source of that name.
QMap<QString, QString>& basesAbiertas() {
    // Function-local static, created on first use and shared by every caller in the process.
    // Values are session strings with their credential items removed.
    static QMap<QString, QString> m;
    return m;
}

// The mapping of a server name in the settings file, section "Servidores".
Destino porServidor(const QString& servidor, const QString& db, const QString& u, const QString& p, bool oracle,
                    const QString& plataforma = {}) {
    // The settings entry is checked before any built-in choice. An empty entry falls through to
    // the engine chosen by the connection string itself.
    const QString mapa = ArchivoIni::instancia().LeerIni(kIni, QStringLiteral("Servidores"), servidor.trimmed());
    if (mapa.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) return embebida(db);
    // "sqlite:FOLDER" puts the embedded file in FOLDER instead of the data folder; 7 is the length
    // of the prefix.
    if (mapa.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) return embebida(db, mapa.mid(7).trimmed());
    // "odbc:TEXT" uses TEXT as the server part and adds the database under DATABASE.
    if (mapa.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive)) return odbc(mapa.mid(5).trimmed(), db, QStringLiteral("DATABASE"), u, p);
    // A non-empty entry that matches none of the three forms is a settings error, not a
    // fall-through.
    if (!mapa.isEmpty()) noReconocida(QStringLiteral("Servidor %1 mal definido en %2").arg(servidor, kIni));
    // For Oracle the server name is not written into the text. The database name goes under DBQ
    // and the driver name comes from the settings file, defaulting to "Oracle".
    if (oracle) {
        const QString drv = ArchivoIni::instancia().LeerIni(kIni, QStringLiteral("Drivers"), QStringLiteral("Oracle"), QStringLiteral("Oracle"));
        Destino d = odbc(itemDriver(drv), db, QStringLiteral("DBQ"), u, p);
        // Forced because the configured driver name need not contain "oracle".
        d.motor = Motor::Oracle;
        return d;
    }
    // A server literally named SQLITE selects the embedded engine without any settings entry.
    if (servidor.trimmed().compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) == 0) return embebida(db);
    if (plataforma.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        const QString drv = ArchivoIni::instancia().LeerIni(kIni, QStringLiteral("Drivers"), QStringLiteral("PostgreSql"),
                                                            QStringLiteral("PostgreSQL Unicode"));
        Destino d = odbc(itemDriver(drv) + itemsServidor(servidor), db, QStringLiteral("DATABASE"), u, p);
        d.motor = Motor::PostgreSql;
        return d;
    }
    // Fallback for every other server: the SQL Server driver named in the settings file,
    // defaulting to "FreeTDS".
    const QString drv = ArchivoIni::instancia().LeerIni(kIni, QStringLiteral("Drivers"), QStringLiteral("SqlServer"), QStringLiteral("FreeTDS"));
    Destino d = odbc(itemDriver(drv) + itemsServidor(servidor), db, QStringLiteral("DATABASE"), u, p);
    d.motor = Motor::SqlServer;
    return d;
}

QString reemplazarCredenciales(const QString& texto, const QString& u, const QString& p) {
    // With nothing to replace, the text is returned untouched, braces and spacing included.
    if (u.isEmpty() && p.isEmpty()) return texto;
    QString r;
    for (const QString& parte : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString clave = parte.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        // Only the items being replaced are dropped. Passing just a user keeps the string's own
        // PWD.
        if ((!u.isEmpty() && clave == "UID") || (!p.isEmpty() && clave == "PWD")) continue;
        r += parte + QLatin1Char(';');
    }
    if (!u.isEmpty()) r += itemOdbc(QStringLiteral("UID"), u);
    if (!p.isEmpty()) r += itemOdbc(QStringLiteral("PWD"), p);
    return r;
}

}  // namespace

// Braces are added when the value holds ";", a brace, or leading or trailing blanks, and "}"
// inside is doubled. Examples: ("PWD", "a;b") gives "PWD={a;b};" and ("UID", "sa") gives
// "UID=sa;".
QString itemOdbc(const QString& clave, const QString& valor) {
    if (valor.contains(QLatin1Char(';')) || valor.contains(QLatin1Char('{')) || valor.contains(QLatin1Char('}')) ||
        valor != valor.trimmed())
        return clave + QStringLiteral("={") + QString(valor).replace(QLatin1String("}"), QLatin1String("}}")) +
               QStringLiteral("};");
    return clave + QLatin1Char('=') + valor + QLatin1Char(';');
}

void recordarBaseAbierta(const QString& cadena) {
    const auto it = items(cadena);
    // Strings that already name a driver or data source are not recorded. This also keeps
    // resolverConexion's lookup of recorded strings from reaching its DSN branch again.
    if (it.contains(QStringLiteral("DRIVER")) || it.contains(QStringLiteral("DSN"))) return;
    const bool oracle = it.value(QStringLiteral("PROVIDER")).startsWith(QLatin1String("OraOLEDB"), Qt::CaseInsensitive);
    const QString base = it.value(oracle ? QStringLiteral("DATA SOURCE") : QStringLiteral("DATABASE")).trimmed();
    // Non-Oracle strings are recorded only when they name a server as well as a database.
    if (base.isEmpty() || !(oracle || it.contains(QStringLiteral("SERVER")))) return;
    QString sinCredenciales;
    for (const QString& parte : cadena.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString clave = parte.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        // Items without "=" and all four credential spellings are left out.
        if (parte.contains(QLatin1Char('=')) && clave != "UID" && clave != "PWD" && clave != "USER ID" && clave != "PASSWORD")
            sinCredenciales += parte + QLatin1Char(';');
    }
    // A later session opening the same name replaces the earlier entry. Example:
    // "Provider=SQLOLEDB;Server=h;Database=Ventas;UID=sa" is stored under "VENTAS" as
    // "Provider=SQLOLEDB;Server=h;Database=Ventas;".
    basesAbiertas().insert(base.toUpper(), sinCredenciales);
}

QString carpetaDatos() {
    QString c = qEnvironmentVariable("RPORVESSA_DATOS");
    // A blank RPORVESSA_DATOS counts as unset.
    if (c.trimmed().isEmpty()) return CarpetaAplicacion() + QStringLiteral("datos/");
    c = QDir::fromNativeSeparators(c.trimmed());
    return c.endsWith(QLatin1Char('/')) ? c : c + QLatin1Char('/');
}

Destino resolverConexion(const QString& cadena, const QString& usuario, const QString& clave) {
    const auto it = items(cadena);
    // Checks run in a fixed order: DRIVER, then DSN, then provider, then SERVER, otherwise a
    // throw. A DRIVER text is used as given, apart from credentials and the PostgreSQL fetch
    // items.
    if (it.contains(QStringLiteral("DRIVER"))) {
        Destino d;
        d.motor = motorDeDriver(it.value(QStringLiteral("DRIVER")));
        d.textoOdbc = conFetch(reemplazarCredenciales(cadena, usuario, clave), d.motor);
        return d;
    }
    // Explicit arguments win. Otherwise the string's UID, or failing that its USER ID, is used;
    // PWD and PASSWORD are handled the same way.
    const QString u = usuario.isEmpty() ? it.value(QStringLiteral("UID"), it.value(QStringLiteral("USER ID"))) : usuario;
    const QString p = clave.isEmpty() ? it.value(QStringLiteral("PWD"), it.value(QStringLiteral("PASSWORD"))) : clave;
    if (it.contains(QStringLiteral("DSN"))) {
        const QString nombre = it.value(QStringLiteral("DSN"));
        // Data source names match case-insensitively. The text is rebuilt from DSN, UID and PWD
        // alone, so other items of the original string are dropped.
        for (const auto& [dsn, driver] : BackendOdbc::fuentesDatos())
            if (dsn.compare(nombre, Qt::CaseInsensitive) == 0) {
                Destino d;
                d.motor = motorDeDriver(driver);
                d.textoOdbc = conFetch(itemOdbc(QStringLiteral("DSN"), dsn) + itemOdbc(QStringLiteral("UID"), u) +
                                           itemOdbc(QStringLiteral("PWD"), p),
                                       d.motor);
                return d;
            }
        const QString abierta = basesAbiertas().value(nombre.trimmed().toUpper());
        // Recorded strings hold no DSN or DRIVER, so this recursion resolves through the provider
        // or server branches.
        if (!abierta.isEmpty()) return resolverConexion(abierta, u, p);
        Destino d = embebida(nombre);
        // Only this path checks that the embedded file exists; a bare DSN name that reaches
        // nothing must fail here.
        if (!QFileInfo(d.archivo).isFile())
            noReconocida(QStringLiteral("No se encuentra la base de datos %1: no hay un origen de datos ODBC con ese nombre "
                                        "ni el archivo %2. Agregue el servidor en la seccion [Servidores] de %3 "
                                        "(docs/BASES_DE_DATOS.md) o copie la base en %4")
                             .arg(nombre.trimmed(), d.archivo, ArchivoIni::RutaArchivo(kIni), carpetaDatos()));
        return d;
    }
    const QString proveedor = it.value(QStringLiteral("PROVIDER"));
    if (proveedor.startsWith(QLatin1String("OraOLEDB"), Qt::CaseInsensitive))
        return porServidor(it.value(QStringLiteral("DATA SOURCE")), it.value(QStringLiteral("DATA SOURCE")), u, p, true);
    if (proveedor.startsWith(QLatin1String("Microsoft.Jet"), Qt::CaseInsensitive))
        return embebida(it.value(QStringLiteral("DATA SOURCE")));
    // Any other provider, or a bare SERVER item, goes to the server mapping. The PLATAFORMA item
    // there can select PostgreSQL.
    if (!proveedor.isEmpty() || it.contains(QStringLiteral("SERVER")))
        return porServidor(it.value(QStringLiteral("SERVER")), it.value(QStringLiteral("DATABASE")), u, p, false,
                           it.value(QStringLiteral("PLATAFORMA")));
    noReconocida(QStringLiteral("Cadena de conexion no reconocida"));
}

}  // namespace rp::db
