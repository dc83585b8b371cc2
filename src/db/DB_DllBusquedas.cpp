// The session's table look-ups, schema checks, SQL value formatting and object-name helpers.
#include "db/DB_Dll.h"

#include "db/Reintento.h"
#include "platform/Operador.h"
#include "platform/Utiles.h"
#include "platform/Variante.h"

#include <QRegularExpression>

namespace rp::db {

namespace {

// Outside values enter the statement as literals with their quote doubled.
QString lit(const QString& v) { return QString(v).replace(QLatin1Char('\''), QStringLiteral("''")); }

// Six fixed decimals, then trailing zeros and the point are cut while a point remains. 2.5 gives
// "2.500000", then "2.5"; 100 gives "100", because the point check protects integer zeros;
// -0.0000001 becomes "-0.000000", then "-0", returned as "0".
QString numeroComoTexto(double v) {
    QString t = QString::number(v, 'f', 6);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// The text is first reduced to its leading number, so "7abc" enters the statement as 7 and a text
// with no number as 0.
QString numerico(const QString& v) { return numeroComoTexto(DB_Dll::valorNumerico(v)).trimmed(); }

// The look-ups' own box: the description with Abort, Retry and Ignore.
int cajaBusqueda(const ErrorSistema& e) {
    return operador().mensaje(e.descripcion(), vbAbortRetryIgnore + vbCritical, QStringLiteral("Aviso al Operador"));
}

// Invalid, null or blank conditions all count as absent.
bool condicionDada(const QVariant& c) { return c.isValid() && !c.isNull() && !c.toString().trimmed().isEmpty(); }

}  // namespace

double DB_Dll::valorNumerico(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return 0;
    switch (valor.typeId()) {
        // True counts as -1 and false as 0; invalid or null values are 0. Types not listed here go
        // through their text.
        case QMetaType::Bool: return valor.toBool() ? -1 : 0;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Double:
        case QMetaType::Float: return valor.toDouble();
        default: break;
    }
    // The leading number of the text, blanks ignored, "." as decimal separator.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    // Spaces are removed before matching, so "1 234" reads 1234. A comma ends the match, so "3,5"
    // reads 3. ".5" and "1e3" (1000) are accepted; "abc" gives 0.
    QString t = valor.toString();
    t.remove(QLatin1Char(' '));
    const auto m = re.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0;
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, Recordset* Lrcs,
                           const QVariant& Tipodato, const QString& Condicion, bool SoloLectura) {
    // Only a value the statement encloses in quotes has its quote doubled; dates and other
    // types come as the caller wrote them, with their own quoting.
    const QString& V = ValorBuscado;
    QString q;
    // A condition becomes the whole filter, and the value, field and type code are then left out.
    // " WHERE " is added unless the condition already contains it surrounded by spaces.
    if (Condicion.isEmpty()) {
        // Code 8 compares the trimmed column with the trimmed, quote-doubled value inside quotes.
        // Code 7 inserts the value trimmed, and other codes insert it as written. Codes 3, 4 and 5
        // insert its numeric form, so "12.50" becomes 12.5.
        switch (Tipodato.toInt()) {
            case 8:
                q = QStringLiteral("SELECT TOP 1  * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo +
                    QStringLiteral(")) ='") + lit(V).trimmed() + QStringLiteral("'");
                break;
            case 7:
                q = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ") + Campo +
                    QStringLiteral(" = ") + V.trimmed() + QStringLiteral(" ");
                break;
            case 3:
            case 4:
            case 5:
                q = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ") + Campo +
                    QStringLiteral(" = ") + numerico(ValorBuscado);
                break;
            default:
                q = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ") + Campo +
                    QStringLiteral(" = ") + V;
        }
    } else {
        q = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) ") +
            (Condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) +
            Condicion;
    }
    bool resultado = false;
    Recordset propio;
    ejecutarPasos(
        {
            [&] { q = SS_TSinonimos(q); },
            [&] {
                // Without a caller recordset a local one is opened read-only on the ORACLE_Dicc
                // rewrite, tested and closed. The answer is whether it is not at BOF.
                if (!Lrcs) {
                    propio.Open(ORACLE_Dicc(q), gCnn(), adOpenForwardOnly, adLockReadOnly, adCmdUnspecified);
                    resultado = !propio.BOF();
                    propio.Close();
                    return;
                }
                // A caller recordset is reopened on the synonym-rewritten text and left open on
                // the found row. Unless SoloLectura is set, it keeps the cursor and lock types it
                // already had.
                if (Lrcs->State() != 0) Lrcs->Close();
                Lrcs->Open(q, gCnn(), SoloLectura ? adOpenForwardOnly : Lrcs->CursorType(),
                           SoloLectura ? adLockReadOnly : Lrcs->LockType(), adCmdUnspecified);
                resultado = !Lrcs->BOF();
            },
        },
        cajaBusqueda);
    return resultado;
}

// The same look-up without TOP 1 or either rewrite, always on the main session's connection; code
// 8 does not trim.
bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, Recordset* Lrcs,
                             const QVariant& Tipodato, const QString& Condicion, bool SoloLectura) {
    const QString& V = ValorBuscado;
    QString q;
    if (Condicion.isEmpty()) {
        q = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)   WHERE ") + Campo;
        switch (Tipodato.toInt()) {
            case 8: q += QStringLiteral(" ='") + lit(V) + QStringLiteral("'"); break;
            case 7: q += QStringLiteral(" = ") + V.trimmed() + QStringLiteral(" "); break;
            case 3:
            case 4:
            case 5: q += QStringLiteral(" = ") + numerico(ValorBuscado); break;
            default: q += QStringLiteral(" = ") + V;
        }
    } else {
        q = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ") +
            (Condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) +
            Condicion;
    }
    bool resultado = false;
    Recordset propio;
    Conexion& cnn = principal().gCnn();
    ejecutarPasos({[&] {
                      Recordset& rs = Lrcs ? *Lrcs : propio;
                      if (rs.State() != 0) rs.Close();
                      // The local recordset is always read-only; a caller's recordset keeps its
                      // own types unless SoloLectura is set.
                      const bool lectura = SoloLectura || !Lrcs;
                      rs.Open(q, cnn, lectura ? adOpenForwardOnly : rs.CursorType(), lectura ? adLockReadOnly : rs.LockType(),
                              adCmdUnspecified);
                      resultado = !rs.BOF();
                      if (!Lrcs) rs.Close();
                  }},
                  cajaBusqueda);
    return resultado;
}

QVariant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                            const QString& Campo, const QVariant& Tipodato, const QString& Condicion, bool UsaTrim,
                            bool IgnoraError) {
    const QString& V = ValorBuscado;
    // Unlike the look-ups above, a Condicion is joined with AND to the field test instead of
    // replacing it.
    QString q = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla;
    switch (Tipodato.toInt()) {
        case 8:
            // With UsaTrim, code 8 trims both the column and the quoted value; without it, the
            // value is only quote-doubled.
            q += UsaTrim ? QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) ='") + lit(V).trimmed() +
                               QStringLiteral("' ")
                         : QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" ='") + lit(V) + QStringLiteral("' ");
            break;
        // Code 7 encloses the trimmed value in "#" signs.
        case 7: q += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = #") + V.trimmed() + QStringLiteral("# "); break;
        case 3:
        case 4:
        case 5: q += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + numerico(ValorBuscado); break;
        default: q += QStringLiteral(" with(nolock)  WHERE ") + Campo + QStringLiteral(" = ") + V;
    }
    if (!Condicion.trimmed().isEmpty()) q += QStringLiteral(" AND ") + Condicion;

    // Starts as an empty string, not null; only the gOpenFlag test below turns it into an invalid
    // QVariant.
    QVariant resultado = QString();
    Recordset rs;
    bool salir = false;
    ejecutarPasos(
        {
            [&] { AbrirRecordset(q, rs, &gCnn(), adOpenForwardOnly, adLockReadOnly, adCmdUnspecified, true); },
            [&] {
                // A session marked closed after the open yields an invalid QVariant and skips the
                // read, but the recordset is still closed.
                if (!gOpenFlag) {
                    resultado = QVariant();
                    salir = true;
                }
            },
            [&] {
                // A recordset that did not open or found nothing leaves the empty string.
                if (salir || rs.State() == 0 || rs.BOF()) return;
                resultado = Utiles::instancia().ATexto(rs.Fields(CampoDevuelto));
            },
            [&] { CierraRecordset(rs); },
        },
        [&](const ErrorSistema& e) -> int {
            // With IgnoraError a failure yields an empty string and gives up without showing a
            // box.
            if (IgnoraError) {
                resultado = QString();
                return vbAbort;
            }
            return cajaBusqueda(e);
        });
    return resultado;
}

QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo, QVariant* Condicion) {
    QVariant local;
    // When Condicion is given it is changed in place if the article rule adds its clause, so the
    // caller sees the extended condition.
    QVariant& cond = Condicion ? *Condicion : local;
    static const QString kSinCeros = QStringLiteral("substring(ltrim(idarticulo),1,1)<>'0'");
    for (;;) {
        QString q = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        if (condicionDada(cond)) q += QStringLiteral(" WHERE ") + cond.toString().trimmed();
        Recordset rs;
        rs.Open(q, gCnn(), adOpenForwardOnly, adLockReadOnly, adCmdUnspecified);
        // No row gives an invalid QVariant.
        if (rs.EOF_()) return {};
        const QVariant mayor = rs.Fields(QStringLiteral("MAYOR"));
        const QString texto = Utiles::instancia().ATexto(mayor);
        // Article codes beginning with "0" do not count; the condition is added once.
        if (QueTabla.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0 && texto.trimmed().startsWith(QLatin1Char('0')) &&
            !cond.toString().contains(kSinCeros, Qt::CaseInsensitive)) {
            // Example: condition "x=1" becomes "x=1 and " plus the clause; no condition becomes a
            // space and the clause. On the next pass the kSinCeros test fails, so at most two
            // queries run.
            cond = condicionDada(cond) ? QVariant(cond.toString() + QStringLiteral(" and ") + kSinCeros)
                                       : QVariant(QStringLiteral(" ") + kSinCeros);
            continue;
        }
        // Code 7 returns the maximum as text; any other type returns its numeric value, with a
        // null maximum giving 0.
        if (Tipo.isValid() && Tipo.toInt() == 7) return texto;
        return valorNumerico(mayor);
    }
}

QVariant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo, const QVariant& Condicion) {
    // Returns the minimum as a number, and a null minimum gives 0; no row gives an invalid
    // QVariant.
    QString q = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla + QStringLiteral("  with(nolock) ");
    if (condicionDada(Condicion)) q += QStringLiteral(" WHERE ") + Condicion.toString().trimmed();
    Recordset rs;
    rs.Open(q, gCnn(), adOpenForwardOnly, adLockReadOnly, adCmdUnspecified);
    if (rs.EOF_()) return {};
    return valorNumerico(rs.Fields(QStringLiteral("MENOR")));
}

QVariant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                                   const QString& Condicion) {
    QString q = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    // The condition is appended untrimmed after WHERE unless it is blank; the result is always
    // numeric, and a null maximum gives 0.
    if (!Condicion.trimmed().isEmpty()) q += QStringLiteral(" WHERE ") + Condicion;
    Recordset rs;
    rs.Open(q, gCnn(), adOpenForwardOnly, adLockReadOnly, adCmdUnspecified);
    if (rs.EOF_()) return {};
    return valorNumerico(rs.Fields(QStringLiteral("MAYOR")));
}

bool DB_Dll::adodate(const QVariant& Qtype) {
    // Codes counted as dates; ADOComilla quotes these and the text codes.
    switch (Qtype.toInt()) {
        case 7: case 133: case 137: case 134: case 135: case 64: return true;
        default: return false;
    }
}

bool DB_Dll::ADOText(const QVariant& Qtype) {
    switch (Qtype.toInt()) {
        case 8: case 201: case 203: case 200: case 202: case 130: case 129: return true;
        default: return false;
    }
}

bool DB_Dll::ADONumeric(const QVariant& Qtype) {
    switch (Qtype.toInt()) {
        case 20: case 14: case 5: case 3: case 131: case 4: case 2: case 16: case 21: case 19: case 18: case 17: return true;
        default: return false;
    }
}

bool DB_Dll::ADOCurrency(const QVariant& Qtype) { return Qtype.toInt() == 6; }
bool DB_Dll::ADOBoolean(const QVariant& Qtype) { return Qtype.toInt() == 11; }

QString DB_Dll::ADOComilla(const QVariant& Qtype) {
    // Returns a single quote for date and text codes, and an empty string for every other code.
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

QVariant DB_Dll::SQLValue(QVariant Valor, const QString& Tipo) const {
    // A null is NULL for every kind, amounts included (never a made-up 0).
    if (esNulo(Valor)) return QStringLiteral("NULL");
    const Utiles& u = Utiles::instancia();
    // "@" reads the value's text as an amount through TextoAMoneda, writes it with numeroComoTexto
    // and turns any comma into a point. "'" quotes the text with inner quotes doubled, so O'Hara
    // gives 'O''Hara'. Any other Tipo returns the value unchanged.
    if (Tipo == QLatin1String("@"))
        return u.ReemplazarTexto(numeroComoTexto(u.TextoAMoneda(u.ATexto(Valor))), QStringLiteral(","), QStringLiteral("."));
    if (Tipo == QLatin1String("'")) return QStringLiteral("'") + lit(u.ATexto(Valor)) + QStringLiteral("'");
    return Valor;
}

void DB_Dll::AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                      const QVariant& ValorDefault) {
    QString q;
    ejecutarPasos(
        {
            [&] {
                // Example: table T, field F, type int, nulls allowed and default 0 give "ALTER
                // TABLE dbo.T ADD F int Null  CONSTRAINT DF_T_F DEFAULT (0)".
                q = QStringLiteral("ALTER TABLE dbo.") + Tabla + QStringLiteral(" ADD ") + Campo + QStringLiteral(" ") + Tipo +
                    (PermiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null "));
                // The default enters as its text without quotes, so a text default must carry its
                // own quotes.
                if (ValorDefault.isValid())
                    q += QStringLiteral(" CONSTRAINT DF_") + Tabla.trimmed() + QStringLiteral("_") + Campo.trimmed() +
                         QStringLiteral(" DEFAULT (") + Utiles::instancia().ATexto(ValorDefault) + QStringLiteral(")");
            },
            [&] { EjecutaConsultaSQL(q); },
        },
        [&](const ErrorSistema& e) -> int { return TratamientoErrores(e, {}, QStringLiteral("errAddField")); });
}

bool DB_Dll::ExisteTablaDB(const QString& Tabla) {
    bool resultado = false;
    ejecutarPasos({[&] {
                      // Names are compared trimmed and case-insensitively against every name the
                      // connection lists; a listing failure goes to the error box and leaves
                      // false.
                      for (const QString& t : gCnn().tablas())
                          if (t.trimmed().compare(Tabla.trimmed(), Qt::CaseInsensitive) == 0) resultado = true;
                  }},
                  [&](const ErrorSistema& e) -> int { return TratamientoErrores(e, {}, QStringLiteral("VerificaCampos")); });
    return resultado;
}

bool DB_Dll::ExisteCampoDB(const QString& Tabla, const QString& Campo) {
    // With an Oracle provider in the main session the column is taken as present without asking.
    if (principal().gProveedor.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive)) return true;
    bool resultado = false;
    ejecutarPasos({[&] {
                      for (const QString& c : gCnn().columnas(Tabla.trimmed()))
                          if (c.trimmed().compare(Campo.trimmed(), Qt::CaseInsensitive) == 0) resultado = true;
                  }},
                  [&](const ErrorSistema& e) -> int { return TratamientoErrores(e, {}, QStringLiteral("VerificaCampos")); });
    return resultado;
}

bool DB_Dll::VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo, bool PermiteNulos,
                        const QVariant& ValorDefault) {
    // Adds the field only when the table exists, the field does not and Agregar is set; the result
    // is true in every case.
    if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar) AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
    return true;
}

QString DB_Dll::stSTF(QString rsName, int16_t rnPart) {
    // With two or more points the first part is dropped first, so "db.dbo.T" becomes "dbo.T". Part
    // 0 is then what precedes the first point and any other part what follows it: "dbo" or "T".
    if (rsName.count(QLatin1Char('.')) >= 2) StripOwner(rsName);
    const qsizetype punto = rsName.indexOf(QLatin1Char('.'));
    // Without a "." both parts are the whole name.
    if (punto < 0) return rsName;
    return rnPart != 0 ? rsName.mid(punto + 1) : rsName.left(punto);
}

QString DB_Dll::AddBrackets(const QString& rObjName) {
    // "my table" becomes "[my table]"; names without spaces, or already starting with "[", are
    // unchanged.
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QStringLiteral("[") + rObjName + QStringLiteral("]");
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) {
    const qsizetype p = rsTblName.indexOf(QLatin1String("->"));
    if (p < 0) return rsTblName;
    // Keeps the text up to the character before the one preceding "->": "a ->b" gives "a".
    return rsTblName.left(std::max<qsizetype>(0, p - 1));
}

QString DB_Dll::StripBrackets(const QString& rsObjName) {
    // When the name starts with "[" its first and last characters are dropped: "[T]" gives "T",
    // and "[" alone gives an empty string.
    if (rsObjName.startsWith(QLatin1Char('['))) return rsObjName.mid(1, std::max<qsizetype>(0, rsObjName.size() - 2));
    return rsObjName;
}

QString DB_Dll::StripOwner(QString& rsTblName) {
    const qsizetype p = rsTblName.indexOf(QLatin1Char('.'));
    // The caller's string changes too: everything up to and including the first point goes, so
    // "dbo.T" becomes "T".
    if (p >= 0) rsTblName = rsTblName.mid(p + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName) {
    // The folder part before the last slash of either kind, without that slash: "a\b\f.db" gives
    // "a\b", and a bare name gives an empty string.
    const qsizetype p = std::max(rsFileName.lastIndexOf(QLatin1Char('\\')), rsFileName.lastIndexOf(QLatin1Char('/')));
    return p < 0 ? QString() : rsFileName.left(p);
}

}  // namespace rp::db
