// PDF text through poppler's pdftotext.
#include "Pdf.h"

#include <QProcess>

namespace prueba {

QString textoPdf(const QString& archivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
    // Returns empty when the tool runs past 60 s, crashes or exits nonzero. The "-" argument sends
    // the text to standard output.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace prueba
