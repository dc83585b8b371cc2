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
