#!/usr/bin/env bash
# Installs what is needed, builds, starts a throwaway PostgreSQL cluster and runs every test.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
bash "$ROOT/scripts/install-deps.sh"
BUILD_DIR=${BUILD_DIR:-$ROOT/build} bash "$ROOT/scripts/build.sh"
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

PGDIR=$(mktemp -d /tmp/rp-pg.XXXXXX)
cleanup() { bash "$ROOT/scripts/pg-cluster.sh" stop "$PGDIR"; rm -rf "$PGDIR"; }
trap cleanup EXIT
eval "$(bash "$ROOT/scripts/pg-cluster.sh" start "$PGDIR")"
export RP_PG_CLUSTER_SCRIPT="$ROOT/scripts/pg-cluster.sh"
export QT_QPA_PLATFORM=offscreen RP_SOURCE_DIR="$ROOT" RP_BUILD_DIR="$BUILD_DIR"
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/rp-xdg.XXXXXX); chmod 700 "$XDG_RUNTIME_DIR"

cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"

# A full run also fuzzes every reader of outside input for a bounded time (about 4 minutes in all;
# fuzz/run.sh builds its own clang folder, build-fuzz). A filtered run (arguments) or RP_FUZZ=0 skips it.
if [ $# -eq 0 ] && [ "${RP_FUZZ:-1}" != 0 ]; then
  echo "== fuzzing (fuzz/run.sh)"
  FUZZ_BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}" bash "$ROOT/fuzz/run.sh"
fi
