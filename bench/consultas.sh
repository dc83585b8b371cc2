#!/usr/bin/env bash
# Lookup statements run alone on a table of 1,000,000 articles (the figures the lookup windows'
# timings compare with), on SQLite and, when the RP_TEST_PG_* facts name a server (bench/run.sh
# passes them), on PostgreSQL. Prints the figures; nothing is asserted.
#   bash bench/consultas.sh   [BUILD=build-bench] [DATOS=/tmp/rp-bench] [ARTICULOS=1000000] [VECES=7]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
DATOS=${DATOS:-/tmp/rp-bench}
ARTICULOS=${ARTICULOS:-1000000}
VECES=${VECES:-7}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$BUILD" --target bench_consultas rporvessa-demo -j2 >"$BUILD/bench-consultas.log" 2>&1; then
  tail -20 "$BUILD/bench-consultas.log" >&2
  exit 1
fi
mkdir -p "$DATOS/consultas"
# Generated once and kept: few order lines, many articles.
F="$DATOS/consultas/articulos-$ARTICULOS.db"
[ -f "$F" ] || "$BUILD/bin/rporvessa-demo" --sqlite "$F" --articulos "$ARTICULOS" --lineas 1000 >/dev/null
"$BUILD/bench/bench_consultas" "$F" "$VECES"

if [ -n "${RP_TEST_PG_HOST:-}" ]; then
  DB="consultas_$ARTICULOS"
  HECHO="$DATOS/consultas/$DB.$RP_TEST_PG_PORT.hecho"
  if [ ! -f "$HECHO" ]; then
    export PGPASSWORD=$RP_TEST_PG_PASSWORD
    psql -X -q -h "$RP_TEST_PG_HOST" -p "$RP_TEST_PG_PORT" -U "$RP_TEST_PG_USER" -d "$RP_TEST_PG_DB" \
      -c "DROP DATABASE IF EXISTS $DB" -c "CREATE DATABASE $DB" >/dev/null
    "$BUILD/bin/rporvessa-demo" --postgres "host=$RP_TEST_PG_HOST port=$RP_TEST_PG_PORT user=$RP_TEST_PG_USER password=$RP_TEST_PG_PASSWORD dbname=$DB" \
      --estadisticas "du_$DB" --articulos "$ARTICULOS" --lineas 1000 >/dev/null
    psql -X -q -h "$RP_TEST_PG_HOST" -p "$RP_TEST_PG_PORT" -U "$RP_TEST_PG_USER" -d "$DB" -c "ANALYZE" >/dev/null 2>&1
    touch "$HECHO"
  fi
  "$BUILD/bench/bench_consultas" --postgres "$DB" "$VECES"
fi
