// Spanish for Qt's own texts and the suite's regional locale.
#include "report/ventana/IdiomaEspanol.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace rp {

bool InstalarIdiomaEspanol(QCoreApplication& app)
{
    // The suite writes "1.234,5" and dd/mm/yyyy whatever the workstation says.
    const QLocale regional(QLocale::Spanish, QLocale::Argentina);
    QLocale::setDefault(regional);
    const QString nombre = QStringLiteral("rp-idioma-espanol");
    if (app.findChild<QTranslator*>(nombre, Qt::FindDirectChildrenOnly))
        return true;
    auto traductor = std::make_unique<QTranslator>();
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase_es holds the dialogs and buttons; qt_es pulls in the other modules present.
    if (!traductor->load(regional, QStringLiteral("qtbase"), QStringLiteral("_"), carpeta) &&
        !traductor->load(regional, QStringLiteral("qt"), QStringLiteral("_"), carpeta))
        return false;
    traductor->setObjectName(nombre);
    traductor->setParent(&app);
    app.installTranslator(traductor.release());
    return true;
}

}  // namespace rp
