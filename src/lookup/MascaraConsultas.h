// The query-mask file "consultas.kdt": its 1202-byte record, the reader and the default file.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace rp::lookup {

// One lookup of the query-mask file. Texts are stored in Windows-1252, left-aligned and
// blank-padded to their widths; longer texts are cut.
struct RegistroMascara {
    static constexpr int kLargo = 1202;
    static constexpr int kLargoTitulo = 100;
    static constexpr int kLargoTabla = 100;
    static constexpr int kLargoCampos = 500;
    static constexpr int kLargoCondicion = 500;

    QString MascaraTitulo;
    QString MascaraTabla;
    QString MascaraCampos;     // "|COL1|COL2|"
    QString MascaraCondicion;  // without the word WHERE; blank = no filter
    QString MascaraFinLinea = QStringLiteral("\r\n");

    QByteArray aBytes() const;
    // The fields as stored (padding kept); `bytes` must hold kLargo bytes.
    static RegistroMascara desdeBytes(const QByteArray& bytes);
};

// A field as the lookup reads it: every NUL becomes the character 255, then blanks are trimmed.
QString LimpiarCampoMascara(const QString& campo);

// What the file answered for one table name.
struct ResultadoMascara {
    enum class Estado {
        SinArchivo,   // no file at that path
        SinRegistro,  // no record answers to the name
        Encontrado,
        Danado,  // unreadable, or its length is not a whole number of records
    };
    Estado estado = Estado::SinArchivo;
    RegistroMascara registro;  // the first record that answers, when Encontrado
    QString mensaje;           // for the operator, when Danado
};

// Looks the name up in the file at `ruta`: the first record whose cleaned table field equals
// the trimmed name, ignoring letter case.
ResultadoMascara BuscarMascara(const QString& ruta, const QString& tabla);

// Every record of the file, in order; nullopt with `error` filled when the file is missing or damaged.
std::optional<std::vector<RegistroMascara>> LeerMascaras(const QString& ruta, QString* error = nullptr);

// The eleven lookups of the default file, in their order.
const std::vector<RegistroMascara>& MascarasPredeterminadas();

// Appends the default records to the file at `ruta` (created when missing). The file is replaced
// whole: a failure leaves it as it was. Failures throw ErrorSistema.
void CrearMascaraConsultas(const QString& ruta);
// The same on the lookup request's gRutaMascaraConsultas.
void CrearMascaraConsultas();

}  // namespace rp::lookup
