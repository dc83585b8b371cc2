// PDF output of report pages without a general-purpose paint engine in between.
#include "engine/PdfDirecto.h"

#include "db/Errores.h"
#include "engine/Colocacion.h"
#include "platform/Win1252.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <array>
#include <charconv>
#include <cmath>
#include <map>

namespace rp::engine {

namespace {

constexpr double kPuntosPorMm = 72.0 / 25.4;

// Every failure in this file, from a missing font to a short device write, leaves through here as
// db::ErrorSistema with the general failure number.
[[noreturn]] void fallo(const QString& mensaje) {
    throw db::ErrorSistema(db::num::FalloGeneral, mensaje, QStringLiteral("MotorReporte"));
}

// Windows-1252 byte of a character; '?' when the code page has none.
class Codificador {
public:
    // Bytes 0x80–0x9F are scanned because they are the only ones whose Windows-1252 character can
    // differ from the same Unicode code point. Of these, characters at U+0100 or above go into the
    // reverse table; the others and any undefined bytes are skipped.
    Codificador() {
        for (int b = 0x80; b < 0xA0; ++b) {
            const QString u = desdeWin1252(QByteArray(1, char(b)));
            if (!u.isEmpty() && u[0].unicode() >= 0x100) extras_.insert(u[0].unicode(), char(b));
        }
    }
    // Code points below 0x80 and from 0xA0 to 0xFF are their own byte. All others, including
    // U+0080–U+009F, are looked up in the reverse table, so a character with no byte in the code
    // page comes out as '?'.
    char byte(char16_t u) const {
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return char(u);
        return extras_.value(u, '?');
    }
    // One table is shared and built on first use; a function-local static is initialised once,
    // even across threads.
    static const Codificador& instancia() {
        static const Codificador c;
        return c;
    }

private:
    // Reverse map from a Unicode character to its byte, filled only from the 0x80–0x9F range.
    QHash<char16_t, char> extras_;
};

// A TrueType face rebuilt from the tables the font system gives, as a whole font file.
QByteArray archivoTrueType(const QRawFont& raw) {
    // The tags are listed in ascending byte order, uppercase before lowercase, which is the order
    // a TrueType table directory must keep. Tables the face lacks are left out, so the count can
    // be under 13.
    static const char* const etiquetas[] = {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                            "hmtx", "loca", "maxp", "name", "post", "prep"};
    std::vector<std::pair<QByteArray, QByteArray>> tablas;
    for (const char* e : etiquetas) {
        const QByteArray t = raw.fontTable(e);
        if (!t.isEmpty()) tablas.emplace_back(QByteArray(e, 4), t);
    }
    // TrueType stores every integer big-endian.
    auto u16 = [](QByteArray& b, quint16 v) { b.append(char(v >> 8)).append(char(v & 0xff)); };
    auto u32 = [](QByteArray& b, quint32 v) {
        b.append(char(v >> 24)).append(char((v >> 16) & 0xff)).append(char((v >> 8) & 0xff)).append(char(v & 0xff));
    };
    // A table checksum is the sum of the table read as big-endian 32-bit words, with the last word
    // padded with zeros, wrapping at 2^32.
    auto suma = [](const QByteArray& t) {
        quint32 s = 0;
        for (qsizetype i = 0; i < t.size(); i += 4) {
            quint32 v = 0;
            for (int k = 0; k < 4; ++k) v = (v << 8) | quint8(i + k < t.size() ? t[i + k] : 0);
            s += v;
        }
        return s;
    };
    // These are the directory header's search fields. potencia ends as the largest power of two
    // not above n: with 13 tables it is 8, exponente is 3, searchRange is 128 and rangeShift is
    // 13*16 − 128 = 80.
    const quint16 n = quint16(tablas.size());
    quint16 potencia = 1, exponente = 0;
    while (potencia * 2 <= n) {
        potencia *= 2;
        ++exponente;
    }
    QByteArray f;
    u32(f, 0x00010000);
    u16(f, n);
    u16(f, quint16(potencia * 16));
    u16(f, exponente);
    u16(f, quint16(n * 16 - potencia * 16));
    // Table data starts after the 12-byte header and one 16-byte record per table. Each later
    // offset advances by the table size rounded up to 4: with 13 tables the data starts at 220,
    // and a 37-byte table moves the next one on by 40.
    quint32 desplazamiento = 12 + 16 * n;
    for (const auto& [tag, t] : tablas) {
        f.append(tag);
        u32(f, suma(t));
        u32(f, desplazamiento);
        u32(f, quint32(t.size()));
        desplazamiento += quint32((t.size() + 3) & ~3);
    }
    // The data goes in the same order as the records, each table padded to a 4-byte boundary so
    // the offsets computed above hold.
    for (const auto& [tag, t] : tablas) {
        f.append(t);
        while (f.size() % 4) f.append('\0');
    }
    return f;
}

QByteArray comprimir(const QByteArray& datos, int nivel) {
    return qCompress(datos, nivel).mid(4);  // drop Qt's length prefix: the rest is a zlib stream
}

// One face as the PDF needs it: widths of the code page, metrics, and the compressed font file
// (built once per process and face).
struct Cara {
    QByteArray nombre;             // PostScript-like name without blanks
    std::array<float, 256> ancho{};  // 1/1000 em, indexed by Windows-1252 byte
    // These defaults hold only until caraDe fills them from the font, in 1/1000 em.
    double ascenso = 800, descenso = 200;
    QRectF caja;
    QByteArray archivo;            // compressed
    // Uncompressed size of the font file, written as /Length1 beside the compressed stream.
    qsizetype largoArchivo = 0;
};

// Faces are cached by family, bold and italic, so different sizes of one face share a Cara. The
// mutex covers both the lookup and the construction. Because the map holds unique_ptr, each Cara
// keeps a fixed address, so callers may keep the returned reference and pointers to it.
const Cara& caraDe(const Fuente& fuente) {
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<Cara>> cache;
    const QString clave = QStringLiteral("%1|%2|%3").arg(fuente.familia).arg(fuente.negrita).arg(fuente.cursiva);
    QMutexLocker l(&mutex);
    auto& c = cache[clave];
    if (c) return *c;
    c = std::make_unique<Cara>();
    QFont q(fuente.familia);
    q.setBold(fuente.negrita);
    q.setItalic(fuente.cursiva);
    QRawFont raw = QRawFont::fromFont(q);
    // A face the font system cannot supply throws, naming the family.
    if (!raw.isValid()) fallo(QStringLiteral("La fuente \"%1\" no está instalada").arg(fuente.familia));
    // At pixel size 1000, metrics and advances come out in the 1/1000 em units that PDF widths and
    // font descriptors use.
    raw.setPixelSize(1000);
    // Family and style are joined with a hyphen and stripped of blanks so the result can serve as
    // a PDF name.
    QString nombre = raw.familyName() + QLatin1Char('-') + raw.styleName();
    nombre.remove(QLatin1Char(' '));
    c->nombre = nombre.toLatin1();
    c->ascenso = raw.ascent();
    c->descenso = raw.descent();
    const QRectF b = raw.boundingRect(0);
    c->caja = QRectF(-200, -c->descenso, 1400, c->ascenso + c->descenso);
    Q_UNUSED(b);
    // Widths cover bytes 32–255, the range of the /Widths array. A byte with no character in the
    // code page, or whose character has no glyph in the font (index 0), keeps width 0.
    for (int byte = 32; byte < 256; ++byte) {
        const QString u = desdeWin1252(QByteArray(1, char(byte)));
        if (u.isEmpty()) continue;
        quint32 g = 0;
        int k = 1;
        if (!raw.glyphIndexesForChars(u.constData(), 1, &g, &k) || g == 0) continue;
        QPointF a;
        raw.advancesForGlyphIndexes(&g, &a, 1);
        c->ancho[size_t(byte)] = float(a.x());
    }
    // Level 1 compression; this runs once per face, since the result is cached.
    const QByteArray ttf = archivoTrueType(raw);
    c->largoArchivo = ttf.size();
    c->archivo = comprimir(ttf, 1);
    return *c;
}

// Numbers written short: at most two decimals, no trailing zeros. Readers take reals within
// +-32767 (the layout reader keeps positions far inside); anything else, NaN too, is held there.
void numero(QByteArray& b, double v) {
    // Examples: 12.345 → llround(1234.5) = 1235 → "12.35"; 3.10 → 310 → "3.1"; 0.05 → 5 → "0.05";
    // −0.004 rounds to 0 and prints "0" with no sign.
    constexpr double kLimite = 32767;
    // The negated comparison is also true for NaN, which becomes 0; every other value below the
    // limit becomes −32767.
    if (!(v >= -kLimite)) v = std::isnan(v) ? 0 : -kLimite;
    if (v > kLimite) v = kLimite;
    long long c = std::llround(v * 100);
    if (c < 0) {
        b.append('-');
        c = -c;
    }
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, c / 100);
    b.append(buf, r.ptr - buf);
    // dec holds two digits. When dec is nonzero the tens digit is always written, and the units
    // digit only when it is nonzero, which drops trailing zeros.
    const int dec = int(c % 100);
    if (dec) {
        b.append('.');
        b.append(char('0' + dec / 10));
        if (dec % 10) b.append(char('0' + dec % 10));
    }
}

// Each channel is scaled from 0–255 to 0–1, e.g. 128 → 0.50196 → "0.5". op is "rg" for the fill
// colour, which text also uses, and "RG" for the stroke colour.
void color(QByteArray& b, QRgb c, const char* op) {
    numero(b, qRed(c) / 255.0);
    b.append(' ');
    numero(b, qGreen(c) / 255.0);
    b.append(' ');
    numero(b, qBlue(c) / 255.0);
    b.append(' ').append(op).append('\n');
}

}  // namespace

// Holds the writer state from comenzar, through the pages, to terminar. Objects are numbered
// before they are written, so dictionaries can refer ahead. Every write goes through escribir,
// which keeps posicion equal to the byte offset the cross-reference table needs.
struct PdfDirecto::Impl {
    QIODevice& salida;
    const Documento& documento;
    QString titulo;
    // Bytes written so far, which is the offset where the next object starts.
    qint64 posicion = 0;
    // Indexed by object number; a slot holds −1 until abrir records its real offset.
    std::vector<qint64> desplazamientos{0};  // object 0 is the free head
    std::vector<int> paginas;                // page object numbers
    // Both are reserved in comenzar before any page, because each page dictionary points at both.
    int objPaginas = 0, objRecursos = 0;
    std::vector<int> objFuente;              // per layout font
    std::vector<const Cara*> caras;          // per layout font
    // Index into carasDistintas; the same index is the n in the /Fn resource name.
    std::vector<int> caraDeFuente;           // layout font -> distinct face index
    std::vector<const Cara*> carasDistintas;
    double altoPagina = 0, anchoPagina = 0;
    // contenido is the current page's content stream. texto holds one escaped string and is
    // emptied and reused for each text.
    QByteArray contenido, texto;

    Impl(QIODevice& s, const Documento& d, QString t) : salida(s), documento(d), titulo(std::move(t)) {}

    // Appends an unwritten slot and returns its object number; numbers run 1, 2, 3 in order of
    // reservation.
    int reservar() {
        desplazamientos.push_back(-1);
        return int(desplazamientos.size() - 1);
    }
    // A short write throws, so a full disk stops the document rather than leaving wrong offsets.
    void escribir(const QByteArray& b) {
        if (salida.write(b) != b.size()) fallo(QStringLiteral("No se pudo escribir el PDF: %1").arg(salida.errorString()));
        posicion += b.size();
    }
    void abrir(int obj) {
        desplazamientos[size_t(obj)] = posicion;
        escribir(QByteArray::number(obj) + " 0 obj\n");
    }
    void objeto(int obj, const QByteArray& cuerpo) {
        abrir(obj);
        escribir(cuerpo);
        escribir("\nendobj\n");
    }
    // /Length is the size of the data as given, already compressed; extra adds keys such as
    // /Length1.
    void flujo(int obj, const QByteArray& datos, const QByteArray& extra = {}) {
        abrir(obj);
        escribir("<< /Length " + QByteArray::number(datos.size()) + " /Filter /FlateDecode" + extra + " >>\nstream\n");
        escribir(datos);
        escribir("\nendstream\nendobj\n");
    }

    // Must run before any page. It writes the header, then reserves object 1 for the catalog,
    // followed by the page tree and the resources, so the trailer's /Root 1 0 R holds.
    void comenzar() {
        const QSizeF t = documento.tamanoPagina();
        anchoPagina = t.width() * kPuntosPorMm;
        altoPagina = t.height() * kPuntosPorMm;
        // The second line is a comment of bytes above 127, which marks the file as binary to
        // transfer tools.
        escribir("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        reservar();  // 1 catalog
        objPaginas = reservar();
        objRecursos = reservar();
        // Layout fonts that resolve to the same Cara (the same family and style at different
        // sizes) share one font object. Since caraDe returns stable addresses, comparing pointers
        // is enough.
        for (const Fuente& f : documento.fuentes()) {
            const Cara* c = &caraDe(f);
            caras.push_back(c);
            const auto it = std::find(carasDistintas.begin(), carasDistintas.end(), c);
            caraDeFuente.push_back(int(it - carasDistintas.begin()));
            if (it == carasDistintas.end()) {
                carasDistintas.push_back(c);
                objFuente.push_back(reservar());
            }
        }
    }

    // Writes one text; fuenteActual is the face and size in force, -1 when a shrunk figure left
    // another size set.
    void textoEn(const Trazo& t, const QString& s, int& fuenteActual) {
        // t.fuente indexes both caras and documento.fuentes(); pagina has already skipped any
        // index past the end.
        const Cara& c = *caras[t.fuente];
        const double tam = documento.fuentes()[t.fuente].puntos;
        // Widths are in 1/1000 em, so at 10 pt escala is 0.01 and a glyph 500 units wide is 5 pt
        // wide.
        const double escala = tam / 1000.0;
        const double ancho = t.rect.width() * kPuntosPorMm;
        const Codificador& cod = Codificador::instancia();
        // ColocarTexto measures with the same byte widths the PDF will declare, so the fit it
        // decides matches what the reader draws.
        const Colocacion col =
            ColocarTexto(s, ancho, t.alineacion, [&](QChar ch) { return c.ancho[quint8(cod.byte(ch.unicode()))] * escala; });
        const QStringView visible = col.relleno ? kRelleno : QStringView(s).left(col.caracteres);
        texto.resize(0);
        for (const QChar ch : visible) {
            const char b = cod.byte(ch.unicode());
            // Parentheses and backslash must be escaped inside a PDF literal string.
            if (b == '(' || b == ')' || b == '\\') texto.append('\\');
            texto.append(b);
        }
        // Nothing is drawn, so no font or position is emitted and fuenteActual stays correct.
        if (texto.isEmpty()) return;
        const double x = t.rect.left() * kPuntosPorMm + col.x;
        // The text's height is centred in the box, at any scale.
        const double asc = c.ascenso * escala, desc = c.descenso * escala;
        // Example: a box with top 10 mm and height 6 mm has its centre at 13 mm = 36.85 pt. At 10
        // pt with ascent 900 and descent 200, the baseline sits 3.5 pt lower, at 40.35 pt. It is
        // then subtracted from the page height because PDF measures upward from the bottom.
        const double base = (t.rect.top() + t.rect.height() / 2) * kPuntosPorMm + (asc - desc) / 2 * col.escala;
        // Tf is skipped only when the same font at full size is already in force; a shrunk text
        // always sets its own size.
        if (fuenteActual != t.fuente || col.escala != 1) {
            contenido.append("/F").append(QByteArray::number(caraDeFuente[t.fuente])).append(' ');
            numero(contenido, tam * col.escala);
            contenido.append(" Tf\n");
        }
        fuenteActual = col.escala != 1 ? -1 : t.fuente;
        // An absolute text matrix is set every time, so no text depends on where the previous one
        // ended.
        contenido.append("1 0 0 1 ");
        numero(contenido, x);
        contenido.append(' ');
        numero(contenido, altoPagina - base);
        contenido.append(" Tm (").append(texto).append(") Tj\n");
    }

    // Builds the page's content stream in memory, then writes it compressed, followed by the page
    // object. Pages enter the page tree in call order.
    void pagina(int indice) {
        contenido.resize(0);
        bool enTexto = false;
        int fuenteActual = -1;
        // Both colours start as black, the PDF default, so black needs no operator. grosor starts
        // at −1 so the first line width is always written.
        QRgb relleno = 0xff000000, trazo = 0xff000000;
        double grosor = -1;
        for (const Trazo& t : documento.trazos(indice)) {
            if (t.tipo == Trazo::Texto) {
                // Empty texts are skipped, and so are texts whose font index is beyond the
                // document's fonts.
                if (t.texto.isEmpty() || t.fuente >= caras.size()) continue;
                if (!enTexto) {
                    contenido.append("BT\n");
                    enTexto = true;
                    // Each new BT block starts with no font known, so its first text sets one.
                    fuenteActual = -1;
                }
                // Text colour and box fill share the relleno state because both are the
                // non-stroking colour set by rg.
                if (t.color != relleno) {
                    color(contenido, t.color, "rg");
                    relleno = t.color;
                }
                textoEn(t, t.numeracion ? documento.numerar(t.texto, indice) : t.texto, fuenteActual);
                continue;
            }
            // Lines and boxes cannot go inside BT…ET, so any open text object is closed first.
            if (enTexto) {
                contenido.append("ET\n");
                enTexto = false;
            }
            // Widths below 0.05 mm are raised to it: 0 becomes 0.05 mm, about 0.14 pt.
            const double g = std::max(0.05, double(t.grosor)) * kPuntosPorMm;
            if (g != grosor) {
                numero(contenido, g);
                contenido.append(" w\n");
                grosor = g;
            }
            if (t.color != trazo) {
                color(contenido, t.color, "RG");
                trazo = t.color;
            }
            // y is the top edge flipped onto PDF's bottom-up axis.
            const double x = t.rect.left() * kPuntosPorMm, y = altoPagina - t.rect.top() * kPuntosPorMm;
            if (t.tipo == Trazo::Linea) {
                numero(contenido, x);
                contenido.append(' ');
                numero(contenido, y);
                contenido.append(" m ");
                numero(contenido, t.rect.right() * kPuntosPorMm);
                contenido.append(' ');
                numero(contenido, altoPagina - t.rect.bottom() * kPuntosPorMm);
                contenido.append(" l S\n");
            } else {
                // A zero relleno means no fill, and the box is only stroked (S); otherwise it is
                // filled and stroked (B).
                if (t.relleno && t.relleno != relleno) {
                    color(contenido, t.relleno, "rg");
                    relleno = t.relleno;
                }
                numero(contenido, x);
                contenido.append(' ');
                // re takes the lower-left corner, which after the flip is the top minus the
                // height.
                numero(contenido, y - t.rect.height() * kPuntosPorMm);
                contenido.append(' ');
                numero(contenido, t.rect.width() * kPuntosPorMm);
                contenido.append(' ');
                numero(contenido, t.rect.height() * kPuntosPorMm);
                contenido.append(t.relleno ? " re B\n" : " re S\n");
            }
        }
        if (enTexto) contenido.append("ET\n");
        const int objContenido = reservar();
        // The stream goes to the device at once, so only object numbers remain in memory for each
        // page.
        flujo(objContenido, comprimir(contenido, 1));
        const int objPagina = reservar();
        QByteArray p = "<< /Type /Page /Parent " + QByteArray::number(objPaginas) + " 0 R /MediaBox [0 0 ";
        numero(p, anchoPagina);
        p.append(' ');
        numero(p, altoPagina);
        p.append("] /Resources " + QByteArray::number(objRecursos) + " 0 R /Contents " + QByteArray::number(objContenido) + " 0 R >>");
        objeto(objPagina, p);
        paginas.push_back(objPagina);
    }

    void terminar() {
        // A document without pages still gets one blank page: a PDF needs at least one.
        if (paginas.empty()) {
            const int objPagina = reservar();
            QByteArray p = "<< /Type /Page /Parent " + QByteArray::number(objPaginas) + " 0 R /MediaBox [0 0 ";
            numero(p, anchoPagina);
            p.append(' ');
            numero(p, altoPagina);
            p.append("] /Resources " + QByteArray::number(objRecursos) + " 0 R >>");
            objeto(objPagina, p);
            paginas.push_back(objPagina);
        }
        // One resource dictionary serves every page. Each /Fi name uses the index into
        // carasDistintas, which is the same index caraDeFuente gave textoEn.
        QByteArray recursos = "<< /ProcSet [/PDF /Text] /Font <<";
        for (size_t i = 0; i < carasDistintas.size(); ++i)
            recursos += " /F" + QByteArray::number(qsizetype(i)) + " " + QByteArray::number(objFuente[i]) + " 0 R";
        objeto(objRecursos, recursos + " >> >>");
        for (size_t i = 0; i < carasDistintas.size(); ++i) {
            const Cara& c = *carasDistintas[i];
            // Each distinct face gets a font file, a descriptor and a font object. The font
            // object's number was reserved in comenzar; the other two are reserved only now.
            const int objArchivo = reservar(), objDescriptor = reservar();
            flujo(objArchivo, c.archivo, " /Length1 " + QByteArray::number(c.largoArchivo));
            // Flags 32 marks the font as nonsymbolic, which fits the standard encoding named in
            // the font object.
            QByteArray d = "<< /Type /FontDescriptor /FontName /" + c.nombre + " /Flags 32 /FontBBox [";
            numero(d, c.caja.left());
            d.append(' ');
            numero(d, -c.descenso);
            d.append(' ');
            numero(d, c.caja.right());
            d.append(' ');
            numero(d, c.ascenso);
            d.append("] /ItalicAngle 0 /Ascent ");
            numero(d, c.ascenso);
            d.append(" /Descent ");
            numero(d, -c.descenso);
            d.append(" /CapHeight ");
            numero(d, c.ascenso);
            d.append(" /StemV 80 /FontFile2 " + QByteArray::number(objArchivo) + " 0 R >>");
            objeto(objDescriptor, d);
            QByteArray f = "<< /Type /Font /Subtype /TrueType /BaseFont /" + c.nombre +
                           " /FirstChar 32 /LastChar 255 /Encoding /WinAnsiEncoding /Widths [";
            // 224 widths for bytes 32–255, matching /FirstChar and /LastChar, broken into lines of
            // 16.
            for (int b = 32; b < 256; ++b) {
                numero(f, c.ancho[size_t(b)]);
                f.append(b % 16 == 15 ? '\n' : ' ');
            }
            f.append("] /FontDescriptor " + QByteArray::number(objDescriptor) + " 0 R >>");
            objeto(objFuente[i], f);
        }
        // The page tree is written last and lists pages in the order pagina wrote them.
        QByteArray kids = "<< /Type /Pages /Count " + QByteArray::number(qsizetype(paginas.size())) + " /Kids [";
        for (int p : paginas) kids += QByteArray::number(p) + " 0 R ";
        objeto(objPaginas, kids + "] >>");
        // The catalog is written after everything else, but under number 1, which comenzar
        // reserved first.
        objeto(1, "<< /Type /Catalog /Pages " + QByteArray::number(objPaginas) + " 0 R >>");
        const int objInfo = reservar();
        // The title goes through the same code page and escaping as page text.
        QByteArray tituloPdf = "(";
        for (const char b : aWin1252(titulo)) {
            if (b == '(' || b == ')' || b == '\\') tituloPdf.append('\\');
            tituloPdf.append(b);
        }
        objeto(objInfo, "<< /Title " + tituloPdf + ") /Creator (rporvessa) /CreationDate (D:" +
                            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + "Z) >>");
        // The cross-reference table starts here, and startxref points at this offset.
        const qint64 xref = posicion;
        // Each entry is exactly 20 bytes: a 10-digit offset, a 5-digit generation, the letter n
        // and a two-character line end. Entry 0 is the head of the free list.
        QByteArray x = "xref\n0 " + QByteArray::number(qsizetype(desplazamientos.size())) + "\n0000000000 65535 f \n";
        for (size_t i = 1; i < desplazamientos.size(); ++i)
            x += QByteArray::number(desplazamientos[i]).rightJustified(10, '0') + " 00000 n \n";
        x += "trailer\n<< /Size " + QByteArray::number(qsizetype(desplazamientos.size())) + " /Root 1 0 R /Info " +
             QByteArray::number(objInfo) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        escribir(x);
    }
};

// Construction already writes the header. The caller then calls pagina for each page and terminar
// once.
PdfDirecto::PdfDirecto(QIODevice& salida, const Documento& documento, const QString& titulo)
    : d(std::make_unique<Impl>(salida, documento, titulo)) {
    d->comenzar();
}

PdfDirecto::~PdfDirecto() = default;

void PdfDirecto::pagina(int indice) { d->pagina(indice); }
void PdfDirecto::terminar() { d->terminar(); }

}  // namespace rp::engine
