#!/usr/bin/env bash
# Lookup statements run alone on a table of 1,000,000 articles (the figures the lookup windows'
# timings compare with). Prints the figures; nothing is asserted.
#   bash bench/consultas.sh   [BUILD=build-bench] [DATOS=/tmp/rp-bench] [ARTICULOS=1000000] [VECES=7]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
DATOS=${DATOS:-/tmp/rp-bench}
ARTICULOS=${ARTICULOS:-1000000}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$BUILD" --target bench_consultas rporvessa-demo -j2 >"$BUILD/bench-consultas.log" 2>&1; then
  tail -20 "$BUILD/bench-consultas.log" >&2
  exit 1
fi
mkdir -p "$DATOS/consultas"
F="$DATOS/consultas/articulos-$ARTICULOS.db"
# Generated once and kept: few order lines, many articles.
[ -f "$F" ] || "$BUILD/bin/rporvessa-demo" --sqlite "$F" --articulos "$ARTICULOS" --lineas 1000 >/dev/null
"$BUILD/bench/bench_consultas" "$F" "${VECES:-7}"
