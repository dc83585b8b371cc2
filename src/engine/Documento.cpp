// Page storage and the one painter-based renderer of report pages.
#include "engine/Documento.h"

#include "db/Errores.h"
#include "engine/Colocacion.h"

#include <QMutexLocker>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <cstring>

namespace rp::engine {

namespace {

// Fixed part of an encoded drawing operation; the UTF-16 text follows.
struct Registro {
    // Each record is copied to and from the file as raw bytes with memcpy, so writer and reader
    // share this exact layout: 40 bytes, with the text's UTF-16 units after it.
    quint8 tipo;
    quint8 fuente;
    quint16 alineacion;
    quint8 numeracion;
    quint8 relleno0;
    quint16 reservado;
    float x, y, w, h;
    QRgb color;
    QRgb relleno;
    float grosor;
    // Count of UTF-16 units that follow the record; trazos() skips twice this many bytes to reach
    // the next record.
    qint32 largo;
};

}  // namespace

Documento::Documento(const Layout& layout)
    : tamano_(layout.tamanoPagina()), orientacion_(layout.orientacion), papel_(layout.papel), fuentes_(layout.fuentes) {
    // A failed open throws, so a constructed Documento always has its page file open.
    if (!archivo_.open())
        throw db::ErrorSistema(db::num::FalloGeneral, QStringLiteral("No se puede crear el archivo temporal de páginas: %1").arg(archivo_.errorString()),
                               QStringLiteral("MotorReporte"));
}

int Documento::paginas() const {
    QMutexLocker l(&mutex_);
    return int(indice_.size());
}

bool Documento::completo() const {
    QMutexLocker l(&mutex_);
    return completo_;
}

bool Documento::cancelado() const {
    QMutexLocker l(&mutex_);
    return cancelado_;
}

// Encodes the page into buffer_ before taking the lock, so readers wait only for the file write;
// e.g. a page holding one text "Total" becomes 40 + 10 = 50 bytes.
void Documento::agregarPagina(const std::vector<Trazo>& trazos) {
    buffer_.clear();
    for (const auto& t : trazos) {
        Registro r{};
        r.tipo = t.tipo;
        r.fuente = t.fuente;
        r.alineacion = t.alineacion;
        r.numeracion = t.numeracion;
        r.x = float(t.rect.x());
        r.y = float(t.rect.y());
        r.w = float(t.rect.width());
        r.h = float(t.rect.height());
        r.color = t.color;
        r.relleno = t.relleno;
        r.grosor = t.grosor;
        r.largo = qint32(t.texto.size());
        buffer_.append(reinterpret_cast<const char*>(&r), sizeof r);
        buffer_.append(reinterpret_cast<const char*>(t.texto.utf16()), qsizetype(t.texto.size() * 2));
    }
    QMutexLocker l(&mutex_);
    const qint64 pos = archivo_.size();
    // trazos() moves the file position when it reads, so each append seeks back to the end first.
    archivo_.seek(pos);
    if (archivo_.write(buffer_) != buffer_.size())
        throw db::ErrorSistema(db::num::FalloGeneral, QStringLiteral("No se puede escribir el archivo temporal de páginas: %1").arg(archivo_.errorString()),
                               QStringLiteral("MotorReporte"));
    // The page is indexed only after its bytes are fully written; a failed write throws and leaves
    // paginas() unchanged.
    indice_.emplace_back(pos, qint32(buffer_.size()));
}

void Documento::terminar(bool cancelado) {
    QMutexLocker l(&mutex_);
    archivo_.flush();
    completo_ = true;
    cancelado_ = cancelado;
}

// Copies the page's bytes under the lock and decodes them after releasing it; an index out of
// range gives an empty list.
std::vector<Trazo> Documento::trazos(int indice) const {
    QByteArray datos;
    {
        QMutexLocker l(&mutex_);
        if (indice < 0 || indice >= int(indice_.size())) return {};
        // Flushing makes bytes that are still buffered from agregarPagina readable before the
        // seek.
        archivo_.flush();
        archivo_.seek(indice_[size_t(indice)].first);
        datos = archivo_.read(indice_[size_t(indice)].second);
    }
    std::vector<Trazo> r;
    const char* p = datos.constData();
    const char* fin = p + datos.size();
    // Decoding stops once less than a whole record remains.
    while (p + sizeof(Registro) <= fin) {
        Registro g;
        std::memcpy(&g, p, sizeof g);
        p += sizeof g;
        Trazo t;
        t.tipo = Trazo::Tipo(g.tipo);
        t.fuente = g.fuente;
        t.alineacion = g.alineacion;
        t.numeracion = g.numeracion;
        t.rect = QRectF(g.x, g.y, g.w, g.h);
        t.color = g.color;
        t.relleno = g.relleno;
        t.grosor = g.grosor;
        // A text that runs past the data stays empty, and the pointer then passes fin, which ends
        // the loop.
        if (g.largo > 0 && p + g.largo * 2 <= fin) t.texto = QString(reinterpret_cast<const QChar*>(p), g.largo);
        p += qsizetype(g.largo) * 2;
        r.push_back(std::move(t));
    }
    return r;
}

// The page number is 1-based: on index 2 of a finished 10-page run, "Pagina {pagina} de {paginas}"
// gives "Pagina 3 de 10".
QString Documento::numerar(const QString& texto, int indice) const {
    QString s = texto;
    s.replace(QLatin1String("{pagina}"), QString::number(indice + 1));
    if (s.contains(QLatin1String("{paginas}"))) {
        // Until the run ends the total is not known yet.
        s.replace(QLatin1String("{paginas}"), completo() ? QString::number(paginas()) : QStringLiteral("..."));
    }
    return s;
}

QStringList Documento::textos(int indice) const {
    QStringList r;
    for (const auto& t : trazos(indice))
        if (t.tipo == Trazo::Texto) r << (t.numeracion ? numerar(t.texto, indice) : t.texto);
    return r;
}

// Caches one font set per resolution; the caller holds mutexFuentes_, because the entries are
// built and filled in here and in dibujarTexto.
std::vector<Documento::FuenteDispositivo>& Documento::fuentesPara(int dpi) const {
    for (auto& [d, v] : fuentesDispositivo_)
        if (d == dpi) return v;
    std::vector<FuenteDispositivo> v(fuentes_.size());
    for (size_t i = 0; i < fuentes_.size(); ++i) {
        const Fuente& f = fuentes_[i];
        QFont q(f.familia);
        q.setPointSizeF(f.puntos);
        q.setBold(f.negrita);
        q.setItalic(f.cursiva);
        // Kerning off keeps the shaping path's drawn width equal to the per-character sum that
        // ColocarTexto measures.
        q.setKerning(false);
        v[i].font = q;
        v[i].raw = QRawFont::fromFont(q);
        // If the raw font is invalid, ascenso stays 0 and dibujarTexto always uses the shaping
        // path for that font.
        if (v[i].raw.isValid()) {
            // Point size to device pixels: 10 pt at 300 dpi is 41.67 px.
            v[i].raw.setPixelSize(f.puntos * dpi / 72.0);
            v[i].ascenso = v[i].raw.ascent();
            v[i].descenso = v[i].raw.descent();
        }
    }
    fuentesDispositivo_.emplace_back(dpi, std::move(v));
    return fuentesDispositivo_.back().second;
}

void Documento::dibujarTexto(QPainter& painter, FuenteDispositivo& f, const QRectF& r, int alineacion, const QString& texto) const {
    // The 256-entry tables can only serve characters below 256, so any other character sends the
    // whole text to the shaping path.
    bool simple = f.raw.isValid();
    for (const QChar c : texto)
        if (c.unicode() >= 256) {
            simple = false;
            break;
        }
    if (!simple) {
        // Rare texts beyond Latin-1 take the general (shaping) path, placed by the same rule.
        const QFontMetricsF m(f.font, painter.device());
        const Colocacion c = ColocarTexto(texto, r.width(), alineacion, [&m](QChar ch) { return m.horizontalAdvance(ch); });
        const QString s = c.relleno ? kRelleno.toString() : texto.left(c.caracteres);
        painter.save();
        painter.setFont(f.font);
        painter.translate(r.left() + c.x, r.center().y());
        painter.scale(c.escala, c.escala);
        // The box height is divided by the scale so that, once scaled, the text rectangle still
        // spans the whole box.
        const double alto = r.height() / c.escala;
        painter.drawText(QRectF(0, -alto / 2, c.ancho / c.escala + 1, alto), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, s);
        painter.restore();
        return;
    }
    // Looks each character's glyph and advance up once and keeps them in the shared tables for
    // later texts.
    auto avance = [&f](QChar c) -> double {
        const ushort u = c.unicode();
        if (!f.listo[u]) {
            quint32 g = 0;
            int n = 1;
            f.raw.glyphIndexesForChars(&c, 1, &g, &n);
            QPointF a;
            f.raw.advancesForGlyphIndexes(&g, &a, 1);
            f.glifo[u] = g;
            f.avance[u] = float(a.x());
            f.listo[u] = true;
        }
        return f.avance[u];
    };
    const Colocacion c = ColocarTexto(texto, r.width(), alineacion, avance);
    // kRelleno is plain Latin-1, so the tables serve it as well.
    const QStringView s = c.relleno ? kRelleno : QStringView(texto).left(c.caracteres);
    if (s.isEmpty()) return;
    // The glyph and position buffers are reused between calls; resizing to zero keeps their
    // storage.
    glifos_.resize(0);
    posiciones_.resize(0);
    double x = 0;
    for (const QChar ch : s) {
        const double a = avance(ch);
        glifos_.append(f.glifo[ch.unicode()]);
        posiciones_.append(QPointF(x, 0));
        x += a;
    }
    QGlyphRun corrida;
    corrida.setRawFont(f.raw);
    corrida.setGlyphIndexes(glifos_);
    corrida.setPositions(posiciones_);
    // The baseline sits so that the text's height is centred in the box, at any scale.
    const double base = (f.ascenso - f.descenso) / 2;
    // An unscaled text is drawn straight away, with no painter save or restore.
    if (c.escala == 1) {
        painter.drawGlyphRun(QPointF(r.left() + c.x, r.center().y() + base), corrida);
        return;
    }
    painter.save();
    painter.translate(r.left() + c.x, r.center().y());
    painter.scale(c.escala, c.escala);
    painter.drawGlyphRun(QPointF(0, base), corrida);
    painter.restore();
}

void Documento::paintPage(int indice, QPainter& painter) const {
    const auto lista = trazos(indice);
    QPaintDevice* dev = painter.device();
    const int dpiX = dev ? dev->logicalDpiX() : 72;
    const int dpiY = dev ? dev->logicalDpiY() : 72;
    // Millimetres to device units: at 300 dpi kx is 11.81, so a 20 mm box is 236.2 units wide.
    const double kx = dpiX / 25.4;
    const double ky = dpiY / 25.4;
    // Held for the whole page because fonts, glyph tables and buffers are all changed while
    // drawing.
    QMutexLocker bloqueo(&mutexFuentes_);
    auto& fuentes = fuentesPara(dpiY);
    painter.save();
    QRgb colorActual = 0;
    // Lines and boxes change the pen, so the text colour must be set again after one of them.
    bool hayPluma = false;
    for (const auto& t : lista) {
        const QRectF r(t.rect.x() * kx, t.rect.y() * ky, t.rect.width() * kx, t.rect.height() * ky);
        switch (t.tipo) {
        case Trazo::Texto: {
            // A text whose font index is past the layout's fonts is not drawn.
            if (t.texto.isEmpty() || t.fuente >= fuentes.size()) break;
            if (!hayPluma || colorActual != t.color) {
                painter.setPen(QColor::fromRgba(t.color));
                colorActual = t.color;
                hayPluma = true;
            }
            dibujarTexto(painter, fuentes[t.fuente], r, t.alineacion, t.numeracion ? numerar(t.texto, indice) : t.texto);
            break;
        }
        case Trazo::Linea:
        case Trazo::Caja: {
            QPen pen(QColor::fromRgba(t.color));
            // Widths below 0.05 mm are raised to it: 0.59 units at 300 dpi.
            pen.setWidthF(std::max(0.05, double(t.grosor)) * kx);
            painter.setPen(pen);
            hayPluma = false;
            if (t.tipo == Trazo::Linea) {
                // The two corners of the rect are the line's ends, so negative widths or heights
                // give lines in any direction.
                painter.drawLine(QPointF(t.rect.left() * kx, t.rect.top() * ky), QPointF(t.rect.right() * kx, t.rect.bottom() * ky));
            } else {
                painter.setBrush(t.relleno ? QBrush(QColor::fromRgba(t.relleno)) : QBrush(Qt::NoBrush));
                painter.drawRect(r);
                painter.setBrush(Qt::NoBrush);
            }
            break;
        }
        }
    }
    // Restores the pen and brush changed here, leaving the caller's painter as it was.
    painter.restore();
}

}  // namespace rp::engine
