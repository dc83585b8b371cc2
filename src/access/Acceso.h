// The connection dialog's state and operations, without widgets: registered connections,
// registration with its connection test, the desktop launcher, and the values for the session.
#pragma once

#include "access/BasesRegistradas.h"
#include "db/DB_Dll.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace rp::access {

// Texts a box shows while the operator has typed nothing (a placeholder left in a box is its value).
inline const QString kMarcaUsuario = QStringLiteral("Ingrese el usuario");
inline const QString kMarcaBase = QStringLiteral("ingrese el nombre de la base de datos");
inline const QString kMarcaServidor = QStringLiteral("ingrese el nombre del servidor e instancia");

// The platform list, by index (db::Plataforma).
QStringList Plataformas();

class EstadoAcceso {
public:
    // carpeta: the program folder holding BASES.TXT and the helper "ODBC" (empty: CarpetaAplicacion()).
    explicit EstadoAcceso(const QString& carpeta = {});

    QString TxtServidor;
    QString TxtDbName;
    QString TxtUserId;
    QString TxtUserPassword;
    QString TxtPuerto = QStringLiteral("1433");
    int CboPlataformaDB = db::PlataformaSqlServer;
    QStringList lstBases;  // names of the registered connections, in file order
    bool Aceptar = false;

    QString rutaBases() const { return carpeta_ + QStringLiteral("BASES.TXT"); }
    QString rutaAyudante() const;  // the helper started after a registration

    // Fills the list from BASES.TXT and picks its first entry; a missing file leaves it empty.
    void LlenarLista();
    // Picks a registered connection: server and port boxes from its server field, database box
    // from its database field, user and password boxes emptied.
    void Elegir(const QString& nombre);
    // Tests the boxes' connection and registers it in BASES.TXT. False when it was refused or failed
    // (the operator has been told why).
    bool Registrar();
    // Writes the desktop launcher; false when it could not (the operator has been told why).
    bool CrearAccesoDirecto(const QString& carpeta = {});

    // The session's values from the boxes, and the boxes from the session's values.
    db::DatosDialogo datos() const;
    void cargar(const db::DatosDialogo& d);
    // The server the connection uses: "SQLITE" for the embedded platform, and for PostgreSQL the
    // port box joins a server typed without one.
    QString servidorConexion() const;

    // Opens the main session's connection with the given values and closes it again; true when it opened.
    static bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                  const QString& Password, const QString& Proveedor, const QString& extra = {});

private:
    QString carpeta_;
    std::optional<BaseRegistrada> ultima_;  // the last registered connection read
    QString puerto_;                        // the port value (empty until one is set)
};

}  // namespace rp::access
