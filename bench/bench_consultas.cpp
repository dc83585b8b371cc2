// Figures of the lookup statements run alone (no window) on a demo database: the first load of the
// article lookup, searches as type-ahead and F5 issue them, the family tree's statement. Nothing is asserted.
//   bench_consultas DEMO.db [REPETICIONES]      (SQLite file made by rporvessa-demo)
//   bench_consultas --postgres DBNAME [REPETICIONES]   (server from RP_TEST_PG_HOST, _PORT, _USER, _PASSWORD)
#include "ConsultaSola.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/MascaraConsultas.h"
#include "lookup/SentenciaConsulta.h"
#include "platform/ArchivoIni.h"
#include "platform/Operador.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Runs the measure and prints one line with the label padded to 52 columns. On failure it prints
// the statement text instead of a time, so the failing SQL is visible. `repeticiones` here only
// labels the median.
void imprimir(const char* nombre, const QString& sql, int repeticiones) {
    const auto m = bench::medirConsultaSola(sql, repeticiones);
    if (m.error)
        std::printf("%-52s failed: %s\n", nombre, qPrintable(sql));
    else
        std::printf("%-52s %8.1f ms  (%ld rows, median of %d)\n", nombre, m.medianaMs, m.filas, repeticiones);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // True only when "--postgres" is followed by a database name. The next test catches both a
    // missing argument and "--postgres" given alone, and exits with 2 as a usage error.
    const bool postgres = argc > 2 && qstrcmp(argv[1], "--postgres") == 0;
    if (argc < 2 || (qstrcmp(argv[1], "--postgres") == 0 && !postgres)) {
        std::fprintf(stderr, "use: bench_consultas DEMO.db [REPETICIONES] | --postgres DBNAME [REPETICIONES]\n");
        return 2;
    }
    // `base` is the index of the database argument, and the optional repetition count follows it.
    // For example, "--postgres shop 5" gives base 2 and reads argv[3] = "5". A non-numeric count
    // gives atoi 0, which max raises to 1.
    const int base = postgres ? 2 : 1;
    const int repeticiones = argc > base + 1 ? std::max(1, std::atoi(argv[base + 1])) : 7;
    rp::instalarOperador(std::make_unique<rp::OperadorLote>());
    // The temporary folder lives until main returns. It holds the settings file in PostgreSQL mode
    // and, in both modes, the query-mask file.
    QTemporaryDir dir;
    auto& s = rp::db::DB_Dll::principal();
    if (postgres) {
        // The server is named through the settings file of a program folder of our own.
        qputenv("RPORVESSA_HOME", dir.path().toLocal8Bit());
        // The server entry carries only the driver, host and port. The database name and
        // credentials go into the session fields set just below.
        rp::ArchivoIni::instancia().EscribirIni(
            QStringLiteral("RO000vo.INI"), QStringLiteral("Servidores"), QStringLiteral("PGBENCH"),
            QStringLiteral("odbc:DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2")
                .arg(qEnvironmentVariable("RP_TEST_PG_HOST"), qEnvironmentVariable("RP_TEST_PG_PORT")));
        s.gServidor = QStringLiteral("PGBENCH");
        s.gDBName = QString::fromLocal8Bit(argv[2]);
        s.gUsuario = qEnvironmentVariable("RP_TEST_PG_USER");
        s.gUserPassWord = qEnvironmentVariable("RP_TEST_PG_PASSWORD");
    } else {
        s.gServidor = QStringLiteral("SQLITE");
        // An absolute path, so the database opened does not depend on the working directory.
        s.gDBName = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
        s.gUsuario = QStringLiteral("DEMO");
        s.gUserPassWord = QStringLiteral("demo");
    }
    s.OpenServerADODB(false, 3, {}, false, false);
    // A failed connection ends the run with exit code 1 and prints nothing.
    if (!s.gOpenFlag) return 1;
    std::printf("%s\n", postgres ? "PostgreSQL" : "SQLite");

    auto& r = rp::lookup::Lib_ClsCons3::instancia();
    // The masks are switched on and their file is created in the temporary folder before Fuentes()
    // is called, so the sources come from that setup.
    r.gUsarMascarasConsultas = true;
    r.gRutaMascaraConsultas = dir.filePath(QStringLiteral("consultas.kdt"));
    rp::lookup::CrearMascaraConsultas(r.gRutaMascaraConsultas);
    const auto fuentes = r.Fuentes();
    // Builds the statement a lookup would issue for a table and an optional WHERE text, using the
    // same sources each time. Only the statement text is kept.
    const auto armar = [&](const QString& tabla, const QString& where = {}) {
        return rp::lookup::ArmarSentenciaConsulta(tabla, {}, where, {}, fuentes).sentencia;
    };

    const QString articulos = armar(QStringLiteral("V_MA_ARTICULOS"));
    // The article count is read once, outside any timing. It prints "?" when the recordset did not
    // open.
    const QString cantidad = [&] {
        rp::db::Recordset rs;
        QString q = QStringLiteral("SELECT COUNT(*) FROM VT_MA_ARTICULOS");
        s.AbrirRecordset(q, rs);
        return rs.State() ? rs.Fields(0).toString() : QStringLiteral("?");
    }();
    std::printf("articles in the table: %s\n", qPrintable(cantidad));
    imprimir("article lookup, first load (TOP 1000)", articulos, repeticiones);
    imprimir("article lookup, search at the start (LIKE 'Yerba%')",
             armar(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("SUSPENDIDO = 0 AND DESCRIPCION LIKE 'Yerba%'")),
             repeticiones);
    imprimir("article lookup, search anywhere (LIKE '%Yerba%')",
             armar(QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("SUSPENDIDO = 0 AND DESCRIPCION LIKE '%Yerba%'")),
             repeticiones);
    // The half-open range from 'Yerba' to 'Yerbb' (last letter stepped up) is the prefix search
    // written as plain comparisons. It is measured next to the two LIKE forms.
    imprimir("article lookup, the same prefix as a range",
             armar(QStringLiteral("V_MA_ARTICULOS"),
                   QStringLiteral("SUSPENDIDO = 0 AND DESCRIPCION >= 'Yerba' AND DESCRIPCION < 'Yerbb'")),
             repeticiones);
    imprimir("rubro lookup (table probed)", armar(QStringLiteral("V_TA_RUBROS")), repeticiones);
    // This statement is given as written, not built through armar.
    imprimir("family tree statement",
             QStringLiteral("SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA"), repeticiones);
    return 0;
}
