#!/usr/bin/env bash
# Installs what is needed, builds, creates the demo database when missing and runs the program on it:
# the report window when a display exists, otherwise a demo PDF of the consolidated report.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
bash "$ROOT/scripts/install-deps.sh"
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
BUILD_DIR=$BUILD_DIR bash "$ROOT/scripts/build.sh"
BIN=$BUILD_DIR/bin
if [ ! -f "$BIN/datos/DEMO.db" ]; then
  echo "creating the demo database $BIN/datos/DEMO.db"
  "$BIN/rporvessa-demo" --sqlite "$BIN/datos/DEMO.db"
fi
PARAMETROS="@server=SQLITE; @dbname=DEMO; @usuario=DEMO; @Password=demo; @Caja=1;vorn@"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN/rporvessa" "$PARAMETROS" "$@"
fi
PDF=$BIN/demo-consolidado.pdf
"$BIN/rporvessa" "$PARAMETROS" --tipo consolidado --grupo rubro --unidades todas --salida "$PDF" "$@"
echo "No display: the consolidated report of the demo database was written to $PDF"
