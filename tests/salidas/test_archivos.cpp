// Outputs are whole or untouched: a full disk, a signal, a failing run or a second writer never
// leave a partial file under the final name nor lose the earlier one. Real runs in a child process.
#include "engine/ExportarArchivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// Number of generated rows; the last article is therefore "ART002000", which completo looks for.
constexpr int kFilas = 2000;
// Contents put under the target name before each run; every failing run must leave exactly these
// bytes behind.
const QByteArray kAnterior = "el informe de ayer\n";

// Rows 1..kFilas of ventas; the row `sinDivisor` makes the layout's formula divide by zero.
const char* kLayout =
    "RPT 1\n"
    "[datos]\nvista = ventas\norden = +{ventas.articulo}\n"
    "[formulas]\nR = {ventas.cantidad} / {ventas.divisor}\n"
    "[seccion encabezado_pagina]\nalto = 8\ntexto 0 0 100 5 \"Listado de prueba\"\n"
    "[seccion detalle]\nalto = 5\n"
    "campo 0 0 30 5 {ventas.articulo}\ncampo 32 0 80 5 {ventas.descripcion}\n"
    "formula 120 0 20 5 @R formato=2 alinear=derecha\n"
    "[seccion pie_informe]\nalto = 6\ntexto 0 0 60 5 \"Fin del listado\"\n";

// A temporary folder holding the sales database, its layout and an outputs folder. All of them are
// removed with the object when the QTemporaryDir is destroyed.
class Carpeta {
public:
    // sinDivisor > 0: the run fails at that row.
    explicit Carpeta(int sinDivisor = 0) {
        base_ = dir_.filePath(QStringLiteral("ventas.db"));
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(base_.toUtf8().constData(), &db), SQLITE_OK);
        // Row i gets article "ART" plus i in six digits, quantity i % 97 and divisor 1, except row
        // sinDivisor, which gets 0. With the default 0 no row matches, because i starts at 1.
        const QByteArray sql = "CREATE TABLE ventas (articulo TEXT, descripcion TEXT, cantidad REAL, divisor REAL);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + QByteArray::number(kFilas) +
                               ") INSERT INTO ventas SELECT printf('ART%06d', i), 'Articulo numero ' || i, i % 97, CASE WHEN i = " +
                               QByteArray::number(sinDivisor) + " THEN 0 ELSE 1 END FROM n;";
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The layout file is closed, and so flushed, when rpt is destroyed at the end of the
        // constructor.
        QFile rpt(dir_.filePath(QStringLiteral("ventas.rpt")));
        EXPECT_TRUE(rpt.open(QIODevice::WriteOnly));
        rpt.write(kLayout);
        layout_ = rpt.fileName();
        salidas_ = dir_.filePath(QStringLiteral("salidas"));
        QDir().mkpath(salidas_);
    }
    // Unmounts only what this object mounted.
    ~Carpeta() {
        if (montada_) QProcess::execute(QStringLiteral("umount"), {salidas_});
    }
    // The outputs' folder on a tmpfs of a few kilobytes, when this process may mount one.
    bool montarDiscoPequeno() {
        // QProcess::execute returns mount's exit code, so any failure (no permission, no mount
        // program) leaves montada_ false and the caller falls back.
        montada_ = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                             QStringLiteral("size=64k"), QStringLiteral("tmpfs"), salidas_}) == 0;
        return montada_;
    }
    QString salida(const QString& nombre) const { return salidas_ + QLatin1Char('/') + nombre; }
    // The writer program on this database and layout.
    void preparar(QProcess& p, const QString& salida, bool pausa = false) const {
        QStringList args{base_, layout_, salida};
        if (pausa) args << QStringLiteral("--pausa");
        // The writer program is looked for beside the test binary.
        p.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/rp_escritor_prueba"));
        p.setArguments(args);
    }
    // Files left in the outputs' folder (temporary files included, they start with a dot).
    QString restos() const { return QDir(salidas_).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')); }

private:
    QTemporaryDir dir_;
    QString base_, layout_, salidas_;
    bool montada_ = false;
};

}  // namespace

// Readable failures for names and texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// A file that cannot be opened reads as empty, so a missing target fails a comparison with
// kAnterior.
QByteArray leer(const QString& archivo) {
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& archivo, const QByteArray& datos) {
    QFile f(archivo);
    // A fatal assertion in a void helper only returns from this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

QString salidaDe(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    // A program that fails or runs past 60 seconds yields empty text, so completo reports a
    // failure instead of passing.
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The whole report is in the file: every row and the end of it, readable in its format.
::testing::AssertionResult completo(const QString& archivo) {
    // The ending is what follows the last dot: "informe.pdf" gives "pdf".
    const QString final = archivo.section(QLatin1Char('.'), -1);
    const QString ultima = QStringLiteral("ART%1").arg(kFilas, 6, 10, QLatin1Char('0'));
    if (final == QLatin1String("pdf")) {
        const QString texto = salidaDe(QStringLiteral("pdftotext"), {archivo, QStringLiteral("-")});
        if (texto.contains(ultima) && texto.contains(QStringLiteral("Fin del listado"))) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the PDF text lacks its last row or its end";
    }
    if (final == QLatin1String("csv")) {
        const QStringList l = QString::fromUtf8(leer(archivo)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One header line plus one line per row: 2000 rows give 2001 lines, the last one starting
        // with "ART002000".
        if (l.size() == kFilas + 1 && l.last().startsWith(ultima)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the CSV has " << l.size() << " lines";
    }
    // Any other ending is taken as XLSX; "unzip -tqq" checks that the archive is whole before its
    // sheet is read.
    if (QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), archivo}) != 0)
        return ::testing::AssertionFailure() << "the XLSX is not a whole zip";
    const QString hoja = salidaDe(QStringLiteral("unzip"), {QStringLiteral("-p"), archivo, QStringLiteral("xl/worksheets/sheet1.xml")});
    // The header is row 1, so the last data row sits at A2001.
    if (hoja.contains(QStringLiteral("r=\"A%1\"").arg(kFilas + 1)) && hoja.contains(ultima)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the XLSX sheet lacks its last row";
}

class Salida : public ::testing::TestWithParam<const char*> {
protected:
    // The test parameter is the ending, which picks the output format.
    QString nombre() const { return QStringLiteral("informe.") + QLatin1String(GetParam()); }
};

TEST_P(Salida, AFullDiskKeepsTheEarlierFileAndNamesTheFileAndCause) {
    Carpeta c;
    // With the 64 KiB tmpfs the writer runs out of disk space partway through.
    const bool tmpfs = c.montarDiscoPequeno();
    const QString destino = c.salida(nombre());
    escribir(destino, kAnterior);
    QProcess p;
    c.preparar(p, destino);
    if (!tmpfs) {
        // No mount allowed here: a file-size limit in the child fails its writes the same way.
        p.setChildProcessModifier([] {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the child, so the writer can report it.
            std::signal(SIGXFSZ, SIG_IGN);
            // The same 64 KiB as the tmpfs, so both paths fail at a similar size.
            const rlimit limite{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limite);
        });
    }
    p.start();
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString error = QString::fromUtf8(p.readAllStandardError());
    // The space may run out while the temporary file is created or while it is written; either
    // message must name the target.
    EXPECT_TRUE(error.contains(QStringLiteral("No se pudo escribir el archivo %1: ").arg(destino)) ||
                error.contains(QStringLiteral("No se pudo crear el archivo %1: ").arg(destino)))
        << error.toStdString();
    // The cause differs by path: a full tmpfs reports no space left, the size limit reports a file
    // too large.
    EXPECT_TRUE(error.contains(tmpfs ? QStringLiteral("no queda espacio en el disco") : QStringLiteral("supera el tamaño permitido")))
        << error.toStdString();
    EXPECT_EQ(leer(destino), kAnterior);
    // Only the target is left: the temporary file was removed.
    EXPECT_EQ(c.restos(), nombre());
}

TEST_P(Salida, ASignalMidWriteRemovesTheTemporaryFileAndKeepsTheEarlierOne) {
    for (const int senal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(senal);
        Carpeta c;
        const QString destino = c.salida(nombre());
        escribir(destino, kAnterior);
        QProcess p;
        c.preparar(p, destino, true);
        // As from a terminal: a background test run may have left SIGINT ignored.
        p.setChildProcessModifier([] { std::signal(SIGINT, SIG_DFL); });
        p.start();
        // The writer prints "escribiendo" halfway through its writing and then waits on stdin, so
        // the signal lands mid-write.
        ASSERT_TRUE(p.waitForReadyRead(120000));
        ASSERT_EQ(p.readLine().trimmed(), "escribiendo");
        // One space means two names: the target and the temporary file beside it.
        EXPECT_EQ(c.restos().count(QLatin1Char(' ')), 1) << "the temporary file is being written beside the target";
        ::kill(pid_t(p.processId()), senal);
        ASSERT_TRUE(p.waitForFinished(30000));
        // The program cleans up but still dies from the signal rather than exiting normally.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "the signal still ends the program";
        EXPECT_EQ(leer(destino), kAnterior);
        EXPECT_EQ(c.restos(), nombre());
    }
}

TEST_P(Salida, ARunThatFailsHalfWayKeepsTheEarlierFile) {
    // Row 1000 gets a zero divisor, so the run fails after about half the rows are out.
    Carpeta c(kFilas / 2);
    const QString destino = c.salida(nombre());
    escribir(destino, kAnterior);
    QProcess p;
    c.preparar(p, destino);
    p.start();
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_FALSE(p.readAllStandardError().isEmpty());
    EXPECT_EQ(leer(destino), kAnterior);
    EXPECT_EQ(c.restos(), nombre());
}

TEST_P(Salida, TwoWritersOfTheSameFileLeaveOneWholeReport) {
    Carpeta c;
    const QString destino = c.salida(nombre());
    escribir(destino, kAnterior);
    // Three rounds of two writers started together try different interleavings; each writer must
    // succeed and the file must hold one whole report.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        QProcess a, b;
        c.preparar(a, destino);
        c.preparar(b, destino);
        a.start();
        b.start();
        ASSERT_TRUE(a.waitForFinished(120000));
        ASSERT_TRUE(b.waitForFinished(120000));
        EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
        EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
        EXPECT_TRUE(completo(destino));
        EXPECT_EQ(c.restos(), nombre());
    }
}

// Each test is named after its format, for example ".../pdf".
INSTANTIATE_TEST_SUITE_P(Formatos, Salida, ::testing::Values("pdf", "csv", "xlsx"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ArchivoSalida, ReplacingAFileKeepsItsPermissionsAndAMissingFolderIsNamed) {
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("a.csv"));
    escribir(destino, kAnterior);
    // The earlier file is readable and writable by its owner only.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    {
        rp::engine::ArchivoSalida s(destino);
        s.dispositivo().write("nuevo");
        s.confirmar();
    }
    EXPECT_EQ(leer(destino), "nuevo");
    // The mask drops Qt's owner bits and keeps the user, group and other bits. For the file's
    // owner the user bits match the owner's, so read-write for the user and nothing for others is
    // expected.
    EXPECT_EQ(QFile::permissions(destino) & 0x0777, QFile::ReadUser | QFile::WriteUser);
    try {
        // The constructor must throw when the folder is missing, before anything is written.
        rp::engine::ArchivoSalida s(dir.filePath(QStringLiteral("no/existe.pdf")));
        FAIL() << "a folder that does not exist cannot hold the file";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("No se pudo crear el archivo %1: la carpeta no existe").arg(dir.filePath(QStringLiteral("no/existe.pdf"))));
    }
}

TEST(ArchivoSalida, TheKindComesFromTheEndingInAnyLetterCase) {
    using rp::engine::TipoSalida;
    const struct {
        const char* archivo;
        std::optional<TipoSalida> tipo;
    } casos[] = {{"a.pdf", TipoSalida::Pdf}, {"b.CSV", TipoSalida::Csv},  {"c/d.Xlsx", TipoSalida::Xlsx},
                 {"e.txt", std::nullopt},    {"pdf", std::nullopt},       {"f.xlsx.bak", std::nullopt}};
    for (const auto& c : casos) EXPECT_EQ(rp::engine::tipoSalidaDe(QString::fromUtf8(c.archivo)), c.tipo) << c.archivo;
    // The list of accepted endings as shown to the user.
    EXPECT_EQ(rp::engine::extensionesSalida(), QStringLiteral(".pdf, .csv o .xlsx"));
}

}  // namespace
