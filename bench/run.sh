#!/usr/bin/env bash
# Builds the benchmarks and prints every figure beside its goal and beside the statement alone, on
# SQLite and on a PostgreSQL server of its own (nothing is asserted).
#   bash bench/run.sh [--lineas N] [--motores "sqlite postgres"] [--informes "Resumido Consolidado"]
#                     [--sin-generacion] [--sin-otros]   (--sin-otros: only the two reports' figures)
#   environment: BUILD (build folder, default build-bench), DATOS (demo databases, default $BUILD/bench-datos)
# The demo databases are generated once per size and kept in DATOS (the PostgreSQL cluster too: it is
# stopped at the end and started again by the next run). Other benchmark scripts bench/*.sh run at the
# end with BUILD, DATOS, LINEAS, the RP_TEST_PG_* facts and BENCH_PG (ODBC text of the demo database).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
LINEAS=1000000
MOTORES="sqlite postgres"
INFORMES="Resumido Consolidado"
GENERACION=1
OTROS=1
while [ $# -gt 0 ]; do
  case "$1" in
    --lineas) LINEAS=$2; shift 2 ;;
    --motores) MOTORES=$2; shift 2 ;;
    --informes) INFORMES=$2; shift 2 ;;
    --sin-generacion) GENERACION=0; shift ;;
    --sin-otros) OTROS=0; shift ;;
    *) echo "usage: bash bench/run.sh [--lineas N] [--motores \"sqlite postgres\"] [--informes \"Resumido Consolidado\"] [--sin-generacion] [--sin-otros]" >&2
       exit 2 ;;
  esac
done
BUILD=${BUILD:-build-bench}
case "$BUILD" in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
DATOS=${DATOS:-$BUILD/bench-datos}
case "$DATOS" in /*) ;; *) DATOS=$ROOT/$DATOS ;; esac
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} BUILD DATOS LINEAS
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then XDG_RUNTIME_DIR=$(mktemp -d); chmod 700 "$XDG_RUNTIME_DIR"; export XDG_RUNTIME_DIR; fi
# A build folder that exists keeps its own build type.
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target bench_motor bench_vista rporvessa-demo -j2 >/dev/null
mkdir -p "$DATOS"
B="$BUILD/bench/bench_motor"
V="$BUILD/bench/bench_vista"
R=reports
RESUMIDO=("0=Nombreempresa = 'Distribuidora del Sur S.A.'" "7=ESTADOS = 'Pendiente,Finalizada,Anulada,Preparada'"
          "orden=+{Vt_pedidosreposicion.Fecha}")
CONSOLIDADO=("0=Nombreempresa = 'Distribuidora del Sur S.A.'" "7=GRUPO=" "8=MostrarMayor=0" "9=TipoMayor=0")

if [ "$GENERACION" = 1 ] && [ -f bench/datos.sh ]; then
  echo "== demo database generation (1,000,000 lines, fresh databases)"
  BUILD_DIR="$BUILD" bash bench/datos.sh || echo "(bench/datos.sh failed)"
fi

demo_sqlite() {  # demo_sqlite LINES -> file, generated once and kept
  local f="$DATOS/demo-$1.db"
  [ -f "$f" ] || "$BUILD/bin/rporvessa-demo" --sqlite "$f" --estadisticas "$DATOS/du-$1.db" --lineas "$1" >/dev/null
  echo "$f"
}

PGDIR="$DATOS/pg"
pg_arriba=0
pg_parar() { [ "$pg_arriba" = 1 ] && bash scripts/pg-cluster.sh stop "$PGDIR" || true; }
trap pg_parar EXIT
pg_iniciar() {
  if [ -f "$PGDIR/env" ] && [ -d "$PGDIR/data" ]; then
    # A cluster already running (another run, by hand) is left running at the end.
    (exec 3<>"/dev/tcp/127.0.0.1/$(cat "$PGDIR/port")") 2>/dev/null || pg_arriba=1
    eval "$(bash scripts/pg-cluster.sh resume "$PGDIR")"
  else
    rm -rf "$PGDIR"
    eval "$(bash scripts/pg-cluster.sh start "$PGDIR")"
    pg_arriba=1
  fi
  export RP_TEST_PG_HOST RP_TEST_PG_PORT RP_TEST_PG_USER RP_TEST_PG_PASSWORD RP_TEST_PG_DB
  export PGPASSWORD=$RP_TEST_PG_PASSWORD
}
psql_demo() { psql -X -q -h "$RP_TEST_PG_HOST" -p "$RP_TEST_PG_PORT" -U "$RP_TEST_PG_USER" "$@"; }
demo_postgres() {  # demo_postgres LINES -> ODBC text of the demo database, generated once and kept
  local db="demo_$1"
  if [ ! -f "$PGDIR/$db.hecho" ]; then
    psql_demo -d "$RP_TEST_PG_DB" -c "DROP DATABASE IF EXISTS $db" -c "CREATE DATABASE $db" >/dev/null
    "$BUILD/bin/rporvessa-demo" --postgres "host=$RP_TEST_PG_HOST port=$RP_TEST_PG_PORT user=$RP_TEST_PG_USER password=$RP_TEST_PG_PASSWORD dbname=$db" \
      --estadisticas "du_$1" --lineas "$1" >/dev/null
    psql_demo -d "$db" -c "SET client_min_messages = error" -c "VACUUM ANALYZE" >/dev/null
    touch "$PGDIR/$db.hecho"
  fi
  echo "DRIVER={PostgreSQL Unicode};SERVER=$RP_TEST_PG_HOST;PORT=$RP_TEST_PG_PORT;DATABASE=$db;UID=$RP_TEST_PG_USER;PWD=$RP_TEST_PG_PASSWORD;"
}

ajustes() {  # prints the preview's settings of a layout, one a line
  case "$1" in *Resumido*) printf '%s\n' "${RESUMIDO[@]}" ;; *) printf '%s\n' "${CONSOLIDADO[@]}" ;; esac
}
segundos() { sed -n "s/.*$1 \([0-9.]*\) s.*/\1/p"; }
psql_segundos() {  # psql_segundos DB SQL -> seconds psql needs to run it and receive every row
  local s e
  s=$(date +%s.%N)
  psql_demo -d "$1" -A -t -o /dev/null -c "$2"
  e=$(date +%s.%N)
  awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }'
}

medir() { "$@" || echo "(failed)"; }  # one figure; a failure does not end the run
cifras() {  # cifras ENGINE DB [PGDB]
  local motor=$1 db=$2 pgdb=${3:-} out psql informe lay
  echo "== $motor, $(printf "%'d" "$LINEAS" 2>/dev/null || echo "$LINEAS") order lines"
  for lay in $INFORMES; do
    local nombre; [ $lay = Resumido ] && nombre=summary || nombre=consolidated
    local L=$R/RP_Orvessa_$lay.rpt
    local sentencia="$DATOS/$motor-$lay.sql" grande=0
    [ "$LINEAS" -le 1000000 ] || grande=1  # only the whole PDF, once, and psql on its statement
    rm -f "$sentencia"
    if [ $grande = 0 ]; then
      echo -n "$nombre report, first page (goal < 0.5 s): "; medir "$B" primera-pagina "$db" "$L"
      out=$(BENCH_SENTENCIA="$sentencia" medir "$B" lectura "$db" "$L")
      echo "$nombre report, $out (goal < 1.3x)"
      if [ -n "$pgdb" ] && [ -s "$sentencia" ]; then
        psql=$(psql_segundos "$pgdb" "$(cat "$sentencia")")
        informe=$(echo "$out" | segundos "report rows")
        awk -v p="$psql" -v i="${informe:-0}" -v n="$nombre" \
          'BEGIN { printf "%s report, fetch vs psql (goal <= 1.3x): psql %.3f s, report rows %.3f s, ratio %.2f\n", n, p, i, i / p }'
      fi
    fi
    echo -n "$nombre report, whole PDF (goal <= 2x its statement alone; peak < 300 MB): "
    BENCH_SOLO_PDF=$grande BENCH_SENTENCIA="$sentencia" medir "$B" pdf "$db" "$L" "$DATOS/$motor-$lay.pdf"
    if [ -n "$pgdb" ] && [ -s "$sentencia" ]; then
      echo "$nombre report, its statement alone in psql: $(psql_segundos "$pgdb" "$(cat "$sentencia")") s"
    fi
    [ $grande = 0 ] || continue
    local slots=(); mapfile -t slots < <(ajustes "$L")
    echo -n "$nombre report in the preview (goal: peak < 300 MB): "; medir "$V" "$db" "$L" "${slots[@]}"
    if [ $lay = Consolidado ] && [ "$LINEAS" -le 1000000 ]; then
      # The same report with every line streamed to the engine, as before the database summed them.
      echo -n "$nombre report, every line streamed, first page: "; BENCH_TODAS_LAS_FILAS=1 medir "$B" primera-pagina "$db" "$L"
      echo -n "$nombre report, every line streamed, whole PDF: "
      BENCH_TODAS_LAS_FILAS=1 medir "$B" pdf "$db" "$L" "$DATOS/$motor-$lay-filas.pdf"
    fi
  done
}

for motor in $MOTORES; do
  case "$motor" in
    sqlite) cifras sqlite "$(demo_sqlite "$LINEAS")" ;;
    postgres)
      pg_iniciar
      BENCH_PG=$(demo_postgres "$LINEAS"); export BENCH_PG
      cifras postgres "$BENCH_PG" "demo_$LINEAS"
      ;;
    *) echo "unknown engine $motor" >&2 ;;
  esac
done

[ "$OTROS" = 1 ] || exit 0
echo "== PDF throughput, grouped list, SQLite (goals: 10,000 rows < 0.18 s; 100,000 rows < 1.3 s; peak < 150 MB)"
for n in 10000 100000; do
  echo -n "$n rows: "; "$B" pdf "$(demo_sqlite $n)" bench/agrupado.rpt "$DATOS/agrupado-$n.pdf"
done

echo "== data layer"
cmake --build "$BUILD" --target bench_db -j2 >/dev/null && "$BUILD/bench/bench_db" || echo "(bench_db failed)"

# Other benchmarks: every bench/*.sh but this one, the generation (above) and the preview (above).
for s in bench/*.sh; do
  case "$(basename "$s")" in run.sh | datos.sh | vista.sh) continue ;; esac
  echo "== $s"
  bash "$s" || echo "($s failed)"
done
