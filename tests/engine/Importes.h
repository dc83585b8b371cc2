// Amounts as the engine prints them, read back from a report's text.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace importes {

// The amounts printed on the lines that contain a label ("1.234,50"), in page order.
std::vector<QStringList> importesEnLineas(const QString& texto, const QString& etiqueta);
// A number as the report writes it with two decimals.
QString importe(double v);

}  // namespace importes
