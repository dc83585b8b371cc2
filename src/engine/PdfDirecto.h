// A PDF writer for report pages: text, lines and boxes straight into content streams.
#pragma once

#include "engine/Documento.h"

#include <QByteArray>
#include <QIODevice>
#include <memory>

namespace rp::engine {

// Writes pages as they come (each page's stream goes to the device at once). Text uses the
// layout's TrueType fonts, embedded whole, with the Windows-1252 encoding that every PDF reader
// knows; characters outside it print as "?". Much cheaper per text than a general painter.
class PdfDirecto {
public:
    PdfDirecto(QIODevice& salida, const Documento& documento, const QString& titulo);
    ~PdfDirecto();
    PdfDirecto(const PdfDirecto&) = delete;
    PdfDirecto& operator=(const PdfDirecto&) = delete;

    // Page i of the document (its numbers filled in).
    void pagina(int indice);
    // Fonts, page tree, cross-reference table. Throws db::ErrorSistema when the device fails.
    void terminar();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace rp::engine
