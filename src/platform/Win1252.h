// Windows-1252, the code page of the files shared with the old workstations.
#pragma once

#include <QByteArray>
#include <QString>

namespace rp {

// Characters outside the code page become "?".
QByteArray aWin1252(const QString& texto);
QString desdeWin1252(const QByteArray& bytes);

}  // namespace rp
