// The lookup request: the one shared object through which every lookup of the program runs.
#include "lookup/Lib_ClsCons3.h"

#include "db/DB_Dll.h"
#include "lookup/MascaraConsultas.h"
#include "platform/Operador.h"
#include "platform/Win1252.h"
#include "startup/Configuracion.h"
#include "startup/Parametros.h"

#include <QFile>
#include <memory>

namespace rp::lookup {

namespace {
// Holds the shared request. It is a function-local static, so it is built on first call, and a
// unique_ptr, so reiniciar can drop it.
std::unique_ptr<Lib_ClsCons3>& compartida() {
    static std::unique_ptr<Lib_ClsCons3> r;
    return r;
}

// Stock color level from configuration: the text as stored, or the number 0 when the key gives
// empty text.
QVariant nivelStock(const QString& clave) {
    const QString t = startup::Cfg(clave);
    return t.isEmpty() ? QVariant(0) : QVariant(t);
}

const QString kAviso = QStringLiteral("Aviso al operador");

// Column names of a table, in order, from a one-row read; empty when the table cannot be read
// (the session has already shown why).
QStringList probarColumnas(const QString& tabla) {
    QStringList campos;
    auto& s = db::DB_Dll::principal();
    try {
        db::Recordset rs;
        // One row is enough to learn the column names.
        QString sql = QStringLiteral("select top 1 * from ") + tabla;
        s.AbrirRecordset(sql, rs, nullptr, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdUnspecified, true);
        // A recordset that did not open leaves the list empty.
        if (rs.State() == 0) return campos;
        for (int i = 0; i < rs.fieldCount(); ++i) campos << rs.fieldName(i);
        s.CierraRecordset(rs);
    } catch (const std::exception&) {
        // The lookup goes on with what it has: a failed probe shows every column.
    }
    return campos;
}

void sinVentana() {
    operador().mensaje(QStringLiteral("Las consultas necesitan la pantalla del programa."), vbInformation, kAviso);
}
}  // namespace

// Creates the request lazily, so the configuration keys read by the constructor are read at first
// use, not at program start.
Lib_ClsCons3& Lib_ClsCons3::instancia() {
    auto& r = compartida();
    if (!r) r = std::make_unique<Lib_ClsCons3>();
    return *r;
}

// Destroys the object; references obtained earlier from instancia must not be used afterwards.
void Lib_ClsCons3::reiniciar() { compartida().reset(); }

// Reads the stock levels, the stock display and the LIKE setting once, so later changes to those
// keys need reiniciar. UsaConsultaLike is on only for "SI" after trimming, in any case.
Lib_ClsCons3::Lib_ClsCons3()
    : StkNivel1(nivelStock(QStringLiteral("Stk_Nivel1"))),
      StkNivel2(nivelStock(QStringLiteral("Stk_Nivel2"))),
      StkNivel3(nivelStock(QStringLiteral("Stk_Nivel3"))),
      StkNivel4(nivelStock(QStringLiteral("Stk_Nivel4"))),
      MuestraStock(startup::Cfg(QStringLiteral("MostrarStockenConsultas"))),
      usaConsultaLike_(
          startup::Cfg(QStringLiteral("UsaConsultaLike")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) ==
          0) {}

FuentesSentencia Lib_ClsCons3::Fuentes() const {
    FuentesSentencia f;
    f.top = LimiteFilas(startup::Cfg(QStringLiteral("TopConsArt")));
    f.usarMascaras = gUsarMascarasConsultas;
    const QString ruta = gRutaMascaraConsultas;
    // The path is copied into the callback, so later changes to gRutaMascaraConsultas do not reach
    // a FuentesSentencia already made.
    f.buscarMascara = [ruta](const QString& tabla) { return BuscarMascara(ruta, tabla); };
    f.columnasTabla = probarColumnas;
    return f;
}

void Lib_ClsCons3::ConsultaSearch(const QString& SQL, ColeccionNombres* CmpsDevueltos_, const QString& Clave,
                                  QString& CampoBusqueda, QString& Where, const QString& SentenciaOpcional,
                                  bool TreeView, const QString& ValoresDefault) {
    // Without a window there is nothing to show: say so before reaching the database.
    std::unique_ptr<VentanaArbol> arbol = TreeView ? CrearVentanaArbol() : nullptr;
    // Only the window kind this call needs is created.
    std::unique_ptr<VentanaLista> lista = TreeView ? nullptr : CrearVentanaLista();
    if (!arbol && !lista) {
        ValorDevuelto = QVariant();
        sinVentana();
        return;
    }
    const SentenciaArmada armada = ArmarSentenciaConsulta(SQL, CampoBusqueda, Where, SentenciaOpcional, Fuentes());
    CampoBusqueda = armada.CampoBusqueda;
    Where = armada.Where;
    if (armada.fin != SentenciaArmada::Fin::Ventana) {
        ValorDevuelto = QVariant();
        operador().mensaje(armada.mensaje, vbInformation, kAviso);
        return;
    }

    if (TreeView) {
        auto& w = arbol;
        w->SQL = armada.sentencia;
        w->CampoDevuelto = CampoDevuelto;
        w->CheckBoxes = Checks;
        // Valores is cleared before the window opens and then taken from it. Checks is reset
        // afterwards, so it holds only for this lookup.
        Valores.reset();
        w->MostrarModal();
        ValorDevuelto = w->ValorDevuelto;
        Valores = w->Valores;
        Checks = false;
    } else {
        auto& w = lista;
        w->StkNivel1 = StkNivel1;
        w->StkNivel2 = StkNivel2;
        w->StkNivel3 = StkNivel3;
        w->StkNivel4 = StkNivel4;
        w->MuestraStock = MuestraStock;
        w->CfgUsaConsultaLIKE = usaConsultaLike_;
        // The window sorts by its first column only when the statement brings no ORDER BY of its
        // own.
        w->OrdenarPorLwv = !armada.sentencia.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
        w->FiltroInicial = Clave;
        w->CampoBusqueda = CampoBusqueda;
        // An empty connection string is filled from the main session once and kept for later
        // lookups.
        if (gConnString.isEmpty()) gConnString = db::DB_Dll::principal().gConnString;
        w->SQL = armada.sentencia;
        w->gConnString = gConnString;
        w->CampoDevuelto = CampoDevuelto;
        w->CheckBoxes = Checks;
        w->UsaCantidades = UsaCantidades;
        w->ValoresDefault = ValoresDefault;
        Valores.reset();
        Cantidades.reset();
        w->CmpsDevueltos = CmpsDevueltos_ ? *CmpsDevueltos_ : std::nullopt;
        w->Valores.reset();
        w->Cantidades.reset();
        // With check boxes, the rows are loaded here and left all unchecked before the window
        // shows.
        if (Checks) {
            w->Cargar();
            w->DesmarcarTodas();
        }
        w->MostrarModal();
        Checks = false;
        Valores = w->Valores;
        Cantidades = w->Cantidades;
        ValorDevuelto = w->ValorDevuelto;
        w->CampoDevuelto.clear();
    }
    // The returned column and the caller's collection are reset after every lookup that reaches a
    // window, so each call must set CampoDevuelto again.
    CampoDevuelto.clear();
    if (CmpsDevueltos_) *CmpsDevueltos_ = std::nullopt;
}

QString Lib_ClsCons3::selector(const QString& Titulo, const QVariantList& Opc, bool conChecks) {
    // Example: Opc {["A","B"]} is read as the options "A" and "B"; Opc {"A","B"} is read as
    // itself.
    const QVariantList lista =
        !Opc.isEmpty() && Opc.first().typeId() == QMetaType::QVariantList ? Opc.first().toList() : Opc;
    std::vector<OpcionSelector> opciones;
    for (const QVariant& v : lista) {
        QString t = v.toString();
        OpcionSelector o;
        if (conChecks) {
            // With checks, the first character is a flag and is always removed: "1Norte" gives a
            // checked "Norte" and "0Sur" an unchecked "Sur".
            o.marcada = t.startsWith(QLatin1Char('1'));
            t.remove(0, 1);
        }
        o.texto = t;
        opciones.push_back(std::move(o));
    }
    auto w = CrearVentanaLista();
    if (!w) {
        sinVentana();
        return {};
    }
    w->PrepararSelector(Titulo, opciones, conChecks);
    w->MostrarModal();
    // Valores is replaced only by the check picker; the plain menu leaves it as it was.
    if (conChecks) Valores = w->Valores;
    return w->ValorDevuelto.toString();
}

QString Lib_ClsCons3::MenuOpciones(const QString& Titulo, const QVariantList& Opc) {
    return selector(Titulo, Opc, false);
}

void Lib_ClsCons3::CheckOpciones(const QString& Titulo, const QVariant&, const QVariantList& Opc) {
    selector(Titulo, Opc, true);
}

QString Lib_ClsCons3::ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString&) {
    QFile f(QString(QueArchivo).remove(QLatin1Char('"')));
    if (!startup::ExisteArchivo(QueArchivo) || !f.open(QIODevice::ReadOnly)) {
        operador().mensaje(
            QStringLiteral("No existe el archivo ") + QueArchivo + QStringLiteral(" que desea consultar consulta "),
            vbOKOnly, {});
        return {};
    }
    QVariantList lineas;
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "", giving the rows "a" and "b". Blank
    // lines inside the file stay as empty rows.
    const QStringList texto = desdeWin1252(f.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QString l = texto[i];
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        if (i == texto.size() - 1 && l.isEmpty()) break;  // the line break that ends the last line
        lineas << l;
    }
    return selector(Titulo, lineas, false);
}

// Writes the query-mask file at the path the shared request holds.
void CrearMascaraConsultas() { CrearMascaraConsultas(Lib_ClsCons3::instancia().gRutaMascaraConsultas); }

}  // namespace rp::lookup
