// The lookup request: the one shared object through which every lookup of the program runs.
#pragma once

#include "lookup/SentenciaConsulta.h"
#include "lookup/VentanaConsulta.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace rp::lookup {

class Lib_ClsCons3 {
public:
    // The process-wide request, created on first use (it then reads its configuration keys).
    static Lib_ClsCons3& instancia();
    // Drops the shared request so the next use creates it again (tests that change database).
    static void reiniciar();

    Lib_ClsCons3();

    // ---- public properties, in declaration order ----
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // "Stk_Nivel1".."4"; 0 when the text is empty
    QString MuestraStock;                                 // "MostrarStockenConsultas"
    ColeccionNombres CmpsDevueltos = QStringList{};
    ColeccionValores Valores = QVariantList{};
    ColeccionValores Cantidades;
    bool Checks = false;  // check boxes in the next lookup; every lookup resets it
    QVariant ValorDevuelto;
    QString gConnString;  // handed to the window; the session's when empty (holds a password: never shown)
    QString gRutaMascaraConsultas;
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;  // every lookup resets it

    // Builds the lookup's statement and shows the list window (or the tree window) modally.
    // CmpsDevueltos may be null; afterwards the caller's collection is none. CampoBusqueda and Where
    // come back as the statement used them. A lookup that ends before any window (a mask record
    // without a search column, a damaged query-mask file) tells the operator and leaves
    // ValorDevuelto empty, so no earlier choice is taken for a new one.
    void ConsultaSearch(const QString& SQL, ColeccionNombres* CmpsDevueltos, const QString& Clave,
                        QString& CampoBusqueda, QString& Where, const QString& SentenciaOpcional = {},
                        bool TreeView = false, const QString& ValoresDefault = {});

    // Pickers on the list window without a query. Opc: the options; when its first element is itself a
    // list, that list.
    QString MenuOpciones(const QString& Titulo, const QVariantList& Opc);
    // Each option's first character "1" checks it at first; Valores receives the checked texts.
    void CheckOpciones(const QString& Titulo, const QVariant& CmpsDevueltos, const QVariantList& Opc);
    // One row per line of a text file (Windows-1252); returns the chosen line.
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = {});

    // What ConsultaSearch composes its statement from: the row limit of "TopConsArt", the query-mask
    // file when gUsarMascarasConsultas, and the table probe on the main session. With
    // ArmarSentenciaConsulta it gives the statement a lookup shows, without a window.
    FuentesSentencia Fuentes() const;
    bool UsaConsultaLike() const { return usaConsultaLike_; }

private:
    bool usaConsultaLike_ = false;  // "UsaConsultaLike", handed to the list window
    QString selector(const QString& Titulo, const QVariantList& Opc, bool conChecks);
};

}  // namespace rp::lookup
