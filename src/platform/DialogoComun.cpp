// The common file-open and print dialogs, asked through the operator port.
#include "platform/DialogoComun.h"

#include "platform/Operador.h"

namespace rp {

bool DialogoComun::ShowOpen() {
    const auto elegido = operador().abrirArchivo(DialogTitle, Filter, FileName);
    Cancelado = !elegido || elegido->trimmed().isEmpty();
    if (!Cancelado) FileName = *elegido;
    return !Cancelado;
}

bool DialogoComun::ShowPrinter() {
    OpcionesImpresion o{Copies, FromPage, ToPage};
    Cancelado = !operador().imprimir(o);
    if (!Cancelado) {
        Copies = o.copias;
        FromPage = o.desde;
        ToPage = o.hasta;
    }
    return !Cancelado;
}

}  // namespace rp
