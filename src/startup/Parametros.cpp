// The parameter string of the command line, the settings-file fallback and the server-name rule.
#include "startup/Parametros.h"

#include "platform/ArchivoIni.h"
#include "platform/Utiles.h"

#include <QFile>
#include <QFileInfo>

namespace rp::startup {

namespace {
// Only blanks are removed; tabs and other spaces stay. For example "  DB  " gives "DB".
QString sinBlancosExternos(const QString& t) {
    qsizetype i = 0, j = t.size();
    while (i < j && t[i] == QLatin1Char(' ')) ++i;
    while (j > i && t[j - 1] == QLatin1Char(' ')) --j;
    return t.mid(i, j - i);
}

void leerClave(const QString& texto, const QString& clave, QString& valor, const QString& porDefecto) {
    // The first match in any letter case is taken; a missing key gives the default.
    const qsizetype p = texto.indexOf(clave, 0, Qt::CaseInsensitive);
    if (p < 0) {
        valor = porDefecto;
        return;
    }
    const qsizetype inicio = p + clave.size();
    // The search starts at the key itself, which holds no ";", so the first ";" after the key ends
    // the value. For example "@server= SRV01 ;" gives "= SRV01 ", then " SRV01 ", then "SRV01".
    const qsizetype fin = texto.indexOf(QLatin1Char(';'), p);
    if (fin < 0) return;  // no ";" after the key: the value is not taken
    // Every "=" in the value is dropped, not only the one after the key, so "@Password=a=b;" gives
    // "ab".
    valor = sinBlancosExternos(texto.mid(inicio, fin - inicio).remove(QLatin1Char('=')));
}
}  // namespace

void LeerParametros(const QString& texto, ParametrosInicio& p) {
    leerClave(texto, QStringLiteral("@ParametroAdicional"), p.ParametroAdicional, {});
    leerClave(texto, QStringLiteral("@Menu"), p.Menu, {});
    leerClave(texto, QStringLiteral("@Server"), p.Server, {});
    leerClave(texto, QStringLiteral("@DbName"), p.DbName, {});
    leerClave(texto, QStringLiteral("@Usuario"), p.Usuario, {});
    leerClave(texto, QStringLiteral("@Password"), p.Password, {});
    leerClave(texto, QStringLiteral("@UsuarioLogeado"), p.UsuarioLogeado, {});
    // @Caja is the only key whose default is not empty: "1".
    leerClave(texto, QStringLiteral("@Caja"), p.Caja, QStringLiteral("1"));
}

QString NombreServidor(const QString& servidor) {
    QString t = servidor;
    // Only the part after the first "/" is kept, then cut at the first ":" after that. A plain
    // "SRV01" stays unchanged, and "tcp/" gives an empty name.
    if (const qsizetype barra = t.indexOf(QLatin1Char('/')); barra >= 0) t = t.mid(barra + 1);
    if (const qsizetype dosPuntos = t.indexOf(QLatin1Char(':')); dosPuntos >= 0) t.truncate(dosPuntos);
    return t;
}

QString ArmarClaveEquipo(const QString& maquina, const QString& usuario) {
    QString clave = maquina.toUpper() + QLatin1Char('|') + usuario.toUpper();
    // The length is measured after trimming but the untrimmed text is cut. For example a
    // 40-character machine name with a 15-character user makes 56 characters, which are cut to 50.
    if (clave.trimmed().size() > 50) clave.truncate(50);
    return clave;
}

// Returns the stored, encoded text; the built-in name is encoded here so that callers always
// decode.
QString UsuarioPredeterminadoCodificado() {
    const auto& u = Utiles::instancia();
    return ArchivoIni::instancia().LeerIni(QStringLiteral("RO000vo.INI"), QStringLiteral("Predeterminados"),
                                           QStringLiteral("Usuario"), u.Codificar(QStringLiteral("Dorvak")));
}

QString ClavePredeterminadaCodificada() {
    const auto& u = Utiles::instancia();
    return ArchivoIni::instancia().LeerIni(QStringLiteral("RO000vo.INI"), QStringLiteral("Predeterminados"),
                                           QStringLiteral("UserPassWord"), u.Codificar(QStringLiteral("marlevo")));
}

// The section is the upper-case machine and user joined by "|" with "BaseDeDatos" appended. Server
// and DbName have no default; user and password are decoded and fall back on the Predeterminados
// section.
QString ParametrosDesdeArchivo(const QString& maquina, const QString& usuario) {
    const auto& u = Utiles::instancia();
    const auto& ini = ArchivoIni::instancia();
    const QString archivo = QStringLiteral("RO000vo.INI");
    const QString seccion = maquina.toUpper() + QLatin1Char('|') + usuario.toUpper() + QStringLiteral("BaseDeDatos");
    const auto sinBarras = [&](const QString& v) { return u.Reemplazar(v, QStringLiteral("|")); };
    const QString servidor = sinBarras(ini.LeerIni(archivo, seccion, QStringLiteral("Servidor")));
    const QString base = sinBarras(ini.LeerIni(archivo, seccion, QStringLiteral("DbName")));
    const QString usuarioDb =
        sinBarras(u.Decodificar(ini.LeerIni(archivo, seccion, QStringLiteral("Usuario"), UsuarioPredeterminadoCodificado())));
    const QString clave = sinBarras(
        u.Decodificar(ini.LeerIni(archivo, seccion, QStringLiteral("UserPassWord"), ClavePredeterminadaCodificada())));
    // The blanks after "=" are removed again by LeerParametros. The trailing "; @Caja=1;" gives
    // the till its usual value.
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + base + QStringLiteral("; @usuario= ") +
           usuarioDb + QStringLiteral("; @Password= ") + clave + QStringLiteral("; @ParametroAdicional=; @Caja=1;vorn@");
}

bool ExisteArchivo(const QString& ruta) {
    QString r = ruta;
    // Every double quote is removed, so a path given quoted is still found.
    r.remove(QLatin1Char('"'));
#ifndef Q_OS_WIN
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    // An empty path or a folder is never reported as an existing file. Otherwise the answer is
    // whether the file opens read-only; it closes when f goes out of scope.
    if (r.isEmpty() || QFileInfo(r).isDir()) return false;
    QFile f(r);
    return f.open(QIODevice::ReadOnly);
}

}  // namespace rp::startup
