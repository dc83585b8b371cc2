// The rows of TA_CONFIG_FORM: key and owner of a window's stored values, saving them in one
// transaction, reading one value back, listing and deleting named templates.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace rp::db {
class DB_Dll;
}

namespace rp::templates {

// One stored property value of a control.
struct FilaConfig {
    QString TipoObjeto;  // the suite's type name of the control ("TextBox", "OptionButton"...)
    QString Nombre;
    QString Propiedad;
    QString DataField;  // what tells apart controls of the same name and type
    QString Valor;
};

// Longest texts the columns take; longer values are cut on writing and on looking up alike.
namespace largo {
constexpr int Formulario = 100;
constexpr int Usuario = 50;
constexpr int Columna = 50;  // TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD
}  // namespace largo

// Key of the stored rows: window name + key suffix.
QString ClaveConfig(const QString& ventana, const QString& sufijo);
// Owner of the rows: empty when the suffix holds "@" (templates, shared by every user), else
// the session user.
QString DuenoConfig(const QString& sufijo);
// Key suffix of a named template of window W.
QString SufijoPlantilla(const QString& W, const QString& nombre);

// Replaces the rows of key and owner (with a filter, only those whose NOMBRE equals it) by
// `filas`, all in one transaction on the session (the main one when not given) that also keeps
// a second workstation from saving at the same moment. Empty on success; otherwise the failure's
// description, and the stored rows are as they were.
QString GrabarFilasConfig(const QString& clave, const QString& dueno, const QString& filtro,
                          const std::vector<FilaConfig>& filas, db::DB_Dll* sesion = nullptr);

// The value stored for one property of a control (the first row in ID order), or nothing.
// A failing query goes through the session's error box and gives nothing.
std::optional<QString> LeerValorConfig(const QString& clave, const QString& dueno, const FilaConfig& fila);

// Names of the templates of window W: the text after "@W@" of each stored key, in the order the
// database returns them.
QStringList NombresPlantillas(const QString& W);

// Deletes the rows of every owner of a template. Empty on success, else the failure's description.
QString BorrarPlantilla(const QString& ventana, const QString& W, const QString& nombre);

}  // namespace rp::templates
