#!/usr/bin/env bash
# Builds the benchmarks and prints every figure (nothing is asserted): demo generation, report
# engine, data layer, preview window and program start-up.
#   bash bench/run.sh            [BUILD=build-bench] [DATOS=/tmp/rp-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
DATOS=${DATOS:-/tmp/rp-bench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target bench_motor rporvessa-demo -j2 >/dev/null
mkdir -p "$DATOS"

if [ -f bench/datos.sh ]; then
  echo "== demo database generation"
  BUILD_DIR="$PWD/$BUILD" bash bench/datos.sh || echo "(bench/datos.sh failed)"
fi

demo() {  # demo LINES -> file, generated once and kept between runs
  local f="$DATOS/demo-$1.db"
  [ -f "$f" ] || "$BUILD/bin/rporvessa-demo" --sqlite "$f" --lineas "$1" >/dev/null
  echo "$f"
}
B="$BUILD/bench/bench_motor"
R=reports

echo "== 1,000,000 order lines (SQLite)"
M=$(demo 1000000)
echo -n "summary report, time to the first page (goal < 0.5 s): "; "$B" primera-pagina "$M" $R/RP_Orvessa_Resumido.rpt
echo -n "consolidated report, time to the first page: "; "$B" primera-pagina "$M" $R/RP_Orvessa_Consolidado.rpt
echo -n "consolidated report, full PDF (goal peak < 300 MB): "; "$B" pdf "$M" $R/RP_Orvessa_Consolidado.rpt "$DATOS/consolidado.pdf"
echo -n "summary report, fetch of the report's rows vs the statement alone (goal < 1.3x): "; "$B" lectura "$M" $R/RP_Orvessa_Resumido.rpt
echo -n "consolidated report, fetch vs statement alone: "; "$B" lectura "$M" $R/RP_Orvessa_Consolidado.rpt

echo "== PDF throughput, grouped list (goals: 10,000 rows < 0.18 s; 100,000 rows < 1.3 s; peak < 150 MB)"
for n in 10000 100000; do
  echo -n "$n rows: "; "$B" pdf "$(demo $n)" bench/agrupado.rpt "$DATOS/agrupado-$n.pdf"
done

if [ -f bench/bench_db.cpp ]; then
  echo "== data layer"
  cmake --build "$BUILD" --target bench_db -j2 >/dev/null && "$BUILD/bench/bench_db" || echo "(bench_db failed)"
fi
for s in vista ventana; do
  if [ -f "bench/$s.sh" ]; then
    echo "== bench/$s.sh"
    BUILD="$BUILD" DATOS="$DATOS" bash "bench/$s.sh" || echo "(bench/$s.sh failed)"
  fi
done
