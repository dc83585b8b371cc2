#!/usr/bin/env bash
# Installs what is needed, builds, starts a throwaway PostgreSQL cluster and runs every test.
# Extra arguments go to ctest (e.g. -R Postgres). Options through the environment:
#   RP_SANITIZE=1   the address and undefined-behaviour sanitizer build, in build-asan/
#   CI=true         warnings are errors
#   BUILD_DIR=dir   where to build (default build/, or build-asan/ with RP_SANITIZE=1)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
bash "$ROOT/scripts/install-deps.sh"
CMAKE_ARGS=()
if [ "${RP_SANITIZE:-0}" = 1 ]; then
  BUILD_DIR=${BUILD_DIR:-$ROOT/build-asan}
  CMAKE_ARGS+=(-DRP_SANITIZE=ON)
  # Leaks of the system libraries (fonts, ODBC drivers) are theirs; ours still fail the run.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/.ci/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
  CMAKE_ARGS+=(-DRP_SANITIZE=OFF)
fi
if [ "${CI:-}" = true ]; then CMAKE_ARGS+=(-DRP_WERROR=ON); else CMAKE_ARGS+=(-DRP_WERROR=OFF); fi
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
BUILD_DIR=$BUILD_DIR bash "$ROOT/scripts/build.sh" "${CMAKE_ARGS[@]}"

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
