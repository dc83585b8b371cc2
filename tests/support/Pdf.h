// What a PDF says, read back the way an operator's viewer would show it.
#pragma once

#include <QString>

namespace prueba {

// Text of a PDF as `pdftotext -layout` gives it; empty when the tool fails or the file is missing.
QString textoPdf(const QString& archivo);

}  // namespace prueba
