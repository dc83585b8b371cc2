#!/usr/bin/env bash
# Installs what is needed, builds, creates the demo database when missing and runs the program on it.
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
exec "$BIN/rporvessa" "@server=SQLITE; @dbname=DEMO; @usuario=DEMO; @Password=demo; @Caja=1;vorn@" "$@"
