// The demo schema: tables, views and the statements that create them on SQLite and PostgreSQL.
#include "Esquema.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace rp::demo {

namespace {

Columna T(const char* n, int largo, bool clave = false) { return {n, Tipo::Texto, largo, clave}; }
Columna I(const char* n, bool clave = false) { return {n, Tipo::Entero, 0, clave}; }
Columna M(const char* n) { return {n, Tipo::Marca, 0, false}; }
Columna N(const char* n) { return {n, Tipo::Importe, 0, false}; }
Columna D(const char* n) { return {n, Tipo::Fecha, 0, false}; }
Columna DT(const char* n) { return {n, Tipo::FechaHora, 0, false}; }
Columna ID(const char* n = "ID") { return {n, Tipo::Identidad, 0, true}; }

std::vector<Tabla> armarTablas() {
    std::vector<Tabla> t;
    t.push_back({"TA_CONFIGURACION",
                 {T("Clave", 50, true), T("Valor", 255), T("ValorAux", 255), T("Grupo", 50), M("PoliticaNegocio")}});
    t.push_back({"ta_usuarios",
                 {T("Nombre", 50, true), T("NombreCompleto", 60), T("PassWord", 50), M("Administrador"),
                  T("UNegocio", 4), M("verproforma")}});
    t.push_back({"Control_Acceso",
                 {ID(), T("Maquina", 50), T("Usuario", 50), T("Formulario", 50), T("Tarea", 50), T("Ingreso", 30),
                  T("NombreUsuario", 50)}});
    t.push_back({"TA_MENU", {T("Clave", 20, true), T("Nombre", 60), T("Proceso", 60)}});
    t.push_back({"TA_TAREAS", {T("USUARIO", 50, true), T("TAREA", 20, true)}});
    t.push_back({"TA_CONFIG_FORM",
                 {ID(), T("FORMULARIO", 100), T("USUARIO", 50), T("TIPOOBJETO", 50), T("NOMBRE", 50),
                  T("PROPIEDAD", 50), T("DATAFIELD", 50), T("VALOR", 4000)}});
    t.push_back({"AUX_ERR",
                 {ID(), T("Proceso", 50), T("fecha", 30), I("Error"), T("Descripcion", 250), T("SQL", 4000),
                  T("Pc", 50), T("Usuario", 50)}});
    t.push_back({"TA_REPORTES",
                 {T("NOMBRE", 50, true), T("Archivo", 255), T("Archivo2", 255), T("Archivo3", 255),
                  T("Archivo4", 255)}});
    t.push_back({"TA_CPTE", {T("Codigo", 15, true), T("Descripcion", 50), T("SISTEMA", 20)}});
    t.push_back({"TA_UNIDADNEGOCIO",
                 {T("CODIGO", 4, true), T("DESCRIPCION", 50), T("DIRECCION", 60), M("ESCENTRODIST")}});
    t.push_back({"TA_RUBROS", {T("IDRUBRO", 4, true), T("DESCRIPCION", 50)}});
    t.push_back({"TA_FAMILIAS", {T("IDFAMILIA", 15, true), T("DESCRIPCION", 50)}});
    t.push_back({"TA_TIPOARTICULO", {T("IDTIPO", 15, true), T("DESCRIPCION", 50)}});
    t.push_back({"MA_CUENTAS",
                 {T("CODIGO", 15, true), T("DESCRIPCION", 60), T("RAZON_SOCIAL", 60), T("TIPO", 1),
                  T("CONTACTO", 50), M("Dada_De_Baja")}});
    {
        Tabla a{"MA_ARTICULOS",
                {T("IDARTICULO", 25, true), T("DESCRIPCION", 60), T("IDRUBRO", 4), T("IDFAMILIA", 15), T("IDTIPO", 15),
                 T("CUENTAPROVEEDOR", 15), M("SUSPENDIDO"), N("PUNTOPEDIDO"), N("Stock")}};
        for (int i = 1; i <= 8; ++i) a.columnas.push_back({"PRECIO" + std::to_string(i), Tipo::Importe, 0, false});
        a.columnas.push_back(DT("FECHAHORA_GRABACION"));
        t.push_back(a);
    }
    t.push_back({"MV_FALTANTES",
                 {ID(), T("FechaHora", 30), T("IdArticulo", 25), T("Descripcion", 60), T("Usuario", 50)}});
    t.push_back({"MA_POSICIONES", {T("IDPOSICION", 15, true), T("DESCRIPCION", 50)}});
    t.push_back({"TA_CCOSTO", {T("CODIGO", 15, true), T("DESCRIPCION", 50)}});
    t.push_back({"TA_DEPOSITO", {T("IdDeposito", 4, true), T("Descripcion", 50), T("UnidadNegocio", 4)}});
    t.push_back({"TA_CAJAS", {T("IDCajas", 4, true), T("DESCRIPCION", 50), T("UNEGOCIO", 4)}});
    t.push_back({"TA_VENDEDORES", {T("IDVENDEDOR", 4, true), T("NOMBRE", 50)}});
    t.push_back({"TA_TECNICOS", {T("IDTECNICO", 4, true), T("NOMBRE", 50)}});
    t.push_back({"TA_TAREASDEF", {T("IdTarea", 4, true), T("Descripcion", 50)}});
    t.push_back({"MA_MANTENIMIENTOS", {T("CODIGO", 15, true), T("DESCRIPCION", 50)}});
    t.push_back({"MA_CONTACTOS",
                 {T("Codigo", 15, true), T("Nombre_y_Apellido", 60), T("Domicilio", 60), T("Localidad", 40),
                  T("Telefono", 30)}});
    t.push_back({"MV_PEDIDOSREPOSICION",
                 {I("IDPEDIDO", true), T("IdComprobante", 13), D("Fecha"), T("ESTADO", 10), T("UNEGOCIO", 4),
                  T("UNEGOCIO_DESTINO", 4), T("CUENTA", 15), T("USUARIO", 50), T("OBSERVACIONES", 100),
                  DT("FECHAHORA_GRABACION")}});
    t.push_back({"MV_PEDIDOSREPOSICION_ITEMS",
                 {I("IDPEDIDO", true), I("RENGLON", true), T("IDARTICULO", 25), N("CANTIDADPEDIDA"),
                  N("CANTIDADPREPARADA")}});
    return t;
}

// Shortage of a line: what was ordered and not prepared, never negative; the percentage of the
// ordered quantity (100.0 so that SQLite does not divide whole numbers).
const char* kFaltante =
    "CASE WHEN i.CANTIDADPEDIDA > i.CANTIDADPREPARADA THEN i.CANTIDADPEDIDA - i.CANTIDADPREPARADA ELSE 0 END";
const char* kPorcentaje =
    "CASE WHEN i.CANTIDADPEDIDA > i.CANTIDADPREPARADA AND i.CANTIDADPEDIDA > 0 "
    "THEN ROUND(100.0 * (i.CANTIDADPEDIDA - i.CANTIDADPREPARADA) / i.CANTIDADPEDIDA, 2) ELSE 0 END";

std::vector<Vista> armarVistas(Motor motor) {
    // Joins inside the views compare the stored codes as they are: the suite writes them aligned, and
    // on PostgreSQL the case-insensitive comparison would cost most of the time of a large report.
    auto eq = [motor](const std::string& a, const std::string& b) {
        return motor == Motor::Postgres ? a + "::text = " + b + "::text" : a + " = " + b;
    };
    const std::string orden =
        "p.IDPEDIDO, p.IdComprobante, p.Fecha, p.ESTADO, p.UNEGOCIO, uo.DESCRIPCION AS DESC_UNEGOCIO, "
        "p.UNEGOCIO_DESTINO, ud.DESCRIPCION AS DESC_UNEGOCIO_DESTINO, p.CUENTA AS cuenta, ";
    const std::string cantidades = std::string("i.CANTIDADPEDIDA, i.CANTIDADPREPARADA, ") + kFaltante +
                                   " AS FALTANTE, " + kPorcentaje + " AS PORCENTAJEFALTANTE";
    const std::string fuentes = " FROM MV_PEDIDOSREPOSICION_ITEMS i"
                                " INNER JOIN MV_PEDIDOSREPOSICION p ON p.IDPEDIDO = i.IDPEDIDO"
                                " LEFT JOIN MA_ARTICULOS a ON " + eq("a.IDARTICULO", "i.IDARTICULO") +
                                " LEFT JOIN TA_UNIDADNEGOCIO uo ON " + eq("uo.CODIGO", "p.UNEGOCIO") +
                                " LEFT JOIN TA_UNIDADNEGOCIO ud ON " + eq("ud.CODIGO", "p.UNEGOCIO_DESTINO");
    std::vector<Vista> v;
    v.push_back({"V_TA_UNIDADNEGOCIO", "SELECT CODIGO, DESCRIPCION, DIRECCION, ESCENTRODIST FROM TA_UNIDADNEGOCIO"});
    v.push_back({"V_TA_RUBROS", "SELECT IDRUBRO, DESCRIPCION FROM TA_RUBROS"});
    v.push_back({"V_TA_FAMILIAS", "SELECT IDFAMILIA, DESCRIPCION FROM TA_FAMILIAS"});
    v.push_back({"SS_V_TA_FAMILIAS", "SELECT IDFAMILIA, DESCRIPCION FROM TA_FAMILIAS"});
    v.push_back({"V_TA_TipoArticulo", "SELECT IDTIPO, DESCRIPCION FROM TA_TIPOARTICULO"});
    v.push_back({"SS_MA_CUENTAS",
                 "SELECT CODIGO, DESCRIPCION, RAZON_SOCIAL, TIPO, CONTACTO, Dada_De_Baja FROM MA_CUENTAS "
                 "WHERE TIPO <> 'G'"});
    v.push_back({"VT_PROVEEDORES",
                 "SELECT CODIGO, RAZON_SOCIAL, DESCRIPCION, CONTACTO, Dada_De_Baja FROM MA_CUENTAS WHERE TIPO = 'P'"});
    v.push_back({"VT_CLIENTES",
                 "SELECT CODIGO, RAZON_SOCIAL, DESCRIPCION, CONTACTO, Dada_De_Baja FROM MA_CUENTAS WHERE TIPO = 'C'"});
    v.push_back({"V_MA_ARTICULOS",
                 "SELECT IDARTICULO, DESCRIPCION, IDRUBRO, IDFAMILIA, IDTIPO, CUENTAPROVEEDOR, SUSPENDIDO "
                 "FROM MA_ARTICULOS"});
    v.push_back({"VT_MA_ARTICULOS",
                 "SELECT IDARTICULO, DESCRIPCION, IDRUBRO, IDFAMILIA, IDTIPO, CUENTAPROVEEDOR, SUSPENDIDO, "
                 "PUNTOPEDIDO, Stock, PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8 "
                 "FROM MA_ARTICULOS"});
    v.push_back({"V_MV_FALTANTES", "SELECT ID, FechaHora, IdArticulo, Descripcion, Usuario FROM MV_FALTANTES"});
    v.push_back({"V_TA_DEPOSITO", "SELECT IdDeposito, Descripcion, UnidadNegocio FROM TA_DEPOSITO"});
    v.push_back({"SS_V_TA_DEPOSITO", "SELECT IdDeposito, Descripcion, UnidadNegocio FROM TA_DEPOSITO"});
    v.push_back({"V_TA_CAJAS", "SELECT IDCajas, DESCRIPCION, UNEGOCIO FROM TA_CAJAS"});
    v.push_back({"SS_V_TA_CAJAS", "SELECT IDCajas, DESCRIPCION, UNEGOCIO FROM TA_CAJAS"});
    v.push_back({"V_TA_VENDEDORES", "SELECT IDVENDEDOR, NOMBRE FROM TA_VENDEDORES"});
    v.push_back({"V_TA_TECNICOS", "SELECT IDTECNICO, NOMBRE FROM TA_TECNICOS"});
    v.push_back({"V_TA_Tareas", "SELECT IdTarea, Descripcion FROM TA_TAREASDEF"});
    v.push_back({"V_MA_MANTENIMIENTOS", "SELECT CODIGO, DESCRIPCION FROM MA_MANTENIMIENTOS"});
    v.push_back({"V_TA_CPTE", "SELECT Codigo, Descripcion, SISTEMA FROM TA_CPTE"});
    v.push_back({"VT_TA_Cpte", "SELECT Codigo, Descripcion, SISTEMA FROM TA_CPTE"});
    v.push_back({"Vt_pedidosreposicion",
                 "SELECT " + orden +
                     "c.DESCRIPCION AS DESC_CUENTA, i.RENGLON, i.IDARTICULO, a.DESCRIPCION, a.IDRUBRO, " + cantidades +
                     ", p.USUARIO" + fuentes + " LEFT JOIN MA_CUENTAS c ON " + eq("c.CODIGO", "p.CUENTA")});
    v.push_back({"Vt_orvessa",
                 "SELECT " + orden +
                     "i.IDARTICULO, a.DESCRIPCION, a.IDRUBRO, r.DESCRIPCION AS DESC_RUBRO, a.IDFAMILIA, "
                     "f.DESCRIPCION AS DESC_FAMILIA, a.IDTIPO, ta.DESCRIPCION AS DESC_TIPO, a.CUENTAPROVEEDOR, "
                     "pr.DESCRIPCION AS DESC_PROVEEDOR, " +
                     cantidades + fuentes +
                     " LEFT JOIN TA_RUBROS r ON " + eq("r.IDRUBRO", "a.IDRUBRO") +
                     " LEFT JOIN TA_FAMILIAS f ON " + eq("f.IDFAMILIA", "a.IDFAMILIA") +
                     " LEFT JOIN TA_TIPOARTICULO ta ON " + eq("ta.IDTIPO", "a.IDTIPO") +
                     " LEFT JOIN MA_CUENTAS pr ON " + eq("pr.CODIGO", "a.CUENTAPROVEEDOR") +
                     " WHERE p.ESTADO IN ('Preparada', 'Finalizada')"});
    return v;
}

std::string tipoSql(Motor m, const Columna& c) {
    const bool lite = (m == Motor::Sqlite);
    switch (c.tipo) {
    case Tipo::Texto:
        return lite ? "VARCHAR(" + std::to_string(c.largo) + ") COLLATE SQLSERVER" : "ext.citext";
    case Tipo::Entero: return lite ? "INTEGER" : "integer";
    case Tipo::Marca: return lite ? "SMALLINT" : "smallint";
    case Tipo::Importe: return lite ? "DECIMAL(18,2)" : "numeric(18,2)";
    case Tipo::Fecha: return lite ? "DATE" : "date";
    case Tipo::FechaHora: return lite ? "DATETIME" : "timestamp(0)";
    case Tipo::Identidad:
        return lite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    }
    return {};
}

// A column LIKE a literal whose pattern starts with a plain prefix also gets the range
// [prefix, prefix with its last letter raised) in citext's own order, which the ordered index on
// the column serves: a lookup's "ORDER BY DESCRIPCION" with its first 1,000 rows then reads only
// from the prefix on. The match itself stays, so the rows are the same. Sound only where texts sort
// by code point (lower-case prefix p: every text starting with p lies in that range); with any other
// database collation the plain form is created. Not STRICT: the CASE would keep it from being inlined.
std::string likeConRango(const std::string& simple) {
    const std::string rango =
        "CREATE FUNCTION public.rp_ci_like_cc(ext.citext, ext.citext) RETURNS boolean LANGUAGE sql IMMUTABLE "
        "PARALLEL SAFE AS $$ SELECT CASE WHEN public.rp_ci_prefijo($2::text) = '' "
        "THEN lower($1::text) ~~ lower($2::text) "
        "ELSE $1 OPERATOR(ext.>=) public.rp_ci_prefijo($2::text)::ext.citext "
        "AND $1 OPERATOR(ext.<) (left(public.rp_ci_prefijo($2::text), -1) || "
        "chr(ascii(right(public.rp_ci_prefijo($2::text), 1)) + 1))::ext.citext "
        "AND public.rp_ci_like_fila($1::text, $2::text) END $$";
    return "DO $do$ BEGIN IF EXISTS (SELECT 1 FROM pg_database WHERE datname = current_database() "
           "AND datlocprovider = 'c' AND datcollate IN ('C', 'POSIX', 'C.UTF-8', 'C.utf8')) "
           "THEN EXECUTE $f$" + rango + "$f$; ELSE EXECUTE $f$" + simple + "$f$; END IF; END $do$";
}

// PostgreSQL: compare texts as SQL Server does (letter case and trailing blanks ignored). citext lives
// in schema ext, outside the search path, so the operators below, in public, are the ones found;
// they also cover a citext against a plain text (a bound parameter, a function result).
std::vector<std::string> comparacionPostgres() {
    std::vector<std::string> s;
    s.push_back("CREATE SCHEMA IF NOT EXISTS ext");
    s.push_back("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA ext");
    // Trigram index support for LIKE '%text%' on descriptions (see terminacion).
    s.push_back("CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA ext");
    // The leading part of a LIKE pattern, lower case, that a range on the ordered index can serve:
    // plain ASCII letters, digits and blanks only, so it stops before any wildcard or escape.
    s.push_back("CREATE FUNCTION public.rp_ci_prefijo(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE "
                "AS $$ SELECT substring(lower($1) from '^[a-z0-9 ]*') $$");
    // The same match as the inlined LIKE, hidden from the planner: beside the range its default
    // estimate keeps the ordered walk (which stops after the first rows) the cheaper plan.
    s.push_back("CREATE FUNCTION public.rp_ci_like_fila(text, text) RETURNS boolean LANGUAGE plpgsql IMMUTABLE "
                "STRICT PARALLEL SAFE AS $$ BEGIN RETURN lower($1) ~~ lower($2); END $$");
    struct Op {
        const char* nombre;
        const char* op;
        const char* restrict_;
        const char* join;
    };
    const Op ops[] = {{"eq", "=", "eqsel", "eqjoinsel"},           {"ne", "<>", "neqsel", "neqjoinsel"},
                      {"lt", "<", "scalarltsel", "scalarltjoinsel"}, {"le", "<=", "scalarlesel", "scalarlejoinsel"},
                      {"gt", ">", "scalargtsel", "scalargtjoinsel"}, {"ge", ">=", "scalargesel", "scalargejoinsel"},
                      {"like", "~~", "likesel", "likejoinsel"},      {"nlike", "!~~", "nlikesel", "nlikejoinsel"}};
    struct Firma {
        const char* sufijo;
        const char* izq;
        const char* der;
    };
    const Firma firmas[] = {{"cc", "ext.citext", "ext.citext"}, {"ct", "ext.citext", "text"}, {"tc", "text", "ext.citext"}};
    for (const auto& f : firmas) {
        for (const auto& o : ops) {
            const std::string fn = std::string("public.rp_ci_") + o.nombre + "_" + f.sufijo;
            const bool like = std::string(o.nombre).find("like") != std::string::npos;
            // LIKE keeps trailing blanks of the pattern meaningful; the other operators ignore them.
            const std::string cuerpo = like ? std::string("lower($1::text) ") + o.op + " lower($2::text)"
                                            : std::string("lower(rtrim($1::text)) ") + o.op + " lower(rtrim($2::text))";
            const std::string crear = "CREATE FUNCTION " + fn + "(" + f.izq + ", " + f.der +
                                      ") RETURNS boolean LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT " +
                                      cuerpo + " $$";
            if (std::string(o.nombre) == "like" && std::string(f.sufijo) == "cc") s.push_back(likeConRango(crear));
            else s.push_back(crear);
            s.push_back(std::string("CREATE OPERATOR public.") + o.op + " (LEFTARG = " + f.izq + ", RIGHTARG = " +
                        f.der + ", FUNCTION = " + fn + ", RESTRICT = " + o.restrict_ + ", JOIN = " + o.join + ")");
        }
    }
    // Trimming or changing the case of a column keeps it comparable in the same way.
    for (const char* fn : {"ltrim", "rtrim", "upper", "lower"}) {
        s.push_back(std::string("CREATE FUNCTION public.") + fn +
                    "(ext.citext) RETURNS ext.citext LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT "
                    "pg_catalog." +
                    fn + "($1::text)::ext.citext $$");
    }
    return s;
}

bool esPedido(const Tabla& t) { return t.nombre.rfind("MV_PEDIDOSREPOSICION", 0) == 0; }

std::string minusculas(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

bool mismoNombre(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

int Tabla::indice(const std::string& columna) const {
    for (size_t i = 0; i < columnas.size(); ++i)
        if (mismoNombre(columnas[i].nombre, columna)) return static_cast<int>(i);
    return -1;
}

const std::vector<Tabla>& tablasPrincipales() {
    static const std::vector<Tabla> t = armarTablas();
    return t;
}

const std::vector<Vista>& vistasPrincipales(Motor motor) {
    static const std::vector<Vista> lite = armarVistas(Motor::Sqlite);
    static const std::vector<Vista> pg = armarVistas(Motor::Postgres);
    return motor == Motor::Sqlite ? lite : pg;
}

const Tabla& tablaConfiguracion() { return tablasPrincipales().front(); }

const Tabla& tabla(const std::string& nombre) {
    for (const auto& t : tablasPrincipales())
        if (mismoNombre(t.nombre, nombre)) return t;
    throw std::out_of_range("unknown table " + nombre);
}

std::vector<std::string> preparacion(Motor motor, bool conVistas) {
    std::vector<std::string> s;
    if (motor == Motor::Sqlite) return s;  // the file is always created anew
    // Only our own objects go, so a database shared with other data keeps it.
    if (conVistas)
        for (auto it = vistasPrincipales(motor).rbegin(); it != vistasPrincipales(motor).rend(); ++it)
            s.push_back("DROP VIEW IF EXISTS " + minusculas(it->nombre) + " CASCADE");
    const auto& tablas = conVistas ? tablasPrincipales() : std::vector<Tabla>{tablaConfiguracion()};
    for (auto it = tablas.rbegin(); it != tablas.rend(); ++it)
        s.push_back("DROP TABLE IF EXISTS " + minusculas(it->nombre) + " CASCADE");
    s.push_back("DROP FUNCTION IF EXISTS public.ltrim(ext.citext), public.rtrim(ext.citext), "
                "public.upper(ext.citext), public.lower(ext.citext) CASCADE");
    for (const char* f : {"eq", "ne", "lt", "le", "gt", "ge", "like", "nlike"})
        for (const char* sig : {"cc(ext.citext, ext.citext)", "ct(ext.citext, text)", "tc(text, ext.citext)"})
            s.push_back(std::string("DROP FUNCTION IF EXISTS public.rp_ci_") + f + "_" + sig + " CASCADE");
    s.push_back("DROP FUNCTION IF EXISTS public.rp_ci_prefijo(text), public.rp_ci_like_fila(text, text) CASCADE");
    // The drops above name ext.citext: make sure it exists before they run.
    s.insert(s.begin(), {"CREATE SCHEMA IF NOT EXISTS ext", "CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA ext"});
    for (auto& c : comparacionPostgres()) s.push_back(c);
    return s;
}

std::string crearTabla(Motor motor, const Tabla& t) {
    std::string s = "CREATE TABLE " + t.nombre + " (";
    std::string clave;
    bool identidad = false;
    for (size_t i = 0; i < t.columnas.size(); ++i) {
        const auto& c = t.columnas[i];
        if (i) s += ", ";
        s += c.nombre + " " + tipoSql(motor, c);
        if (c.tipo == Tipo::Identidad) identidad = true;
        else if (c.clave) clave += (clave.empty() ? "" : ", ") + c.nombre;
    }
    // PostgreSQL builds the keys of the large order tables after the load (terminacion), faster.
    if (!clave.empty() && !identidad && !(motor == Motor::Postgres && esPedido(t)))
        s += ", PRIMARY KEY (" + clave + ")";
    return s + ")";
}

std::string crearVista(Motor, const Vista& v) { return "CREATE VIEW " + v.nombre + " AS " + v.select; }

std::vector<std::string> terminacion(Motor motor) {
    std::vector<std::string> s = {
        "CREATE INDEX IX_PEDIDOS_FECHA ON MV_PEDIDOSREPOSICION (Fecha)",
        "CREATE INDEX IX_ARTICULOS_DESCRIPCION ON MA_ARTICULOS (DESCRIPCION)",
    };
    if (motor == Motor::Postgres) {
        // LIKE '%text%' in the article lookup: trigrams of the lower-case text, the form the inlined
        // LIKE compares. A prefix goes to the ordered index above instead (likeConRango).
        s.push_back("CREATE INDEX IX_ARTICULOS_DESCRIPCION_TRGM ON MA_ARTICULOS USING gin "
                    "(lower(DESCRIPCION::text) ext.gin_trgm_ops)");
        // citext keys ignore letter case but not trailing blanks: a unique index on the trimmed form
        // makes "PRUEBA" and "prueba " the same key, as on SQL Server.
        for (const auto& t : tablasPrincipales()) {
            std::string cols;
            bool texto = false;
            for (const auto& c : t.columnas) {
                if (!c.clave || c.tipo == Tipo::Identidad) continue;
                texto = texto || c.tipo == Tipo::Texto;
                cols += (cols.empty() ? "" : ", ") +
                        (c.tipo == Tipo::Texto ? "lower(rtrim(" + c.nombre + "::text))" : c.nombre);
            }
            if (texto) s.push_back("CREATE UNIQUE INDEX UX_" + t.nombre + " ON " + t.nombre + " (" + cols + ")");
        }
    }
    if (motor == Motor::Sqlite) {
        // A view takes no INSERT on SQLite by itself; the shortage records go to their table.
        s.push_back(
            "CREATE TRIGGER TR_V_MV_FALTANTES INSTEAD OF INSERT ON V_MV_FALTANTES BEGIN "
            "INSERT INTO MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) "
            "VALUES (NEW.FechaHora, NEW.IdArticulo, NEW.Descripcion, NEW.Usuario); END");
        s.push_back("ANALYZE");
    } else {
        // Statistics of the join keys and dates only: without them the first report after a large
        // load can plan a scan of every line, and sampling the citext columns takes seconds.
        // Autovacuum still samples every column later (a column list does not count as a full pass).
        s.insert(s.begin(), {"ALTER TABLE MV_PEDIDOSREPOSICION ADD PRIMARY KEY (IDPEDIDO)",
                             "ALTER TABLE MV_PEDIDOSREPOSICION_ITEMS ADD PRIMARY KEY (IDPEDIDO, RENGLON)"});
        s.push_back("ANALYZE MV_PEDIDOSREPOSICION (IDPEDIDO, Fecha)");
        s.push_back("ANALYZE MV_PEDIDOSREPOSICION_ITEMS (IDPEDIDO, RENGLON)");
    }
    return s;
}

}  // namespace rp::demo
