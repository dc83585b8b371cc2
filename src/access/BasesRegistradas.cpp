// BASES.TXT: the registered connections, one a line, in the byte format the old workstations share.
#include "access/BasesRegistradas.h"

#include "db/Errores.h"
#include "platform/Utiles.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QSaveFile>

namespace rp::access {

namespace {
const QString kFuente = QStringLiteral("BASES.TXT");
}

std::vector<BaseRegistrada> LeerBases(const QString& archivo) {
    std::vector<BaseRegistrada> r;
    QFile f(archivo);
    // A missing file is not an error; it gives an empty list.
    if (!f.exists()) return r;
    if (!f.open(QIODevice::ReadOnly))
        throw db::ErrorSistema(db::num::FalloGeneral,
                               QStringLiteral("No se puede leer %1: %2").arg(archivo, f.errorString()), kFuente);
    // The bytes are read as Windows-1252 and split at LF, and a trailing CR is dropped, so both CR
    // LF and LF lines are read.
    const QString texto = desdeWin1252(f.readAll());
    const auto& u = Utiles::instancia();
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        if (linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
        if (linea.trimmed().isEmpty()) continue;
        // Fields are split at every comma, with no quoting. Short lines are padded to five fields
        // and extra fields are ignored; for example, "A,B" gives name A, database B and the rest
        // empty.
        QStringList c = linea.split(QLatin1Char(','));
        while (c.size() < 5) c << QString();
        // Only the password field is decoded; the other fields are trimmed as read.
        r.push_back({c[0].trimmed(), c[1].trimmed(), c[2].trimmed(), u.Decodificar(c[3].trimmed()), c[4].trimmed()});
    }
    return r;
}

std::optional<BaseRegistrada> DatosBase(const QString& archivo, const QString& nombre) {
    for (auto& b : LeerBases(archivo))
        if (b.Nombre.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) return std::move(b);
    return std::nullopt;
}

ServidorPuerto SepararPuerto(const QString& campo) {
    const qsizetype dos = campo.indexOf(QLatin1Char(':'));
    if (dos < 0) return {campo.trimmed(), std::nullopt};
    // Only the server part is upper-cased; the port is kept as typed and untrimmed, from just
    // after the first colon.
    return {campo.left(dos).trimmed().toUpper(), campo.mid(dos + 1)};
}

QString NombreRegistro(const QString& dbName, const QString& servidor) {
    return dbName.trimmed().toUpper() + QStringLiteral(" / ") + SepararPuerto(servidor.trimmed().toUpper()).servidor;
}

QString LineaBase(const QString& dbName, const QString& servidor) {
    // The user and password fields hold the database name, the password encoded.
    const QString db = dbName.trimmed();
    // The name comes from the trimmed database and the server as given, and the server field keeps
    // its port.
    return QStringList{NombreRegistro(db, servidor), db, db, Utiles::instancia().Codificar(db), servidor.trimmed()}
        .join(QLatin1Char(','));
}

bool AgregarBase(const QString& archivo, const QString& linea, QString* error) {
    QByteArray bytes;
    QFile previo(archivo);
    if (previo.exists()) {
        if (!previo.open(QIODevice::ReadOnly)) {
            if (error) *error = previo.errorString();
            return false;
        }
        bytes = previo.readAll();
        previo.close();
        // A last line without its end would join the new one.
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += "\r\n";
    }
    // The new line is encoded to Windows-1252, and the whole content goes through QSaveFile, which
    // replaces the file only on commit.
    bytes += aWin1252(linea) + "\r\n";
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace rp::access
