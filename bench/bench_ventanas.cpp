// Figures of the lookup windows on SQLite, each next to its query run alone (medians; nothing asserted):
// the list window loaded with its first 1,000 rows of a 1,000,000-article table, a type-ahead re-query
// (F5) on that table, and the family tree of 20,000 families (and the same codes by the general builder).
//   bench_ventanas CARPETA [VECES]     (the article table is built once into CARPETA and kept)
#include "ConsultaSola.h"
#include "db/DB_Dll.h"
#include "lookup/ventana/Lib_FrmCons3.h"
#include "lookup/ventana/Lib_FrmCons3Tree.h"
#include "platform/Operador.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The file name built in main hard-codes 1000000. An existing file is reused as it is, so changing
// this count also needs a new file name.
constexpr int kArticulos = 1000000;

// Takes the vector by value and sorts it. For an even count it picks the upper middle: four values
// give index 2. Callers always pass at least one value, since veces is at least 1.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each call of `paso` is timed in milliseconds. The time includes building and destroying whatever
// the lambda creates locally.
double medir(int veces, const std::function<void()>& paso) {
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer r;
        r.start();
        paso();
        t.push_back(r.nsecsElapsed() / 1e6);
    }
    return mediana(t);
}

// Runs a statement on the main session's connection; any result is ignored.
void ejecutar(const QString& sql) { rp::db::DB_Dll::principal().gCnn().Execute(sql); }

bool abrir(const QString& archivo) {
    // When the file is missing, an empty file is created before the session opens it as the SQLITE
    // server.
    if (!QFile::exists(archivo)) QFile(archivo).open(QIODevice::WriteOnly);
    auto& s = rp::db::DB_Dll::principal();
    s.gServidor = QStringLiteral("SQLITE");
    s.gDBName = archivo;
    s.gUsuario = QStringLiteral("DEMO");
    s.gUserPassWord = QStringLiteral("demo");
    s.OpenServerADODB(false, 3, {}, false, false);
    s.gEsAdmin = true;
    // The result is whether the session opened; gEsAdmin is set either way.
    return s.gOpenFlag;
}

// Articles with descriptions spread over the alphabet, one in twenty suspended; codes as families
// in three levels (20 x 20 x 49).
void crearTablas() {
    std::fprintf(stderr, "building the 1,000,000-article table once (kept for later runs)...\n");
    ejecutar(QStringLiteral(
        "CREATE TABLE VT_MA_ARTICULOS (IDARTICULO VARCHAR(25) COLLATE SQLSERVER PRIMARY KEY, DESCRIPCION "
        "VARCHAR(50) COLLATE SQLSERVER, SUSPENDIDO INTEGER, PUNTOPEDIDO NUMERIC(12,2), Stock NUMERIC(12,2))"));
    // The key is the number right-aligned to 25 characters, so text order matches numeric order.
    // The first two letters vary with x: for x = 1, 7919 % 26 = 15 gives 'P' and (1 / 7) % 26 = 0
    // gives 'A', so the description is "PA ARTICULO 1". Every x divisible by 20 is suspended.
    ejecutar(QStringLiteral(
        "INSERT INTO VT_MA_ARTICULOS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
        "SELECT printf('%25d', x), char(65 + (x * 7919) % 26) || char(65 + (x / 7) % 26) || ' ARTICULO ' || x, "
        "CASE WHEN x % 20 = 0 THEN 1 ELSE 0 END, x % 50, x % 70 FROM c")
                 .arg(kArticulos));
    // The index on DESCRIPCION serves both the ORDER BY DESCRIPCION and the prefix searches.
    ejecutar(QStringLiteral("CREATE INDEX IX_VT_ARTICULOS_DESCRIPCION ON VT_MA_ARTICULOS (DESCRIPCION)"));
    // The same codes go into both tables, so the tree window and the general builder read
    // identical data.
    for (const char* tabla : {"V_TA_FAMILIAS", "TA_CATEGORIAS"}) {
        ejecutar(QStringLiteral("CREATE TABLE %1 (IDFAMILIA VARCHAR(15) COLLATE SQLSERVER PRIMARY KEY, "
                                "DESCRIPCION VARCHAR(50) COLLATE SQLSERVER)")
                     .arg(QLatin1String(tabla)));
        // Codes have 2, 4 or 6 digits per level: 20 families, 20 × 20 = 400 subfamilies and 20 ×
        // 20 × 49 = 19600 groups, 20020 rows in all.
        ejecutar(QStringLiteral(
            "INSERT INTO %1 WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 49) "
            "SELECT printf('%02d', a.x), 'FAMILIA ' || a.x FROM n a WHERE a.x <= 20 "
            "UNION ALL SELECT printf('%02d%02d', a.x, b.x), 'SUBFAMILIA ' || a.x || '.' || b.x FROM n a, n b "
            "WHERE a.x <= 20 AND b.x <= 20 "
            "UNION ALL SELECT printf('%02d%02d%02d', a.x, b.x, c.x), 'GRUPO ' || a.x || '.' || b.x || '.' || c.x "
            "FROM n a, n b, n c WHERE a.x <= 20 AND b.x <= 20")
                     .arg(QLatin1String(tabla)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "use: bench_ventanas CARPETA [VECES]\n");
        return 2;
    }
    // Defaults to 7 repetitions; a count of 0 or a non-number becomes 1.
    const int veces = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    rp::instalarOperador(std::make_unique<rp::OperadorLote>());
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    const QString archivo = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("articulos-1000000.db"));
    // Checked before abrir, because abrir creates the file when it is missing.
    const bool nuevo = !QFile::exists(archivo);
    if (!abrir(archivo)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(archivo));
        return 1;
    }
    if (nuevo) crearTablas();

    // The statement the lookup request gives for the articles.
    const QString articulos = QStringLiteral(
        "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 "
        "ORDER BY DESCRIPCION");
    // One untimed run; its result is thrown away.
    bench::medirConsultaSola(articulos, 1);  // warm the file cache

    const double sola = bench::medirConsultaSola(articulos + QLatin1Char(' '), veces).medianaMs;
    // Each repetition builds the window, loads it, shows it and processes pending events.
    // Destroying the window at the end of the lambda is inside the timing.
    const double ventana = medir(veces, [&] {
        rp::lookup::ventana::Lib_FrmCons3 w;
        w.SQL = articulos;
        w.Cargar();
        w.show();
        QApplication::processEvents();
    });
    std::printf("list window, first 1,000 of 1,000,000 articles (goal < 150 ms): %.1f ms; query alone %.1f ms\n",
                ventana, sola);

    for (const char* texto : {"AD", "XE", "ZZ ARTICULO 99"}) {
        rp::lookup::ventana::Lib_FrmCons3 w;
        w.SQL = articulos;
        w.Cargar();
        w.show();
        // The search statement is taken before timing, for the query-alone figure printed next to
        // the F5 time.
        const QString sentencia = w.estado().SentenciaBusqueda(0, QString::fromLatin1(texto));
        std::vector<double> tiempos;
        for (int i = 0; i < veces; ++i) {
            // Resetting the search here keeps every timed F5 starting from the same state.
            w.estado().NuevaBusqueda();  // back to the first query, outside the timed part
            QElapsedTimer r;
            r.start();
            // Typing the text and pressing F5 runs the window's own re-query path, with events
            // processed before the timer is read.
            w.caja(0)->setText(QString::fromLatin1(texto));
            QTest::keyClick(w.caja(0), Qt::Key_F5);
            QApplication::processEvents();
            tiempos.push_back(r.nsecsElapsed() / 1e6);
        }
        const double f5 = mediana(tiempos);
        const double consulta = bench::medirConsultaSola(sentencia, veces).medianaMs;
        // The row count printed is the window's rows after the last F5.
        std::printf("type-ahead re-query (F5) \"%s\" on 1,000,000 articles (goal < 100 ms): %.1f ms; "
                    "query alone %.1f ms (%zu rows)\n",
                    texto, f5, consulta, w.estado().filas.size());
    }

    const double familiasSola = bench::medirConsultaSola(rp::lookup::ArbolConsulta::SentenciaFamilias(), veces).medianaMs;
    size_t nodos = 0;
    // Finished windows are kept here, so their destruction falls outside the timed lambda; the
    // vector is cleared after the loop.
    std::vector<std::unique_ptr<rp::lookup::ventana::Lib_FrmCons3Tree>> hechas;  // released outside the timing
    const double familias = medir(veces, [&] {
        auto w = std::make_unique<rp::lookup::ventana::Lib_FrmCons3Tree>();
        w->SQL = QStringLiteral("SELECT IDFAMILIA,DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA");
        w->CampoDevuelto = QStringLiteral("IDFAMILIA");
        w->Cargar();
        w->show();
        QApplication::processEvents();
        nodos = w->estado().nodos.size() - 1;
        hechas.push_back(std::move(w));
    });
    hechas.clear();
    std::printf("family tree, %zu families (goal < 200 ms): %.1f ms; query alone %.1f ms\n", nodos, familias,
                familiasSola);

    const QString general = QStringLiteral("SELECT IDFAMILIA,DESCRIPCION FROM TA_CATEGORIAS ORDER BY IDFAMILIA");
    const double generalSola = bench::medirConsultaSola(general, veces).medianaMs;
    // Builds the tree state from the statement alone, with no window, to split the builder's cost
    // from the widgets' cost.
    const double estadoGeneral = medir(veces, [&] {
        rp::lookup::PropiedadesArbol p;
        rp::lookup::ArbolConsulta a(p);
        p.SQL = general;
        a.Cargar();
    });
    const double arbolGeneral = medir(veces, [&] {
        auto w = std::make_unique<rp::lookup::ventana::Lib_FrmCons3Tree>();
        w->SQL = general;
        w->CampoDevuelto = QStringLiteral("CODIGO");
        w->Cargar();
        w->show();
        QApplication::processEvents();
        nodos = w->estado().nodos.size() - 1;
        // These windows stay in `hechas` until main returns, so destroying them is not timed.
        hechas.push_back(std::move(w));
    });
    std::printf("general tree builder, %zu codes: %.1f ms (rows and nodes without widgets %.1f ms); query alone %.1f ms\n",
                nodos, arbolGeneral, estadoGeneral, generalSola);
    return 0;
}
