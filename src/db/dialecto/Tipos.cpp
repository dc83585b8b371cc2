// Type names for CAST and new columns.
#include "db/dialecto/Tipos.h"

#include "db/ColacionSqlite.h"

#include <QRegularExpression>

namespace rp::db::dialecto {

namespace {

struct Partes {
    QString nombre;  // lower case, no blanks
    QString args;    // "(50)", "(18,2)", "(max)" or empty
};

// simplified collapses the blanks, so " NVARCHAR ( 50 ) " gives nombre "nvarchar" and args "(50)".
Partes partir(const QString& tipo) {
    const QString t = tipo.simplified();
    const qsizetype p = t.indexOf(u'(');
    Partes r{(p < 0 ? t : t.left(p)).trimmed().toLower(), p < 0 ? QString() : t.mid(p).remove(u' ')};
    return r;
}

// Exact comparison; callers pass the already lower-cased name.
bool en(const QString& nombre, std::initializer_list<const char*> lista) {
    for (const char* s : lista)
        if (nombre == QLatin1String(s)) return true;
    return false;
}

}  // namespace

Familia familia(const QString& tipo) {
    const QString n = partir(tipo).nombre;
    // Only the name decides the family; arguments are ignored, and names not listed, such as
    // uniqueidentifier, are Otra.
    if (en(n, {"char", "nchar", "varchar", "nvarchar", "text", "ntext", "sysname"})) return Familia::Texto;
    if (en(n, {"int", "integer", "smallint", "tinyint", "bigint", "bit"})) return Familia::Entero;
    if (en(n, {"float", "real", "money", "smallmoney", "decimal", "numeric"})) return Familia::Decimal;
    if (en(n, {"datetime", "smalldatetime", "datetime2", "date", "time"})) return Familia::Fecha;
    return Familia::Otra;
}

QString tipoCast(const QString& tipo, Motor motor) {
    const Partes p = partir(tipo);
    if (motor == Motor::Sqlite) {
        // Every Familia value returns inside this switch, so what follows applies only to the
        // other engines.
        switch (familia(tipo)) {
            case Familia::Texto: return QStringLiteral("TEXT");
            case Familia::Entero: return QStringLiteral("INTEGER");
            // float and real become REAL; decimal, numeric, money and smallmoney become NUMERIC.
            case Familia::Decimal: return p.nombre == u"float" || p.nombre == u"real" ? QStringLiteral("REAL") : QStringLiteral("NUMERIC");
            case Familia::Fecha: return {};
            case Familia::Otra: return tipo.trimmed();
        }
    }
    // The comparison ignores case, so both (MAX) and (max) mean no length limit.
    const bool sinLimite = p.args.compare(QStringLiteral("(max)"), Qt::CaseInsensitive) == 0;
    if (en(p.nombre, {"varchar", "nvarchar", "sysname"}))
        return sinLimite ? QStringLiteral("TEXT") : QStringLiteral("VARCHAR") + p.args;
    if (en(p.nombre, {"char", "nchar"})) return QStringLiteral("CHAR") + p.args;
    if (en(p.nombre, {"text", "ntext"})) return QStringLiteral("TEXT");
    if (en(p.nombre, {"tinyint", "bit"})) return QStringLiteral("SMALLINT");
    if (p.nombre == u"int") return QStringLiteral("INTEGER");
    if (p.nombre == u"float") return QStringLiteral("DOUBLE PRECISION");
    if (en(p.nombre, {"money", "smallmoney"})) return QStringLiteral("NUMERIC(19,4)");
    if (en(p.nombre, {"datetime", "smalldatetime", "datetime2"})) return QStringLiteral("TIMESTAMP");
    if (p.nombre == u"uniqueidentifier") return QStringLiteral("UUID");
    if (en(p.nombre, {"image", "varbinary", "binary"})) return QStringLiteral("BYTEA");
    // Names not listed, such as bigint, smallint, decimal, date or time, keep the declared
    // spelling, only trimmed.
    return tipo.trimmed();
}

QString tipoColumna(const QString& tipo, Motor motor) {
    if (motor == Motor::PostgreSql) return tipoCast(tipo, motor);
    // Any engine other than PostgreSQL keeps the declared type, and text-family columns get the
    // kColacionSqlite collation appended.
    if (familia(tipo) == Familia::Texto) return tipo.trimmed() + QStringLiteral(" COLLATE ") + QLatin1String(kColacionSqlite);
    return tipo.trimmed();
}

}  // namespace rp::db::dialecto
