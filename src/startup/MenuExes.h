// The launcher of the suite's other programs: started on their own, with this session's parameter string.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace rp::startup {

// The parameter string handed to a started program (the password goes as the suite's programs read
// it: never log or show this text).
QString ParametrosMenuExes(const QString& ParametroAdicional);

// Program file and arguments of a launch: `Programa` is "SHELL:" + a full path, or a name in the
// program folder with or without "SHELL:". "\" and "/" both separate folders; the name gets the
// platform's executable suffix.
struct OrdenPrograma {
    QString programa;
    QStringList argumentos;
};
OrdenPrograma ArmarOrdenPrograma(const QString& Programa, const QString& parametros);

// Starts the program without waiting; IdProceso receives its process id, 0 when nothing started
// (the operator is then told "Opcion no Implementada!").
void MenuExes(const QString& Programa, const QString& ParametroAdicional, int32_t& IdProceso);

}  // namespace rp::startup
