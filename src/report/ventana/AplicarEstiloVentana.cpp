// Window dressing: the suite's icon and the per-machine toolbar style.
#include "report/ventana/AplicarEstiloVentana.h"

#include "startup/ModGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QWidget>

// Resources of a static library must be registered by name, outside any namespace.
static void registrarRecursosVentana() { Q_INIT_RESOURCE(ventana); }

namespace rp::startup {

void AplicarEstiloVentana(QWidget* ventana)
{
    if (!ventana)
        return;
    registrarRecursosVentana();
    const QIcon recurso(QStringLiteral(":/ICONDORVAK"));
    if (!recurso.availableSizes().isEmpty())
        ventana->setWindowIcon(recurso);
    else if (const QIcon archivo(QDir::current().filePath(QStringLiteral("dorvak.ico"))); !archivo.availableSizes().isEmpty())
        ventana->setWindowIcon(archivo);

    if (QString::fromLatin1(ventana->metaObject()->className()).compare(QStringLiteral("FRMMDI"), Qt::CaseInsensitive) != 0) {
        for (const QString& nombre : kBarrasConEstilo)
            if (QObject* barra = ventana->findChild<QObject*>(nombre))
                barra->setProperty("StyleBar", ModGlobal().EstiloBarras);
    }
    QCoreApplication::processEvents();
}

}  // namespace rp::startup
