// The demo data set: masters, configuration, users and replenishment orders, from a fixed seed.
#include "Generador.h"

#include <array>
#include <stdexcept>

namespace rp::demo {

// Each call advances the state by a fixed odd step and mixes it with two xor-shift-multiply
// rounds, so the whole sequence follows only from the seed given to the constructor.
uint64_t Azar::siguiente() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Azar::entre(int desde, int hasta) {
    // Both ends are included and hasta must not be below desde: entre(1, 19) takes the draw modulo
    // 19, giving 0..18, then adds 1.
    return desde + static_cast<int>(siguiente() % static_cast<uint64_t>(hasta - desde + 1));
}

// True about porMil times in a thousand: 30 gives 3%, 0 is never true and 1000 is always true.
bool Azar::probabilidad(int porMil) { return entre(0, 999) < porMil; }

std::string alinear(const std::string& codigo, int ancho) {
    // Pads on the left with blanks up to ancho and never truncates: alinear("7", 4) gives "   7",
    // and a code of ancho or more characters comes back unchanged.
    return codigo.size() >= static_cast<size_t>(ancho) ? codigo : std::string(ancho - codigo.size(), ' ') + codigo;
}

namespace {

constexpr int64_t kDesde = 19723;  // 2024-01-01 in days since 1970-01-01
// Orders are dated from kDesde over this many days; the last order date is kDesde + kDias - 1.
constexpr int64_t kDias = 731;     // up to 2025-12-31
constexpr int kProveedores = 150;
constexpr int kClientes = 30;
constexpr int kMarcas = 40;

Valor V(const char* t) { return Valor::de(t); }
Valor V(std::string t) { return Valor::de(std::move(t)); }
Valor E(int64_t n) { return Valor::entero(n); }
// Quantities are stored as amounts in hundredths, so Cant(3) holds 300 and is written as "3.00".
Valor Cant(int64_t unidades) { return Valor::importe(unidades * 100); }
const Valor kNulo{};

// Unit, heading and user codes are four characters wide: unidad(7) is "   7".
std::string unidad(int n) { return alinear(std::to_string(n), 4); }

// Looks the table up by name, so an unknown name throws std::out_of_range before anything is
// written. An empty row list still opens and closes the table.
void escribir(Destino& d, const char* nombre, const std::vector<Fila>& filas) {
    const Tabla& t = tabla(nombre);
    d.comenzarTabla(t);
    for (const auto& f : filas) {
        // Every row must have as many values as the table has columns; a wrong row throws before
        // it reaches the destination, and the table stays open.
        if (f.size() != t.columnas.size()) throw std::logic_error(std::string("row width of ") + nombre);
        d.fila(f);
    }
    d.terminarTabla();
}

const std::array kRubros = {"Almacén",   "Bebidas",  "Limpieza",   "Perfumería", "Lácteos",  "Fiambrería", "Panadería",
                            "Congelados", "Verdulería", "Carnicería", "Bazar",    "Electro",  "Textil",     "Librería",
                            "Juguetería", "Ferretería", "Jardín",     "Mascotas",   "Bebés",    "Golosinas",  "Vinos",
                            "Cervezas",   "Snacks",     "Infusiones", "Conservas"};
const std::array kFamilias1 = {"Alimentos", "Bebidas", "Limpieza", "Perfumería", "Hogar", "Frescos"};
const std::array kFamilias2 = {"Secos", "Envasados", "Importados", "Regionales"};
const std::array kFamilias3 = {"Básicos", "Selección", "Ofertas", "Temporada", "Mayorista"};
const std::array kCiudades = {"Centro",    "Palermo",  "Belgrano", "Caballito", "Flores", "Quilmes",
                              "Lanús",     "Morón",    "San Isidro", "Tigre",   "La Plata", "Pilar",
                              "Escobar",   "Luján",    "Mercedes", "Cañuelas",  "Zárate", "Campana"};
const std::array kProductos = {
    "Arroz",    "Azúcar",      "Harina",   "Aceite",        "Yerba",    "Té",          "Café",     "Fideos",
    "Galletitas", "Jabón",     "Detergente", "Lavandina",   "Shampoo",  "Leche",       "Yogur",    "Queso",
    "Manteca",  "Dulce de leche", "Mermelada", "Atún",      "Arvejas",  "Tomate triturado", "Sal", "Vinagre",
    "Gaseosa",  "Agua mineral", "Jugo",     "Cerveza",       "Vino tinto", "Papel higiénico", "Servilletas", "Pañales",
    "Alfajor",  "Chocolate",   "Caramelos", "Pan lactal",   "Salchichas", "Hamburguesas", "Helado", "Esponja",
    "Escoba",   "Balde",       "Pilas",    "Lámpara",       "Cuaderno", "Lápiz",       "Pelota",   "Alimento balanceado",
    "Maceta",   "Tornillos"};
const std::array kVariantes = {"clásico", "light",  "premium", "integral", "familiar", "económico",
                               "extra",   "suave",  "intenso", "natural",  "orgánico", "común"};
const std::array kEnvases = {"250 g", "500 g", "1 kg", "2 kg", "1 l", "1,5 l", "2,25 l", "x 6", "x 12", "x 30"};
const std::array kSilabas1 = {"Dol", "Mar", "Ser", "Tre", "Vi", "Cas", "Lu", "Pam", "Ro", "Ga", "Bel", "Nor"};
const std::array kSilabas2 = {"var", "ena", "sur", "mina", "dal", "tino", "co", "nova", "lar", "via"};

template <size_t N>
const char* elegir(Azar& a, const std::array<const char*, N>& lista) {
    // Takes exactly one draw from a, so each call shifts every later value of that generator.
    return lista[static_cast<size_t>(a.entre(0, static_cast<int>(N) - 1))];
}

// Takes two draws from a, one from each syllable list.
std::string nombrePropio(Azar& a) { return std::string(elegir(a, kSilabas1)) + elegir(a, kSilabas2); }

// With estadisticas only the TIMEOUT row is returned. Otherwise one row per entry of principal,
// each with five values: key, value, a null, group and 0.
std::vector<Fila> configuracion(bool estadisticas) {
    struct C {
        const char* clave;
        const char* valor;
        const char* grupo;
    };
    static const C principal[] = {
        {"NOMBRE", "Distribuidora del Sur S.A.", "Empresa"},
        {"Calle", "Av. San Martin", "Empresa"},
        {"NUMERO", "1250", "Empresa"},
        {"CUENTACTRODIST", kCuentaCentro, "Stock"},
        {"CFondo", "16776960", "Pantalla"},
        {"CLetra", "0", "Pantalla"},
        {"THEME", "1", "Pantalla"},
        {"FlatToolbars", "SI", "Pantalla"},
        {"SS_CONFIDENCIALIDAD", "NO", "Seguridad"},
        {"SS_BloqueoActivo", "NO", "Seguridad"},
        {"Top_Default", "1000", "Consultas"},
        {"TopConsArt", "1000", "Consultas"},
        {"UsaConsultaLike", "SI", "Consultas"},
        {"EXIGECLAVECONSULTALIKEARTICULOS", "NO", "Consultas"},
        {"MostrarStockenConsultas", "SI", "Consultas"},
        {"Stk_Nivel1", "12632256", "Consultas"},
        {"Stk_Nivel2", "8454016", "Consultas"},
        {"Stk_Nivel3", "8421631", "Consultas"},
        {"Stk_Nivel4", "255", "Consultas"},
        {"NOM_PCLASE1", "Lista 1", "Precios"},
        {"NOM_PCLASE2", "Lista 2", "Precios"},
        {"NOM_PCLASE3", "Mayorista", "Precios"},
        {"NOM_PCLASE4", "Distribuidor", "Precios"},
        {"NOM_PCLASE5", "Lista 5", "Precios"},
        {"NOM_PCLASE6", "Lista 6", "Precios"},
        {"NOM_PCLASE7", "Lista 7", "Precios"},
        {"NOM_PCLASE8", "Costo", "Precios"},
        {"TituloClientes", "Clientes", "General"},
        {"TituloProveedores", "Proveedores", "General"},
        {"CantidadDecimales", "2", "General"},
        {"UsaMultilesMonedas", "NO", "General"},
        {"UsaFacturaProforma", "NO", "Ventas"},
        {"USACCOSTO", "NO", "Contabilidad"},
        {"USA_STK_STOCK_UDKG", "NO", "Stock"},
        {"UNIDADDEMEDIDA_M3", "M3", "Stock"},
        {"UNIDADDEMEDIDA_BL", "BL", "Stock"},
        {"UNIDADDEMEDIDA_KG", "KG", "Stock"},
        {"PERIODO", "2025", "Contabilidad"},
        {"RazonSocialPorUneg", "NO", "General"},
        {"VALIDACODIGOBARRA", "NO", "Stock"},
        {"ModuloOrdenDeTrabajo", "NO", "General"},
        {"V_ModificaCPrecio", "NO", "Ventas"},
        {"C_ModificaCPrecio", "NO", "Compras"},
        {"MADERERA", "NO", "General"},
        {"MaxDto", "15", "Ventas"},
        {"MaxDtoProforma", "10", "Ventas"},
        {"PideClave_StockNeg", "NO", "Seguridad"},
        {"PideClave_MarkUpBase", "NO", "Seguridad"},
        {"PideClave_LimiteCredito", "NO", "Seguridad"},
        {"UTILIZARFECHADIA", "SI", "General"},
        {"AsignacionAutomaticaDeLoteING", "NO", "Stock"},
        {"AsignacionAutomaticaDeLoteINGOP", "NO", "Stock"},
        {"CONDIVAEMPRESA", "1", "Impuestos"},
    };
    std::vector<Fila> filas;
    if (estadisticas) {
        filas.push_back({V("TIMEOUT"), V("360"), kNulo, V("BaseDeDatos"), E(0)});
        return filas;
    }
    for (const auto& c : principal) filas.push_back({V(c.clave), V(c.valor), kNulo, V(c.grupo), E(0)});
    return filas;
}

void maestros(Destino& d, const Opciones& o) {
    // The masters get their own generator, so their values do not depend on the order pass. Its
    // draws come in a fixed sequence (brands, accounts, articles), and moving any draw changes
    // everything generated after it.
    Azar a(o.semilla ^ 0x6D61657374726F73ull);
    escribir(d, "TA_CONFIGURACION", configuracion(false));
    escribir(d, "ta_usuarios",
             {{V("DEMO"), V("Usuario de demostración"), V("demo"), E(1), V(unidad(1)), E(0)},
              {V("SUPERVISOR"), V("Supervisor"), V("supervisor"), E(1), V(unidad(1)), E(0)},
              {V("VENDEDOR"), V("Vendedor de sucursal"), V("vendedor"), E(0), V(unidad(3)), E(0)}});
    escribir(d, "TA_MENU",
             {{V("RPORVESSA"), V("Reporte de Faltantes de Mercaderia"), V("rporvessa")},
              {V("RO000VO"), V("Menu Principal"), V("RO000VO")}});
    escribir(d, "TA_TAREAS", {{V("DEMO"), V("RPORVESSA")}, {V("VENDEDOR"), V("RPORVESSA")}});
    escribir(d, "TA_CPTE",
             {{V("PR"), V("Pedido de Reposición"), V("Stock")},
              {V("OC"), V("Orden de Compra"), V("Compras")},
              {V("FC"), V("Factura de Compra"), V("Compras")},
              {V("FV"), V("Factura de Venta"), V("Ventas")}});

    std::vector<Fila> unidades, depositos, cajas;
    // ciudad only advances for stores. Units 1 and 7 are centres, which leaves 18 stores, one for
    // each of the 18 entries of kCiudades, so kUnidades less the two centres must stay within that
    // list.
    for (int u = 1, ciudad = 0; u <= kUnidades; ++u) {
        const bool centro = (u == kCentros[0] || u == kCentros[1]);
        const std::string nombre = u == kCentros[0]   ? "Centro de Distribución Norte"
                                   : u == kCentros[1] ? "Centro de Distribución Sur"
                                                      : std::string("Sucursal ") + kCiudades[ciudad++];
        // The address number grows with the code (unit 2 gets "Calle 174"), and the last value is
        // 1 for the two centres and 0 for stores.
        unidades.push_back({V(unidad(u)), V(nombre), V("Calle " + std::to_string(100 + 37 * u)), E(centro)});
        // Each unit gets one deposit and one cash desk that both carry the unit's own code.
        depositos.push_back({V(unidad(u)), V("Depósito " + nombre), V(unidad(u))});
        cajas.push_back({V(unidad(u)), V("Caja " + nombre), V(unidad(u))});
    }
    escribir(d, "TA_UNIDADNEGOCIO", unidades);
    escribir(d, "TA_DEPOSITO", depositos);
    escribir(d, "TA_CAJAS", cajas);

    std::vector<Fila> rubros;
    // Headings are numbered from 1 in list order, so the 25 headings get "   1" to "  25".
    for (size_t r = 0; r < kRubros.size(); ++r) rubros.push_back({V(unidad(static_cast<int>(r) + 1)), V(kRubros[r])});
    escribir(d, "TA_RUBROS", rubros);

    // Three levels: "01", "0101", "010101"; articles hang from the third.
    std::vector<Fila> familias;
    std::vector<std::string> hojas;
    // One-based and two digits wide: 0 gives "01" and 9 gives "10". The lists must stay under 99
    // entries.
    auto dos = [](size_t n) { return std::string(n + 1 < 10 ? "0" : "") + std::to_string(n + 1); };
    for (size_t i = 0; i < kFamilias1.size(); ++i) {
        familias.push_back({V(dos(i)), V(kFamilias1[i])});
        for (size_t j = 0; j < kFamilias2.size(); ++j) {
            familias.push_back({V(dos(i) + dos(j)), V(std::string(kFamilias1[i]) + " " + kFamilias2[j])});
            for (size_t k = 0; k < kFamilias3.size(); ++k) {
                // Only third-level codes are kept as leaves: 6 × 4 × 5 = 120 leaves, and 6 + 24 +
                // 120 = 150 family rows in all.
                hojas.push_back(dos(i) + dos(j) + dos(k));
                familias.push_back(
                    {V(hojas.back()), V(std::string(kFamilias1[i]) + " " + kFamilias2[j] + " " + kFamilias3[k])});
            }
        }
    }
    escribir(d, "TA_FAMILIAS", familias);

    std::vector<Fila> marcas;
    // Brand names are kept so that each article description repeats the exact name written to the
    // brand row.
    std::vector<std::string> nombresMarca;
    for (int m = 1; m <= kMarcas; ++m) {
        char cod[16];
        // Three-digit codes: brand 7 is "007", the same format the articles use at their brand
        // column.
        std::snprintf(cod, sizeof cod, "%03d", m);
        nombresMarca.push_back(nombrePropio(a));
        marcas.push_back({V(cod), V(nombresMarca.back())});
    }
    escribir(d, "TA_TIPOARTICULO", marcas);

    std::vector<Fila> cuentas;
    // Three fixed accounts come first. Suppliers follow with codes 100 to 249 and kind "P", then
    // customers with codes 500 to 529 and kind "C". The last value is 1 for about 3% of them.
    cuentas.push_back({V(kCuentaCentro), V("Centro de Distribución - Reposición"), V("Reposición a sucursales"), V("G"),
                       kNulo, E(0)});
    cuentas.push_back({V("1102"), V("Reposición entre Sucursales"), V("Reposición entre sucursales"), V("G"), kNulo, E(0)});
    cuentas.push_back({V("2101"), V("Proveedores Varios"), V("Proveedores varios"), V("G"), kNulo, E(0)});
    for (int p = 0; p < kProveedores; ++p) {
        const std::string nombre = "Distribuidora " + nombrePropio(a) + (a.probabilidad(500) ? " S.A." : " S.R.L.");
        cuentas.push_back({V(std::to_string(100 + p)), V(nombre), V(nombre), V("P"), V("Sr. " + nombrePropio(a)),
                           E(a.probabilidad(30))});
    }
    for (int c = 0; c < kClientes; ++c) {
        const std::string nombre = "Comercial " + nombrePropio(a);
        cuentas.push_back(
            {V(std::to_string(500 + c)), V(nombre), V(nombre), V("C"), V("Sra. " + nombrePropio(a)), E(a.probabilidad(30))});
    }
    escribir(d, "MA_CUENTAS", cuentas);

    // Streamed row by row: --articulos may be large.
    const Tabla& tArticulos = tabla("MA_ARTICULOS");
    // Rows go straight to the destination instead of through escribir, so no vector of o.articulos
    // rows is built. That also skips the row-width check, and the column count of the row built
    // below must match MA_ARTICULOS.
    d.comenzarTabla(tArticulos);
    // Article codes are 10000 + i padded to 25: i = 1 gives "10001" behind 20 blanks. The order
    // lines build their codes the same way, so every article number from 1 to o.articulos they
    // pick exists here.
    for (int i = 1; i <= o.articulos; ++i) {
        const int marca = a.entre(1, kMarcas);
        char cod[16];
        std::snprintf(cod, sizeof cod, "%03d", marca);
        const std::string descripcion = std::string(elegir(a, kProductos)) + " " + nombresMarca[marca - 1] + " " +
                                        elegir(a, kVariantes) + " " + elegir(a, kEnvases);
        // A braced list runs its expressions left to right, so the draws are taken in column order
        // and stay reproducible.
        Fila f{V(alinear(std::to_string(10000 + i), 25)),
               V(descripcion),
               V(unidad(a.entre(1, static_cast<int>(kRubros.size())))),
               V(hojas[static_cast<size_t>(a.entre(0, static_cast<int>(hojas.size()) - 1))]),
               V(cod),
               V(std::to_string(100 + a.entre(0, kProveedores - 1))),
               E(a.probabilidad(30)),
               Cant(a.entre(0, 50)),
               Cant(a.entre(0, 500))};
        // A cost from 0.50 to 2500.00.
        const int64_t costo = a.entre(50, 250000);  // hundredths
        // Eight prices. Lists 1 to 7 are cost × (145 − 5p) / 100, from 140% down to 110%, and list
        // 8 is the cost itself. With costo 1000: p = 1 gives 1400, p = 7 gives 1100 and p = 8
        // gives 1000. The integer division drops any fraction of a hundredth.
        for (int p = 1; p <= 8; ++p) f.push_back(Valor::importe(p == 8 ? costo : costo * (100 + 45 - 5 * p) / 100));
        // The date falls 400 to 10 days before kDesde, and the time falls between 09:00:00 and
        // 17:00:00.
        f.push_back(Valor::fechaHora(kDesde - 400 + a.entre(0, 390), 9 * 3600 + a.entre(0, 8 * 3600)));
        d.fila(f);
    }
    d.terminarTabla();

    escribir(d, "MA_POSICIONES",
             {{V("1"), V("Activo")}, {V("11"), V("Activo Corriente")}, {V("111"), V("Caja y Bancos")},
              {V("2"), V("Pasivo")}, {V("21"), V("Pasivo Corriente")}, {V("211"), V("Proveedores")}});
    escribir(d, "TA_CCOSTO",
             {{V("1"), V("Administración")}, {V("2"), V("Ventas")}, {V("21"), V("Ventas Mayoristas")},
              {V("3"), V("Logística")}});
    escribir(d, "TA_VENDEDORES",
             {{V(unidad(1)), V("Laura Gómez")}, {V(unidad(2)), V("Martín Pérez")}, {V(unidad(3)), V("Sofía Núñez")}});
    escribir(d, "TA_TECNICOS", {{V(unidad(1)), V("Jorge Ibáñez")}, {V(unidad(2)), V("Carla Ruiz")}});
    escribir(d, "TA_TAREASDEF",
             {{V(unidad(1)), V("Reposición")}, {V(unidad(2)), V("Inventario")}, {V(unidad(3)), V("Recepción")}});
    escribir(d, "MA_MANTENIMIENTOS", {{V("1"), V("Autoelevadores")}, {V("2"), V("Cámaras de frío")}});
    escribir(d, "MA_CONTACTOS",
             {{V("1"), V("Ana Torres"), V("Belgrano 120"), V("Quilmes"), V("4253-1100")},
              {V("2"), V("Raúl Medina"), V("Mitre 455"), V("Lanús"), V("4241-2200")}});
    // Tables the program writes start empty.
    for (const char* vacia : {"Control_Acceso", "TA_CONFIG_FORM", "AUX_ERR", "TA_REPORTES", "MV_FALTANTES"})
        escribir(d, vacia, {});
}

// The values index kEstados, so both lists must keep the same order.
enum Estado : uint8_t { Pendiente, Preparada, Finalizada, Anulada };
const char* const kEstados[] = {"Pendiente", "Preparada", "Finalizada", "Anulada"};

// Everything the line pass needs from a header, kept small because there is one per order. It fits
// in uint8_t because an order has at most 19 lines and there are four states.
struct Pedido {
    uint8_t renglones;
    uint8_t estado;
};

Resumen pedidos(Destino& d, const Opciones& o) {
    Resumen r;
    // Headers first (one COPY stream at a time), keeping what the lines need.
    Azar a(o.semilla ^ 0x706564696446F73ull);
    // Orders have 1 to 19 lines, 10 on average, so about lineas / 10 orders are expected.
    std::vector<Pedido> lista;
    lista.reserve(static_cast<size_t>(o.lineas / 10 + 1));
    // One counter per unit code, 1 to kUnidades. Index 0 is unused, and all start at zero.
    std::array<int, kUnidades + 1> secuencia{};
    const char* const usuarios[] = {"DEMO", "VENDEDOR", "SUPERVISOR"};
    // Only the 18 non-centre units send orders.
    std::vector<int> tiendas;
    for (int u = 1; u <= kUnidades; ++u)
        if (u != kCentros[0] && u != kCentros[1]) tiendas.push_back(u);

    const Tabla& cabecera = tabla("MV_PEDIDOSREPOSICION");
    d.comenzarTabla(cabecera);
    // The row is reused: every column is assigned again on each order before it is written.
    Fila f(cabecera.columnas.size());
    // The loop stops when exactly o.lineas lines are planned. The last order is cut short: with
    // 100005 lines, 100000 done and a draw of 12, it gets 5. With 0 lines no order is made and the
    // division below never runs.
    for (int64_t hechas = 0; hechas < o.lineas;) {
        const auto renglones = static_cast<int>(std::min<int64_t>(a.entre(1, 19), o.lineas - hechas));
        // Dates follow line progress, so they never go back. Halfway (hechas = lineas / 2) gives
        // kDesde + 365, and since hechas < lineas the date never passes the last day.
        const int64_t fecha = kDesde + hechas * kDias / o.lineas;
        // Days before the last day of the period: 0 for orders dated on that day.
        const int64_t antiguedad = kDesde + kDias - 1 - fecha;
        const int x = a.entre(0, 999);
        // In the last 30 days: 45% pending, 35% prepared, 17% finished and 3% cancelled. Older
        // orders are 92% finished, 5% prepared and 3% cancelled, and never pending.
        const Estado e = antiguedad < 30 ? (x < 450 ? Pendiente : x < 800 ? Preparada : x < 970 ? Finalizada : Anulada)
                                         : (x < 920 ? Finalizada : x < 970 ? Preparada : Anulada);
        const int origen = tiendas[static_cast<size_t>(a.entre(0, static_cast<int>(tiendas.size()) - 1))];
        // 70% go to unit 1 and 30% to unit 7.
        const int destino = a.probabilidad(700) ? kCentros[0] : kCentros[1];
        char comprobante[32];
        // Numbered per sending unit: the third order from unit 5 is "0005-00000003".
        std::snprintf(comprobante, sizeof comprobante, "%04d-%08d", origen, ++secuencia[static_cast<size_t>(origen)]);
        ++r.pedidos;
        // The running count is the order number, starting at 1. The line pass gives the same
        // number to the order in position p as p + 1, because lista keeps this order.
        f[0] = E(r.pedidos);
        f[1] = V(comprobante);
        f[2] = Valor::fecha(fecha);
        f[3] = V(kEstados[e]);
        f[4] = V(unidad(origen));
        f[5] = V(unidad(destino));
        // 90% use kCuentaCentro and the rest use the between-stores account.
        f[6] = V(a.probabilidad(900) ? kCuentaCentro : "1102");
        f[7] = V(usuarios[a.entre(0, 2)]);
        // About 5% are marked urgent; the rest leave the column null.
        f[8] = a.probabilidad(50) ? V("Urgente") : kNulo;
        // Created on the order's date between 08:00:00 and 18:00:00.
        f[9] = Valor::fechaHora(fecha, 8 * 3600 + a.entre(0, 10 * 3600));
        d.fila(f);
        lista.push_back({static_cast<uint8_t>(renglones), static_cast<uint8_t>(e)});
        hechas += renglones;
    }
    d.terminarTabla();

    // The lines use their own generator, so a change in how many draws the header pass takes does
    // not shift the lines.
    Azar b(o.semilla ^ 0x6C696E656173ull);
    const Tabla& items = tabla("MV_PEDIDOSREPOSICION_ITEMS");
    d.comenzarTabla(items);
    Fila g(items.columnas.size());
    // 5000 articles give 500 popular ones. With fewer than 20 articles it is still 1.
    const int populares = std::max(1, o.articulos / 10);
    for (size_t p = 0; p < lista.size(); ++p) {
        for (int n = 1; n <= lista[p].renglones; ++n) {
            // Half of the lines go to the tenth of the articles that sells most.
            const int articulo = b.probabilidad(500) ? b.entre(1, populares) : b.entre(1, o.articulos);
            const int pedida = b.entre(1, 48);
            const auto e = static_cast<Estado>(lista[p].estado);
            // Pending and cancelled lines are not prepared and take no draw. Otherwise 80% are
            // prepared in full and the rest get 0 to pedida − 1. pedida is at least 1, so that
            // range is never empty.
            const int preparada = (e == Pendiente || e == Anulada) ? 0
                                  : b.probabilidad(800)            ? pedida
                                                                   : b.entre(0, pedida - 1);
            g[0] = E(static_cast<int64_t>(p) + 1);
            g[1] = E(n);
            // Same code format as the articles, so the line points at an article that was written.
            g[2] = V(alinear(std::to_string(10000 + articulo), 25));
            g[3] = Cant(pedida);
            g[4] = Cant(preparada);
            d.fila(g);
            ++r.lineas;
        }
    }
    d.terminarTabla();
    return r;
}

}  // namespace

Resumen generarPrincipal(Destino& d, const Opciones& o) {
    // At least one article is needed because lines draw from 1 to o.articulos. Zero lines is
    // allowed and yields no orders.
    if (o.lineas < 0 || o.articulos < 1) throw std::invalid_argument("--lineas must be 0 or more and --articulos 1 or more");
    // The order matters. First old objects are dropped and support objects made, then tables are
    // created and loaded. Views come only after the data because a view may read an earlier one,
    // and indexes come last, after the load.
    for (const auto& s : preparacion(d.motor(), true)) d.ejecutar(s);
    for (const auto& t : tablasPrincipales()) d.ejecutar(crearTabla(d.motor(), t));
    maestros(d, o);
    const Resumen r = pedidos(d, o);
    for (const auto& v : vistasPrincipales(d.motor())) d.ejecutar(crearVista(d.motor(), v));
    for (const auto& s : terminacion(d.motor())) d.ejecutar(s);
    // Nothing is written after terminar.
    d.terminar();
    return r;
}

void generarEstadisticas(Destino& d) {
    // Without views: the statistics database holds only its configuration table.
    for (const auto& s : preparacion(d.motor(), false)) d.ejecutar(s);
    d.ejecutar(crearTabla(d.motor(), tablaConfiguracion()));
    escribir(d, "TA_CONFIGURACION", configuracion(true));
    d.terminar();
}

}  // namespace rp::demo
