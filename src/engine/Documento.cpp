// Page storage and the one painter-based renderer of report pages.
#include "engine/Documento.h"

#include "db/Errores.h"

#include <QMutexLocker>
#include <QPaintDevice>
#include <cstring>

namespace rp::engine {

namespace {

// Fixed part of an encoded drawing operation; the UTF-16 text follows.
struct Registro {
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
    qint32 largo;
};

}  // namespace

Documento::Documento(const Layout& layout)
    : tamano_(layout.tamanoPagina()), orientacion_(layout.orientacion), papel_(layout.papel), fuentes_(layout.fuentes) {
    if (!archivo_.open())
        throw db::ErrorSistema(db::num::FalloGeneral, QStringLiteral("Cannot create the temporary page file: %1").arg(archivo_.errorString()),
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
    archivo_.seek(pos);
    if (archivo_.write(buffer_) != buffer_.size())
        throw db::ErrorSistema(db::num::FalloGeneral, QStringLiteral("Cannot write the temporary page file: %1").arg(archivo_.errorString()),
                               QStringLiteral("MotorReporte"));
    indice_.emplace_back(pos, qint32(buffer_.size()));
}

void Documento::terminar(bool cancelado) {
    QMutexLocker l(&mutex_);
    archivo_.flush();
    completo_ = true;
    cancelado_ = cancelado;
}

std::vector<Trazo> Documento::trazos(int indice) const {
    QByteArray datos;
    {
        QMutexLocker l(&mutex_);
        if (indice < 0 || indice >= int(indice_.size())) return {};
        archivo_.flush();
        archivo_.seek(indice_[size_t(indice)].first);
        datos = archivo_.read(indice_[size_t(indice)].second);
    }
    std::vector<Trazo> r;
    const char* p = datos.constData();
    const char* fin = p + datos.size();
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
        if (g.largo > 0 && p + g.largo * 2 <= fin) t.texto = QString(reinterpret_cast<const QChar*>(p), g.largo);
        p += qsizetype(g.largo) * 2;
        r.push_back(std::move(t));
    }
    return r;
}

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

void Documento::paintPage(int indice, QPainter& painter) const {
    const auto lista = trazos(indice);
    QPaintDevice* dev = painter.device();
    const double kx = dev ? dev->logicalDpiX() / 25.4 : 72 / 25.4;
    const double ky = dev ? dev->logicalDpiY() / 25.4 : 72 / 25.4;
    std::vector<QFont> fuentes;
    fuentes.reserve(fuentes_.size());
    for (const auto& f : fuentes_) {
        QFont q(f.familia);
        q.setPointSizeF(f.puntos);
        q.setBold(f.negrita);
        q.setItalic(f.cursiva);
        q.setKerning(false);
        q.setStyleStrategy(QFont::NoFontMerging);
        fuentes.push_back(q);
    }
    painter.save();
    int fuenteActual = -1;
    QRgb colorActual = 0;
    bool hayPluma = false;
    for (const auto& t : lista) {
        const QRectF r(t.rect.x() * kx, t.rect.y() * ky, t.rect.width() * kx, t.rect.height() * ky);
        switch (t.tipo) {
        case Trazo::Texto: {
            if (t.texto.isEmpty()) break;
            if (t.fuente != fuenteActual && t.fuente < fuentes.size()) {
                painter.setFont(fuentes[t.fuente]);
                fuenteActual = t.fuente;
            }
            if (!hayPluma || colorActual != t.color) {
                painter.setPen(QColor::fromRgba(t.color));
                colorActual = t.color;
                hayPluma = true;
            }
            painter.drawText(r, int(t.alineacion) | Qt::AlignVCenter | Qt::TextSingleLine,
                             t.numeracion ? numerar(t.texto, indice) : t.texto);
            break;
        }
        case Trazo::Linea:
        case Trazo::Caja: {
            QPen pen(QColor::fromRgba(t.color));
            pen.setWidthF(std::max(0.05, double(t.grosor)) * kx);
            painter.setPen(pen);
            hayPluma = false;
            if (t.tipo == Trazo::Linea) {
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
    painter.restore();
}

}  // namespace rp::engine
