// Text, number, date and window-state helpers shared by every part of the program.
#include "platform/Utiles.h"

#include "platform/Operador.h"

#include <QDateTime>
#include <QDir>
#include <QObject>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>

namespace rp {

Utiles& Utiles::instancia() {
    static Utiles unica;
    return unica;
}

// An empty folder stays empty rather than becoming "/". Otherwise "C:\a" gives "C:/a/".
QString Utiles::ConSeparador(const QString& carpeta) const {
    if (carpeta.isEmpty()) return {};
    QString c = carpeta;
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
    return c;
}

namespace {
// A one-byte checksum of the plain bytes. It lets Decodificar tell its own output from other
// hex-looking text.
char sumaControl(const QByteArray& b) {
    unsigned s = 0x5A;
    for (char c : b) s = (s * 31 + static_cast<unsigned char>(c)) & 0xFF;
    return static_cast<char>(s);
}

// Each byte is XORed with the repeating key byte and with (i*7+3)&0xFF. Doing this twice restores
// the data, so the same function both encodes and decodes. An empty key leaves the data unchanged.
QByteArray mezclar(QByteArray datos, const QByteArray& clave) {
    if (clave.isEmpty()) return datos;
    for (qsizetype i = 0; i < datos.size(); ++i)
        datos[i] = static_cast<char>(datos[i] ^ clave[i % clave.size()] ^ static_cast<char>((i * 7 + 3) & 0xFF));
    return datos;
}
}  // namespace

// The output is uppercase hex of the mixed bytes followed by the checksum byte, two digits per
// byte. A two-byte UTF-8 text therefore gives six hex characters. Empty text stays empty.
QString Utiles::Codificar(const QString& texto) const {
    if (texto.isEmpty()) return {};
    const QByteArray plano = texto.toUtf8();
    QByteArray cifrado = mezclar(plano, ClaveCodificacion.toUtf8());
    cifrado.append(sumaControl(plano));
    return QString::fromLatin1(cifrado.toHex().toUpper());
}

QString Utiles::Decodificar(const QString& texto) const {
    // The pattern needs an even number of hex digits and at least two bytes: data plus checksum.
    // Text that fails it, or fails the checksum, is returned unchanged, so values that were never
    // encoded pass through.
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2}){2,}$"));
    if (!hex.match(texto).hasMatch()) return texto;
    QByteArray datos = QByteArray::fromHex(texto.toLatin1());
    const char control = datos.back();
    datos.chop(1);
    const QByteArray plano = mezclar(datos, ClaveCodificacion.toUtf8());
    if (sumaControl(plano) != control) return texto;
    return QString::fromUtf8(plano);
}

QString Utiles::Reemplazar(const QString& texto, const QString& buscar, const QString& nuevo) const {
    // An empty search text returns the input unchanged instead of inserting between every
    // character.
    if (buscar.isEmpty()) return texto;
    return QString(texto).replace(buscar, nuevo);
}

QString Utiles::ReemplazarTexto(const QString& texto, const QString& buscar, const QString& nuevo) const {
    return Reemplazar(texto, buscar, nuevo);
}

QString Utiles::CambiarTabla(const QString& sql, const QString& vieja, const QString& nueva) const {
    if (vieja.trimmed().isEmpty()) return sql;
    // The lookarounds count letters, digits, _, #, @ and $ as name characters, so replacing CLI
    // leaves CLIENTES and #CLI alone. Matching ignores letter case.
    const QRegularExpression nombre(QStringLiteral("(?<![A-Za-z0-9_#@$])") +
                                        QRegularExpression::escape(vieja.trimmed()) +
                                        QStringLiteral("(?![A-Za-z0-9_#@$])"),
                                    QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    // Backslashes in the new name are doubled because a regex replacement reads "\1" as a
    // back-reference.
    out.replace(nombre, QString(nueva.trimmed()).replace(QLatin1Char('\\'), QStringLiteral("\\\\")));
    return out;
}

QString Utiles::Recortar(const QString& texto, int n) const { return n <= 0 ? QString() : texto.left(n); }

// For example, " 12 " with n = 5 gives "   12". A longer text is not cut.
QString Utiles::AlinearCodigo(const QString& texto, int n) const {
    if (n <= 0) return texto;
    return texto.trimmed().rightJustified(n, QLatin1Char(' '));
}

QString Utiles::ATexto(const QVariant& valor) const {
    if (!valor.isValid() || valor.isNull()) return {};
    switch (valor.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            // Fifteen significant digits. The point becomes SeparadorDecimal only outside exponent
            // form.
            QString t = QString::number(valor.toDouble(), 'g', 15);
            if (!t.contains(QLatin1Char('e'))) t.replace(QLatin1Char('.'), SeparadorDecimal);
            return t;
        }
        case QMetaType::Bool: return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDate: return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime: {
            const QDateTime dt = valor.toDateTime();
            // A date-time at exactly midnight is shown as its date alone.
            if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
            return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        default: return valor.toString();
    }
}

double Utiles::TextoANumero(const QString& texto, bool* ok) const {
    if (ok) *ok = false;
    QString t = texto;
    // Spaces, '$' and non-breaking spaces are dropped, then one leading sign. Every early return
    // of 0 leaves ok false.
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('$')).remove(QChar(0xA0));
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
    }
    if (t.isEmpty()) return 0;

    QString entera = t, decimales;
    // The split uses the last decimal separator. If SeparadorMiles were '.' and SeparadorDecimal
    // ',', "1.234,5" would give the groups 1|234 and the value 1234.5. "12.5" would not form
    // groups of three, so with no decimals yet it would read as 12.5. "1.2.3" would give 0.
    if (const qsizetype d = t.lastIndexOf(SeparadorDecimal); d >= 0) {
        entera = t.left(d);
        decimales = t.mid(d + 1);
    }
    // Thousands separators only count in well-formed groups of three; a lone separator
    // followed by anything else is taken as a decimal point typed the other way round.
    const QStringList grupos = entera.split(SeparadorMiles);
    if (grupos.size() > 1) {
        bool bienFormado = !grupos.first().isEmpty() && grupos.first().size() <= 3;
        for (qsizetype i = 1; i < grupos.size(); ++i) bienFormado = bienFormado && grupos[i].size() == 3;
        if (bienFormado) {
            entera = grupos.join(QString());
        } else if (grupos.size() == 2 && decimales.isNull()) {
            entera = grupos[0];
            decimales = grupos[1];
        } else {
            return 0;
        }
    }
    for (const QString& parte : {entera, decimales})
        for (QChar c : parte)
            if (!c.isDigit() || c.unicode() > '9') return 0;
    if (entera.isEmpty() && decimales.isEmpty()) return 0;
    bool bien = false;
    // The leading "0" and trailing "0" let bare halves parse. For example, entera "" and decimales
    // "5" give "0.50", which is 0.5.
    const double v = (QStringLiteral("0") + entera + QLatin1Char('.') + decimales + QLatin1Char('0')).toDouble(&bien);
    if (!bien || !std::isfinite(v)) return 0;
    if (ok) *ok = true;
    return negativo ? -v : v;
}

double Utiles::TextoANumero(const QString& texto) const { return TextoANumero(texto, nullptr); }

double Utiles::TextoAMoneda(const QString& texto) const {
    // Rounds to four decimal places.
    return std::round(TextoANumero(texto) * 10000.0) / 10000.0;
}

// Counts runs of non-whitespace characters; each run that starts adds one.
int Utiles::ContarPalabras(const QString& texto) const {
    int n = 0;
    bool enPalabra = false;
    for (QChar c : texto) {
        const bool blanco = c.isSpace();
        if (!blanco && !enPalabra) ++n;
        enPalabra = !blanco;
    }
    return n;
}

QString Utiles::FechaFormula(const QString& fecha) const {
    // Only digits reach the formula: whatever was typed, the literal cannot change the formula.
    static const QRegularExpression numeros(QStringLiteral("\\d+"));
    QStringList partes;
    for (auto it = numeros.globalMatch(fecha); it.hasNext() && partes.size() < 3;) partes << it.next().captured();
    if (partes.size() < 3) return QStringLiteral("Date(0000,00,00)");
    QString dia = partes[0], mes = partes[1], anio = partes[2];
    // For example, "2024-05-01" first gives dia 2024 and anio 01, and the swap turns it into
    // Date(2024,05,01).
    if (dia.size() == 4 && anio.size() <= 2) std::swap(dia, anio);  // year first: 2024-05-01
    if (anio.size() <= 2) {
        const int a = anio.toInt();
        // Two-digit years below 30 fall in the 2000s and the rest in the 1900s: "5/3/29" gives
        // Date(2029,03,05), while a year of 30 gives 1930.
        anio = QString::number(a < 30 ? 2000 + a : 1900 + a);
    }
    return QStringLiteral("Date(%1,%2,%3)")
        .arg(anio.rightJustified(4, QLatin1Char('0')), mes.rightJustified(2, QLatin1Char('0')),
             dia.rightJustified(2, QLatin1Char('0')));
}

bool Utiles::EnLista(const QString& texto, const QStringList& lista) const {
    return lista.contains(texto, Qt::CaseInsensitive);
}

bool Utiles::EsControlDeDatos(const QObject* control) const {
    // A control counts as a data control only when it carries the kPropiedadIndice property.
    return control && control->property(kPropiedadIndice).isValid();
}

void Utiles::PrepararVentana(QObject* ventana, bool opcion) const {
    if (ventana && PreparadorVentana) PreparadorVentana(ventana, opcion);
}

namespace {
QString claveVentana(const QObject* ventana, const QString& clave) {
    // The key is "Ventanas/" followed by the given key, else the object's name, else its class
    // name.
    const QString c = clave.trimmed().isEmpty() ? ventana->objectName() : clave.trimmed();
    return QStringLiteral("Ventanas/") + (c.isEmpty() ? QString::fromLatin1(ventana->metaObject()->className()) : c);
}

QString archivoVentanas(const QString& elegido) {
    if (!elegido.isEmpty()) return elegido;
    // Without a chosen file, the geometry goes to ventanas.ini in the per-user configuration
    // folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/ventanas.ini");
}
}  // namespace

void Utiles::RestaurarVentana(QObject* ventana, const QString& clave) const {
    if (!ventana) return;
    const QSettings s(archivoVentanas(ArchivoVentanas), QSettings::IniFormat);
    const QRect r = s.value(claveVentana(ventana, clave)).toRect();
    // A missing or invalid stored rectangle leaves the geometry as it is.
    if (r.isValid()) ventana->setProperty("geometry", r);
}

void Utiles::GuardarVentana(QObject* ventana, const QString& clave) const {
    if (!ventana) return;
    const QVariant g = ventana->property("geometry");
    // Objects without a geometry property are not saved.
    if (!g.isValid()) return;
    QSettings s(archivoVentanas(ArchivoVentanas), QSettings::IniFormat);
    s.setValue(claveVentana(ventana, clave), g.toRect());
}

QString Utiles::Calendario(const QDate& inicial) const {
    // The calendar opens on today when no valid date is given. A cancel, including the batch
    // operator's answer, gives an empty string.
    const QDate d = operador().calendario(inicial.isValid() ? inicial : QDate::currentDate());
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

int Utiles::CuadroError(long numero, const QString& descripcion, const QString& fuente) const {
    QString texto = QStringLiteral("Error %1: %2").arg(numero).arg(descripcion);
    if (!fuente.isEmpty()) texto += QStringLiteral("\r\n(") + fuente + QLatin1Char(')');
    // The style adds up to 18: Abort, Retry and Ignore with the critical icon. Under the batch
    // operator the answer is vbAbort.
    return operador().mensaje(texto, vbAbortRetryIgnore + vbCritical, QStringLiteral("Aviso al operador"));
}

}  // namespace rp
