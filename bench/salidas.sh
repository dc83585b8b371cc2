#!/usr/bin/env bash
# Row exports of the summary report over the demo database (default 1,000,000 order lines): time,
# file size and peak memory of the XLSX (goal: peak < 100 MB at any size) and of the CSV.
# Prints the figures; nothing is asserted. Run by bench/run.sh, or alone:
#   bash bench/salidas.sh   [BUILD=build-bench] [DATOS=$BUILD/bench-datos] [LINEAS=1000000]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
case "$BUILD" in /*) ;; *) BUILD=$PWD/$BUILD ;; esac
DATOS=${DATOS:-$BUILD/bench-datos}
LINEAS=${LINEAS:-1000000}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then XDG_RUNTIME_DIR=$(mktemp -d /tmp/rp-xdg.XXXXXX); export XDG_RUNTIME_DIR; fi
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target bench_motor rporvessa-demo -j2 >/dev/null
mkdir -p "$DATOS"
db="$DATOS/demo-$LINEAS.db"
[ -f "$db" ] || "$BUILD/bin/rporvessa-demo" --sqlite "$db" --estadisticas "$DATOS/du-$LINEAS.db" --lineas "$LINEAS" >/dev/null
for tipo in xlsx csv; do
  echo -n "summary report, $LINEAS lines, every row to $tipo: "
  "$BUILD/bench/bench_motor" filas "$db" reports/RP_Orvessa_Resumido.rpt "$DATOS/resumido.$tipo"
  rm -f "$DATOS/resumido.$tipo"
done
