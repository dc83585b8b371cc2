// A query result read row by row; rows of a one-table query can be added or changed.
#include "db/Recordset.h"

#include "db/Backend.h"
#include "db/Conexion.h"
#include "platform/Variante.h"

#include <QRegularExpression>

namespace rp::db {

namespace {

// Source recorded on every error this recordset throws.
const QString kFuente = QStringLiteral("ADODB.Recordset");

[[noreturn]] void fallo(int32_t numero, const char* texto) { throw ErrorSistema(numero, QString::fromLatin1(texto), kFuente); }

// The one table a query reads, without brackets, quotes, owner marker or owner.
QString tablaDe(const QString& sql) {
    // Only the first word after the first FROM is taken. For example, "FROM
    // [@Admin_dbo].[Clientes] WHERE" captures "[@Admin_dbo].[Clientes]", becomes
    // "@Admin_dbo.Clientes", then "dbo.Clientes", and returns "Clientes". With no FROM the result
    // is empty, and AddNew and setField refuse to update.
    static const QRegularExpression re(QStringLiteral("\\bFROM\\s+([^\\s,()]+)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) return {};
    QString t = m.captured(1);
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    t.remove(QStringLiteral("@Admin_"), Qt::CaseInsensitive);
    const qsizetype punto = t.lastIndexOf(QLatin1Char('.'));
    return punto >= 0 ? t.mid(punto + 1) : t;
}

}  // namespace

// Nueva follows AddNew; Cambio starts with the first field assignment on a row that was read.
enum class Edicion { Ninguna, Nueva, Cambio };

struct Recordset::Impl {
    Conexion* conexion = nullptr;
    std::unique_ptr<Cursor> cursor;
    QString source;
    bool abierto = false;
    bool bof = true, eof = true;
    // Rows moved past since Open or the last MoveFirst; 0 means the first row.
    long posicion = 0;
    QStringList nombres;
    std::vector<int> tipos;
    // Values of the current row as read; Update also uses them to find the row again.
    QVariantList fila;
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;
    Edicion edicion = Edicion::Ninguna;
    // The edit buffer Fields returns while an edit is pending; tocados marks which columns were
    // assigned, and only those are written.
    QVariantList pendientes;
    std::vector<bool> tocados;

    int indice(const QString& nombre) const {
        for (int i = 0; i < nombres.size(); ++i)
            if (nombres[i].compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    void exigirAbierto() const {
        if (!abierto) fallo(num::YaCerrada, "Operation is not allowed when the object is closed.");
    }
    void exigirFila() const {
        exigirAbierto();
        // A new row has no row read from the cursor, yet its fields can be read and set.
        if (edicion == Edicion::Nueva) return;
        if (bof || eof)
            fallo(3021, "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
    }
};

Recordset::Recordset() : d(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;

void Recordset::Open(const QString& source, Conexion& conexion, int cursorType, int lockType, int) {
    if (d->abierto) fallo(num::YaAbierta, "Operation is not allowed when the object is open.");
    if (!conexion.abierta())
        throw ErrorSistema(num::ConexionInvalida, QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."), kFuente);
    d->cursorType = cursorType;
    d->lockType = lockType;
    auto cursor = conexion.abrirCursor(source);
    // When abrirCursor returns no cursor, no error is raised here and the recordset stays closed.
    if (cursor) abrirSobre(std::move(cursor), conexion, source);
}

void Recordset::abrirSobre(std::unique_ptr<Cursor> cursor, Conexion& conexion, const QString& source) {
    d->conexion = &conexion;
    d->source = source;
    d->cursor = std::move(cursor);
    d->nombres.clear();
    d->tipos.clear();
    d->edicion = Edicion::Ninguna;
    d->posicion = 0;
    for (int i = 0; i < d->cursor->columnas(); ++i) d->nombres << d->cursor->nombre(i);
    leerFila();
    // Types of untyped expressions are known once a row was read.
    for (int i = 0; i < d->nombres.size(); ++i) d->tipos.push_back(d->cursor->tipo(i));
    // An empty result leaves BOF and EOF both true.
    d->bof = d->eof;
    d->abierto = true;
}

void Recordset::leerFila() {
    d->fila.clear();
    // A missing cursor counts as the end of the rows.
    d->eof = !d->cursor || !d->cursor->siguiente();
    if (!d->eof)
        for (int i = 0; i < d->cursor->columnas(); ++i) d->fila << d->cursor->valor(i);
}

int Recordset::State() const { return d->abierto ? 1 : 0; }

void Recordset::Close() {
    d->exigirAbierto();
    // CierraRecordset catches this error, cancels the edit and closes again.
    if (d->edicion != Edicion::Ninguna)
        fallo(num::EstadoNoPermitido, "Operation is not allowed in this context.");
    d->cursor.reset();
    d->abierto = false;
    d->bof = d->eof = true;
    d->fila.clear();
}

bool Recordset::BOF() const { return d->bof; }
bool Recordset::EOF_() const { return d->eof; }

void Recordset::MoveNext() {
    d->exigirFila();
    // A pending edit is written before moving on.
    if (d->edicion != Edicion::Ninguna) Update();
    leerFila();
    ++d->posicion;
}

void Recordset::MoveFirst() {
    d->exigirAbierto();
    if (d->edicion != Edicion::Ninguna) Update();
    // Nothing is done while the first row is still current and holds data.
    if (d->posicion == 0 && !d->fila.isEmpty()) return;
    // Forward-only streams start over by running the query again.
    auto cursor = d->conexion->abrirCursor(d->source);
    d->cursor = std::move(cursor);
    d->posicion = 0;
    leerFila();
    d->bof = d->eof;
}

int Recordset::fieldCount() const { return int(d->nombres.size()); }
QString Recordset::fieldName(int i) const { return d->nombres.value(i); }
// An index out of range gives type 0 rather than an error.
int Recordset::fieldType(int i) const { return i >= 0 && size_t(i) < d->tipos.size() ? d->tipos[size_t(i)] : 0; }
bool Recordset::hasField(const QString& nombre) const { return d->indice(nombre) >= 0; }

QVariant Recordset::Fields(const QString& nombre) const {
    const int i = d->indice(nombre);
    if (i < 0) {
        // An unknown name on a closed recordset reports the closed object instead of the missing
        // field.
        d->exigirAbierto();
        throw ErrorSistema(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)").arg(nombre), kFuente);
    }
    return Fields(i);
}

QVariant Recordset::Fields(int i) const {
    d->exigirFila();
    if (i < 0 || i >= fieldCount())
        fallo(3265, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    if (d->edicion != Edicion::Ninguna) return d->pendientes.value(i);
    return d->fila.value(i);
}

QString Recordset::tabla() const { return tablaDe(d->source); }

void Recordset::AddNew() {
    d->exigirAbierto();
    if (d->lockType == adLockReadOnly || tabla().isEmpty())
        fallo(3251, "Current Recordset does not support updating. This may be a limitation of the provider, or of the selected locktype.");
    // An edit already pending is written before the new row starts, with every value null and no
    // column assigned.
    if (d->edicion != Edicion::Ninguna) Update();
    d->edicion = Edicion::Nueva;
    d->pendientes = QVariantList(fieldCount(), nulo());
    d->tocados.assign(size_t(fieldCount()), false);
}

void Recordset::setField(const QString& nombre, const QVariant& valor) {
    const int i = d->indice(nombre);
    if (i < 0) {
        d->exigirAbierto();
        throw ErrorSistema(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal. (%1)").arg(nombre), kFuente);
    }
    if (d->edicion == Edicion::Ninguna) {
        d->exigirFila();
        if (d->lockType == adLockReadOnly || tabla().isEmpty())
            fallo(3251, "Current Recordset does not support updating. This may be a limitation of the provider, or of the selected locktype.");
        d->edicion = Edicion::Cambio;
        // The buffer starts as a copy of the current row, so columns not assigned keep their read
        // values.
        d->pendientes = d->fila;
        d->tocados.assign(size_t(fieldCount()), false);
    }
    d->pendientes[i] = valor;
    d->tocados[size_t(i)] = true;
}

void Recordset::Update() {
    d->exigirAbierto();
    if (d->edicion == Edicion::Ninguna) return;
    QStringList columnas, marcas;
    QVariantList valores;
    for (int i = 0; i < fieldCount(); ++i)
        if (d->tocados[size_t(i)]) {
            columnas << d->nombres[i];
            valores << d->pendientes[i];
        }
    // With no column assigned, no statement runs.
    if (!columnas.isEmpty()) {
        long filas = 0;
        if (d->edicion == Edicion::Nueva) {
            for (qsizetype i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
            d->conexion->abrirCursor(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(tabla(), columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                                     valores, &filas);
        } else {
            // The row is found by the values it was read with.
            QStringList asignaciones, condiciones;
            for (const QString& c : columnas) asignaciones << c + QStringLiteral(" = ?");
            for (int i = 0; i < fieldCount(); ++i) {
                // Placeholders run in order: SET values first, then WHERE values. For example,
                // with read row id=5, nombre=NULL and nombre set to 'A', the text is "UPDATE t SET
                // nombre = ? WHERE id = ? AND nombre IS NULL" with values 'A', 5.
                if (esNulo(d->fila[i]) || !d->fila[i].isValid()) {
                    condiciones << d->nombres[i] + QStringLiteral(" IS NULL");
                } else {
                    condiciones << d->nombres[i] + QStringLiteral(" = ?");
                    valores << d->fila[i];
                }
            }
            d->conexion->abrirCursor(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                         .arg(tabla(), asignaciones.join(QLatin1Char(',')), condiciones.join(QStringLiteral(" AND "))),
                                     valores, &filas);
            // No matching row means the row changed or vanished since it was read.
            if (filas == 0) fallo(-2147217864, "Row cannot be located for updating. Some values may have been changed since it was last read.");
        }
    }
    // The buffer becomes the current row; after AddNew this also gives the recordset a current
    // row.
    d->fila = d->pendientes;
    if (d->edicion == Edicion::Nueva) d->bof = d->eof = false;
    d->edicion = Edicion::Ninguna;
}

void Recordset::CancelUpdate() {
    // Works even on a closed recordset; tocados is left as it was, and the next edit resets it.
    d->edicion = Edicion::Ninguna;
    d->pendientes.clear();
}

bool Recordset::editando() const { return d->edicion != Edicion::Ninguna; }
int Recordset::CursorType() const { return d->cursorType; }
int Recordset::LockType() const { return d->lockType; }

}  // namespace rp::db
