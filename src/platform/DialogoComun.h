// The common file-open and print dialogs, asked through the operator port.
#pragma once

#include <QString>

namespace rp {

class DialogoComun {
public:
    QString DialogTitle;
    QString Filter;  // "description|pattern|description|pattern..."
    QString FileName;
    bool Cancelado = false;  // the last dialog was cancelled
    int Copies = 1;
    int FromPage = 0;
    int ToPage = 0;

    // File-open dialog; the chosen file lands in FileName. False (and Cancelado) when cancelled.
    bool ShowOpen();
    // Print dialog for Copies and the page range. False (and Cancelado) when cancelled.
    bool ShowPrinter();
};

}  // namespace rp
