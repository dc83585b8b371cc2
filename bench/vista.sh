#!/usr/bin/env bash
# Preview window figures: time to the first page on screen at 1,000,000 order lines (goal < 0.5 s)
# and the whole run in the preview. Prints the figures; nothing is asserted.
#   bash bench/vista.sh   [BUILD=build-bench] [DATOS=/tmp/rp-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
DATOS=${DATOS:-/tmp/rp-bench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target bench_vista rporvessa-demo -j2 >/dev/null
mkdir -p "$DATOS"
f="$DATOS/demo-1000000.db"
[ -f "$f" ] || "$BUILD/bin/rporvessa-demo" --sqlite "$f" --lineas 1000000 >/dev/null
B="$BUILD/bench/bench_vista"
EMPRESA="0=Nombreempresa = 'Distribuidora del Sur S.A.'"
echo "== 1,000,000 order lines (SQLite)"
echo -n "summary report: "
"$B" "$f" reports/RP_Orvessa_Resumido.rpt "$EMPRESA" "7=ESTADOS = 'Pendiente,Finalizada,Anulada,Preparada'" \
  "orden=+{Vt_pedidosreposicion.Fecha}"
echo -n "consolidated report: "
"$B" "$f" reports/RP_Orvessa_Consolidado.rpt "$EMPRESA" "7=GRUPO=" "8=MostrarMayor=0" "9=TipoMayor=0"
