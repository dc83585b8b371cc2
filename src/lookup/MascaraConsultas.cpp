// The query-mask file "consultas.kdt": its 1202-byte record, the reader and the default file.
#include "lookup/MascaraConsultas.h"

#include "db/Errores.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace rp::lookup {

namespace {
constexpr int kErrorArchivo = 75;  // path or file access error

// Converts to Windows-1252 before cutting or padding, so the width counts bytes, not characters.
// For example, "CLIENTES" at width 100 gives its 8 bytes followed by 92 blanks.
QByteArray campoFijo(const QString& texto, int largo) {
    QByteArray b = aWin1252(texto).left(largo);
    if (b.size() < largo) b.append(largo - b.size(), ' ');
    return b;
}

// Strips only the space character, unlike QString::trimmed, so tabs, line breaks and characters
// 255 at the ends stay in the text.
QString recortarBlancos(const QString& t) {
    qsizetype i = 0, j = t.size();
    while (i < j && t[i] == QLatin1Char(' ')) ++i;
    while (j > i && t[j - 1] == QLatin1Char(' ')) --j;
    return t.mid(i, j - i);
}

// Uses a fixed reason when Qt leaves the error string empty, so the message never ends in a bare
// colon.
QString motivo(const QFile& f) {
    return f.errorString().isEmpty() ? QStringLiteral("error de lectura") : f.errorString();
}
}  // namespace

// Fields go out in file order at widths 100+100+500+500+2 = 1202 = kLargo, so each record starts
// at a multiple of kLargo. The line end is also padded or cut to two bytes.
QByteArray RegistroMascara::aBytes() const {
    QByteArray b;
    b.reserve(kLargo);
    b += campoFijo(MascaraTitulo, kLargoTitulo);
    b += campoFijo(MascaraTabla, kLargoTabla);
    b += campoFijo(MascaraCampos, kLargoCampos);
    b += campoFijo(MascaraCondicion, kLargoCondicion);
    b += campoFijo(MascaraFinLinea, 2);
    return b;
}

// Reads the fields back at the offsets aBytes writes them, with the padding kept. Callers clean
// them with LimpiarCampoMascara before comparing. When `bytes` is shorter than kLargo, mid yields
// shorter or empty texts.
RegistroMascara RegistroMascara::desdeBytes(const QByteArray& bytes) {
    RegistroMascara r;
    int p = 0;
    const auto tomar = [&](int largo) {
        QString t = desdeWin1252(bytes.mid(p, largo));
        p += largo;
        return t;
    };
    r.MascaraTitulo = tomar(kLargoTitulo);
    r.MascaraTabla = tomar(kLargoTabla);
    r.MascaraCampos = tomar(kLargoCampos);
    r.MascaraCondicion = tomar(kLargoCondicion);
    r.MascaraFinLinea = tomar(2);
    return r;
}

QString LimpiarCampoMascara(const QString& campo) {
    QString t = campo;
    // NULs become character 255 before trimming. Since recortarBlancos removes only spaces, those
    // characters remain in the returned text.
    t.replace(QChar(0), QChar(0xFF));
    return recortarBlancos(t);
}

namespace {
// Walks the records in order until `cada` returns true. Returns false with `error` set when the file
// cannot be read or is not a whole number of records.
template <typename F>
bool recorrer(const QString& ruta, QString& error, F&& cada) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se puede leer el archivo de consultas \"%1\": %2.").arg(ruta, motivo(f));
        return false;
    }
    const qint64 largo = f.size();
    // The length is checked before any record is read, so a file with a partial record is reported
    // without `cada` being called at all.
    if (largo % RegistroMascara::kLargo != 0) {
        error = QStringLiteral(
                    "El archivo de consultas \"%1\" está dañado: mide %2 bytes, que no son registros enteros de %3 "
                    "bytes.\nBórrelo y el programa creará uno nuevo al iniciar.")
                    .arg(ruta)
                    .arg(largo)
                    .arg(RegistroMascara::kLargo);
        return false;
    }
    for (qint64 leidos = 0; leidos < largo; leidos += RegistroMascara::kLargo) {
        const QByteArray b = f.read(RegistroMascara::kLargo);
        // A short read after the size check passed is reported with the file's own reason.
        if (b.size() != RegistroMascara::kLargo) {
            error = QStringLiteral("No se puede leer el archivo de consultas \"%1\": %2.").arg(ruta, motivo(f));
            return false;
        }
        // Stopping early still returns true; only read failures return false.
        if (cada(RegistroMascara::desdeBytes(b))) break;
    }
    return true;
}
}  // namespace

// A path that is not a regular file keeps the default SinArchivo. An existing file starts as
// SinRegistro and becomes Encontrado on a match, or Danado whenever recorrer fails. Because the
// length check comes first, a badly sized file is Danado even when its records would match.
ResultadoMascara BuscarMascara(const QString& ruta, const QString& tabla) {
    ResultadoMascara r;
    if (!QFileInfo(ruta).isFile()) return r;
    const QString buscada = recortarBlancos(tabla);
    r.estado = ResultadoMascara::Estado::SinRegistro;
    QString error;
    const bool ok = recorrer(ruta, error, [&](RegistroMascara reg) {
        // Returning false keeps the walk going. The first match returns true, so later records
        // with the same table are never read.
        if (LimpiarCampoMascara(reg.MascaraTabla).compare(buscada, Qt::CaseInsensitive) != 0) return false;
        r.registro = std::move(reg);
        r.estado = ResultadoMascara::Estado::Encontrado;
        return true;
    });
    if (!ok) {
        r.estado = ResultadoMascara::Estado::Danado;
        r.mensaje = error;
    }
    return r;
}

// Unlike BuscarMascara, a missing file is an error here. The callback never stops the walk, so
// every record is collected. `error` is written only on failure and may be null.
std::optional<std::vector<RegistroMascara>> LeerMascaras(const QString& ruta, QString* error) {
    std::vector<RegistroMascara> v;
    QString e;
    if (!QFileInfo(ruta).isFile())
        e = QStringLiteral("No existe el archivo de consultas \"%1\".").arg(ruta);
    else if (recorrer(ruta, e, [&](RegistroMascara reg) {
                 v.push_back(std::move(reg));
                 return false;
             }))
        return v;
    if (error) *error = e;
    return std::nullopt;
}

const std::vector<RegistroMascara>& MascarasPredeterminadas() {
    // Built once, on the first call, as a function-local static. The condition and line-end fields
    // keep their member defaults.
    static const std::vector<RegistroMascara> v = [] {
        const char* filas[][3] = {
            {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
            {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
            {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
            {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
            {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
            {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
            {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
            {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
            {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
            {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
            {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
        };
        std::vector<RegistroMascara> r;
        for (const auto& f : filas) {
            RegistroMascara m;
            // Title and fields are trimmed, but the table name is stored as given. aBytes pads all
            // of them to their widths anyway.
            m.MascaraTitulo = QString::fromLatin1(f[0]).trimmed();
            m.MascaraTabla = QString::fromLatin1(f[1]);
            m.MascaraCampos = QString::fromLatin1(f[2]).trimmed();
            r.push_back(std::move(m));
        }
        return r;
    }();
    return v;
}

void CrearMascaraConsultas(const QString& ruta) {
    // Records go at (length / 1202) + 1, so a partial last record is written over.
    QByteArray contenido;
    QFile existente(ruta);
    if (existente.exists()) {
        if (!existente.open(QIODevice::ReadOnly))
            throw db::ErrorSistema(kErrorArchivo,
                                   QStringLiteral("No se puede leer \"%1\": %2").arg(ruta, existente.errorString()),
                                   QStringLiteral("CrearMascaraConsultas"));
        contenido = existente.readAll();
        // Drops a partial trailing record so the defaults start on a record boundary. For example,
        // 2500 bytes keep 2404, which is two whole records.
        contenido.truncate(contenido.size() / RegistroMascara::kLargo * RegistroMascara::kLargo);
    }
    // Existing records stay first, so BuscarMascara keeps finding them before any default for the
    // same table.
    for (const auto& m : MascarasPredeterminadas()) contenido += m.aBytes();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size() || !f.commit())
        throw db::ErrorSistema(kErrorArchivo,
                               QStringLiteral("No se puede escribir \"%1\": %2").arg(ruta, f.errorString()),
                               QStringLiteral("CrearMascaraConsultas"));
}

}  // namespace rp::lookup
