// The report engine as the report run drives it: settings, then "produce now".
#pragma once

#include "db/Backend.h"
#include "engine/Ejecucion.h"

#include <QStringList>
#include <array>
#include <memory>

class QPrinter;

namespace rp::engine {

// What the window layer offers the engine: the preview window and the print dialog.
class Presentador {
public:
    virtual ~Presentador() = default;
    // Shows a run on screen; the preview advances it page by page and keeps it alive.
    virtual void mostrar(std::shared_ptr<Ejecucion> ejecucion, const QString& titulo) = 0;
    // Lets the operator pick printer and copies; false when cancelled.
    virtual bool elegirImpresora(QPrinter& impresora) = 0;
};

class MotorReporte {
public:
    MotorReporte();
    ~MotorReporte();

    // ---- Settings, in the names the report run uses; each one is recorded in the log ----
    void setOpcion124(bool v);
    void setOpcion115(bool v);
    void setOpcion125(bool v);
    void setFormulaInforme(int indice, const QString& texto);  // 0..9; other indexes throw ErrorSistema
    void setConexionInforme(const QString& texto);
    void setOrigenDatos(const QString& texto);
    void setUsuarioDatos(const QString& texto);
    void setClaveDatos(const QString& texto);                   // recorded masked
    void setArchivoInforme(const QString& ruta);
    void setFormulaSeleccion(const QString& texto);
    void setCampoOrden(int indice, const QString& texto);      // 0..1
    void setSubinformeActual(const QString& nombre);
    void setOpcion67(int v);
    // 1 produces the report now, to the destination recorded in rp::DestinoReporte; failures
    // throw db::ErrorSistema. Other values are only recorded.
    void setOpcion17(int v);
    // Closes the engine's part of a run. Each produce already releases its connection and cursor
    // when it ends (a preview keeps its own run), so this is only recorded.
    void Operacion112();

    bool Opcion124() const { return opcion124_; }
    bool Opcion115() const { return opcion115_; }
    bool Opcion125() const { return opcion125_; }
    QString FormulaInforme(int indice) const;
    QString ConexionInforme() const { return conexion_; }
    QString OrigenDatos() const { return origen_; }
    QString UsuarioDatos() const { return usuario_; }
    QString ArchivoInforme() const { return archivo_; }
    QString FormulaSeleccion() const { return seleccion_; }
    QString CampoOrden(int indice) const;
    QString SubinformeActual() const { return subinforme_; }
    int Opcion67() const { return opcion67_; }
    int Opcion17() const { return opcion17_; }

    // Every setting received, in order ("FormulaInforme(7) = GRUPO=..."); passwords masked.
    const QStringList& registroAjustes() const { return registro_; }
    void limpiarRegistro() { registro_.clear(); }

    // ---- Producing without a screen ----
    // Progress and cancel flag of the next runs.
    void setOpciones(OpcionesEjecucion opciones) { opciones_ = std::move(opciones); }
    // Prepares a run from the settings: reads the layout, applies the formula slots, opens the
    // connection (or uses the one given) and starts the statement. Throws db::ErrorSistema.
    std::unique_ptr<Ejecucion> preparar(bool conDocumento = true);
    std::unique_ptr<Ejecucion> preparar(db::Backend& backend, bool conDocumento = true);
    // Runs the report into a file; the ending picks PDF, CSV or XLSX. False when cancelled.
    bool producirArchivo(const QString& archivo);
    bool producirArchivo(const QString& archivo, db::Backend& backend);
    // Runs the report and prints it. False when cancelled.
    bool producirImpresora(QPrinter& impresora);

    // The window layer registers itself here; without it the screen destination fails clearly.
    static void setPresentador(Presentador* presentador);
    static Presentador* presentador();

private:
    void registrar(const QString& nombre, const QString& valor);
    std::unique_ptr<Ejecucion> crear(db::Backend* backend, bool conDocumento);
    bool producirArchivoCon(const QString& archivo, db::Backend* backend);
    void producir();
    QString titulo(const Layout& layout) const;

    bool opcion124_ = false, opcion115_ = false, opcion125_ = false;
    std::array<QString, 10> formulas_;
    QString conexion_, origen_, usuario_, clave_, archivo_, seleccion_, subinforme_;
    std::array<QString, 2> orden_;
    int opcion67_ = 0, opcion17_ = 0;
    QStringList registro_;
    OpcionesEjecucion opciones_;
};

}  // namespace rp::engine
