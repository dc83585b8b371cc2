// Loads the demo database into PostgreSQL: statements and COPY streams fed to psql, one transaction.
#include "DestinoPostgres.h"

#include <QProcessEnvironment>
#include <cctype>
#include <stdexcept>

namespace rp::demo {

namespace {

// -X skips the user's psqlrc and -q quiets output. ON_ERROR_STOP=1 makes psql stop at the first
// error and exit non-zero. The connection text passed with -d has the password removed.
QStringList argumentosPsql(const DatosConexion& c) {
    return {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", QString::fromStdString(c.sinClave())};
}

// The password travels in PGPASSWORD, not on the command line. client_min_messages=warning keeps
// notices out of stderr, which is read for error messages.
void prepararProceso(QProcess& p, const DatosConexion& c) {
    auto env = QProcessEnvironment::systemEnvironment();
    const std::string clave = c.valor("password");
    if (!clave.empty()) env.insert("PGPASSWORD", QString::fromStdString(clave));
    env.insert("PGOPTIONS", "-c client_min_messages=warning");
    p.setProcessEnvironment(env);
}

// A SQL string literal with quotes doubled: O'Brien gives 'O''Brien'.
std::string citarLiteral(const std::string& s) {
    std::string r = "'";
    for (char ch : s) r += (ch == '\'') ? std::string("''") : std::string(1, ch);
    return r + "'";
}

// A quoted identifier with double quotes doubled: a"b gives "a""b".
std::string citarNombre(const std::string& s) {
    std::string r = "\"";
    for (char ch : s) r += (ch == '"') ? std::string("\"\"") : std::string(1, ch);
    return r + "\"";
}

// Runs one statement through psql and returns its unaligned output; throws with psql's message.
std::string consulta(const DatosConexion& c, const std::string& sql) {
    QProcess p;
    prepararProceso(p, c);
    QStringList args = argumentosPsql(c);
    // -tA prints bare unaligned rows without headers, so a count comes back as just "0".
    args << "-tA" << "-c" << QString::fromStdString(sql);
    p.start("psql", args);
    // Waits 30 s for psql to start, then without limit for it to finish. A non-zero exit throws
    // with psql's stderr.
    if (!p.waitForStarted(30000)) throw std::runtime_error("cannot start psql (postgresql-client)");
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("PostgreSQL: " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed().toStdString());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
}

// In COPY text format a tab separates columns and a newline ends a row. Backslash, tab, newline
// and carriage return are therefore escaped so a value cannot split a row.
void escaparCopia(std::string& out, const std::string& s) {
    for (char ch : s) {
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += ch;
        }
    }
}

}  // namespace

// Parses key=value items, allowing blanks around '='. A quoted value ends at an unescaped quote,
// and a backslash takes the next character literally; an unquoted value runs to the next blank.
// For example, "host=db port = 5432 password='a b\'c'" gives db, 5432 and a b'c. A repeated key
// keeps its last value.
DatosConexion::DatosConexion(const std::string& texto) {
    size_t i = 0;
    const size_t n = texto.size();
    auto blancos = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(texto[i]))) ++i;
    };
    for (blancos(); i < n; blancos()) {
        size_t k = i;
        while (k < n && texto[k] != '=' && !std::isspace(static_cast<unsigned char>(texto[k]))) ++k;
        std::string clave = texto.substr(i, k - i);
        i = k;
        blancos();
        // The text may hold a password: the message quotes none of it.
        if (clave.empty() || i >= n || texto[i] != '=')
            throw std::invalid_argument("malformed connection text: every item must be key=value");
        ++i;
        blancos();
        std::string valor;
        if (i < n && texto[i] == '\'') {
            ++i;
            bool cerrado = false;
            while (i < n) {
                if (texto[i] == '\\' && i + 1 < n) {
                    valor += texto[i + 1];
                    i += 2;
                } else if (texto[i] == '\'') {
                    ++i;
                    cerrado = true;
                    break;
                } else {
                    valor += texto[i++];
                }
            }
            if (!cerrado) throw std::invalid_argument("unterminated quote in the connection text");
        } else {
            while (i < n && !std::isspace(static_cast<unsigned char>(texto[i]))) valor += texto[i++];
        }
        fijar(clave, valor);
    }
    // Text that is empty or only blanks is rejected.
    if (pares_.empty()) throw std::invalid_argument("empty connection text");
}

// Returns an empty string when the key is absent, so an absent key and an empty value look the
// same.
std::string DatosConexion::valor(const std::string& clave) const {
    for (const auto& [k, v] : pares_)
        if (mismoNombre(k, clave)) return v;
    return {};
}

// An existing key is overwritten in place, keeping the order of first appearance.
void DatosConexion::fijar(const std::string& clave, const std::string& valor) {
    for (auto& [k, v] : pares_)
        if (mismoNombre(k, clave)) {
            v = valor;
            return;
        }
    pares_.emplace_back(clave, valor);
}

// Rebuilds the text without the password, quoting each value and putting a backslash before
// backslashes and quotes. This is the form the parser above reads back: host=db plus password=x
// gives "host='db'".
std::string DatosConexion::sinClave() const {
    std::string r;
    for (const auto& [k, v] : pares_) {
        if (mismoNombre(k, "password")) continue;
        std::string q;
        for (char ch : v) {
            if (ch == '\\' || ch == '\'') q += '\\';
            q += ch;
        }
        r += (r.empty() ? "" : " ") + k + "='" + q + "'";
    }
    return r;
}

// CREATE DATABASE cannot run inside a transaction block. It therefore runs through a separate psql
// call, not in the loading transaction. A count other than "0" means the database already exists.
void crearBasePostgres(const DatosConexion& conexion, const std::string& nombre) {
    const std::string existe = "SELECT count(*) FROM pg_database WHERE datname = " + citarLiteral(nombre);
    if (consulta(conexion, existe) != "0") return;
    try {
        consulta(conexion, "CREATE DATABASE " + citarNombre(nombre));
    } catch (const std::runtime_error&) {
        // Another generator may have created it in between.
        if (consulta(conexion, existe) == "0") throw;
    }
}

// A single psql process receives the whole load on its standard input, all inside one transaction.
DestinoPostgres::DestinoPostgres(const DatosConexion& conexion) {
    prepararProceso(psql_, conexion);
    QStringList args = argumentosPsql(conexion);
    args << "--single-transaction";
    psql_.start("psql", args);
    if (!psql_.waitForStarted(30000)) throw std::runtime_error("cannot start psql (postgresql-client)");
    // Two generators on one database take turns instead of dropping each other's objects midway.
    ejecutar("DO $$ BEGIN PERFORM pg_advisory_xact_lock(7130401); END $$");
}

DestinoPostgres::~DestinoPostgres() {
    if (psql_.state() != QProcess::NotRunning) {
        // Unfinished load: psql rolls the transaction back when it is killed.
        psql_.kill();
        psql_.waitForFinished(10000);
    }
}

// Waits up to 10 s so psql's stderr is complete, then always throws with its message.
void DestinoPostgres::fallo() {
    psql_.waitForFinished(10000);
    const QString msg = QString::fromLocal8Bit(psql_.readAllStandardError()).trimmed();
    throw std::runtime_error("PostgreSQL: " + (msg.isEmpty() ? std::string("psql ended early") : msg.toStdString()));
}

void DestinoPostgres::enviar(bool todo) {
    if (buffer_.size() < (1u << 20) && !todo) return;
    if (psql_.state() != QProcess::Running) fallo();
    psql_.write(buffer_.data(), static_cast<qint64>(buffer_.size()));
    buffer_.clear();
    // Keep the pipe's backlog bounded so that 10 million lines need no more memory than a thousand.
    while (psql_.bytesToWrite() > (4 << 20))
        if (!psql_.waitForBytesWritten(60000)) fallo();
}

void DestinoPostgres::ejecutar(const std::string& sql) {
    buffer_ += sql;
    buffer_ += ";\n";
    enviar(false);
}

void DestinoPostgres::comenzarTabla(const Tabla& t) {
    // Column names are written unquoted, in the table's order; each row from fila must follow that
    // order.
    buffer_ += "COPY " + t.nombre + " (";
    for (size_t i = 0; i < t.columnas.size(); ++i) buffer_ += (i ? ", " : "") + t.columnas[i].nombre;
    // Every table is created in the same transaction, so its rows can be written frozen.
    buffer_ += ") FROM STDIN WITH (FREEZE);\n";
}

void DestinoPostgres::fila(const Fila& f) {
    for (size_t i = 0; i < f.size(); ++i) {
        if (i) buffer_ += '\t';
        // \N is COPY's null marker; amounts and dates go as their decimal and ISO text.
        if (f[i].clase == Valor::Clase::Nulo) buffer_ += "\\N";
        else if (f[i].clase == Valor::Clase::Texto) escaparCopia(buffer_, f[i].texto);
        else buffer_ += f[i].comoTexto();
    }
    buffer_ += '\n';
    enviar(false);
}

void DestinoPostgres::terminarTabla() {
    // A line holding only \. ends the COPY data for this table.
    buffer_ += "\\.\n";
    enviar(false);
}

// Sends the rest of the buffer and waits until the pipe is drained. Closing stdin lets psql reach
// the end of input and commit the single transaction. A non-zero exit is then turned into an
// exception.
void DestinoPostgres::terminar() {
    enviar(true);
    while (psql_.bytesToWrite() > 0)
        if (!psql_.waitForBytesWritten(60000)) break;
    psql_.closeWriteChannel();
    psql_.waitForFinished(-1);
    if (psql_.exitStatus() != QProcess::NormalExit || psql_.exitCode() != 0) fallo();
}

}  // namespace rp::demo
