#!/usr/bin/env bash
# Start-up time of the program: from the process start to the report window on screen, on the
# demo database (goal < 0.5 s). Prints the figures; nothing is asserted.
#   bash bench/ventana.sh   [BUILD=build-bench] [DATOS=/tmp/rp-bench] [VECES=7] [PANTALLA=xvfb|offscreen]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
DATOS=${DATOS:-/tmp/rp-bench}
VECES=${VECES:-7}
if [ -z "${PANTALLA:-}" ]; then
  if command -v xvfb-run >/dev/null; then PANTALLA=xvfb; else PANTALLA=offscreen; fi
fi

if [ -z "${RP_VENTANA_DENTRO:-}" ]; then
  # A build folder that exists keeps its own build type.
  [ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
  if ! cmake --build "$BUILD" --target rporvessa rporvessa-demo -j2 >"$BUILD/bench-ventana.log" 2>&1; then
    tail -20 "$BUILD/bench-ventana.log" >&2
    exit 1
  fi
  # One demo database of its own: the program may write its access log into it.
  mkdir -p "$DATOS/ventana"
  [ -f "$DATOS/ventana/DEMO.db" ] || "$BUILD/bin/rporvessa-demo" --sqlite "$DATOS/ventana/DEMO.db" >/dev/null
  if [ "$PANTALLA" = xvfb ]; then
    # The X server starts once, outside the timed runs.
    export RP_VENTANA_DENTRO=1 BUILD DATOS VECES PANTALLA
    exec xvfb-run -a bash "$0"
  fi
fi
[ "$PANTALLA" = offscreen ] && export QT_QPA_PLATFORM=offscreen

export RPORVESSA_DATOS="$DATOS/ventana"
export XDG_CONFIG_HOME="$DATOS/ventana/config"   # kept window state stays out of the user's folder
export XDG_RUNTIME_DIR="$DATOS/ventana/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

PROGRAMA="$BUILD/bin/rporvessa"
PARAMETROS="@server=SQLITE; @dbname=DEMO; @usuario=DEMO; @Password=demo; @Caja=1;vorn@"
tiempos=()
for ((i = 0; i < VECES; i++)); do
  inicio=$(date +%s%N)
  if ! "$PROGRAMA" "$PARAMETROS" --salir-al-mostrar >/dev/null 2>"$DATOS/ventana/stderr.txt"; then
    echo "the program failed:" >&2
    cat "$DATOS/ventana/stderr.txt" >&2
    exit 1
  fi
  fin=$(date +%s%N)
  tiempos+=($(((fin - inicio) / 1000000)))
done
ordenados=($(printf '%s\n' "${tiempos[@]}" | sort -n))
echo "program start to report window shown ($PANTALLA, $VECES runs, goal < 500 ms):"
echo "  median ${ordenados[$((VECES / 2))]} ms, fastest ${ordenados[0]} ms, slowest ${ordenados[$((VECES - 1))]} ms"
