#!/usr/bin/env bash
# Prints the time the demo generator needs for N order lines (default 1,000,000) on SQLite and on a
# throwaway PostgreSQL cluster.  usage: bench/datos.sh [lines]   (BUILD_DIR defaults to ./build)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
GEN=$BUILD_DIR/bin/rporvessa-demo
LINES=${1:-1000000}
[ -x "$GEN" ] || { echo "build rporvessa-demo first ($GEN not found)" >&2; exit 1; }
WORK=$(mktemp -d)
PGDIR=$(mktemp -d -u /tmp/rp-bench-pg.XXXXXX)  # beside WORK: the server user must reach it
cleanup() { bash "$ROOT/scripts/pg-cluster.sh" stop "$PGDIR" >/dev/null 2>&1 || true; rm -rf "$WORK" "$PGDIR"; }
trap cleanup EXIT

now() { date +%s.%N; }
report() { awk -v e="$1" -v s="$2" -v n="$LINES" -v w="$3" \
  'BEGIN { t = e - s; printf "%-10s %10d lines  %7.2f s  %9.0f lines/s\n", w, n, t, n / t }'; }

s=$(now); "$GEN" --sqlite "$WORK/sqlite/DEMO.db" --lineas "$LINES" >/dev/null; e=$(now)
report "$e" "$s" sqlite
echo "           file size: $(du -h "$WORK/sqlite/DEMO.db" | cut -f1)"

PGENV=$(bash "$ROOT/scripts/pg-cluster.sh" start "$PGDIR")
eval "$PGENV"
CONN="host=$RP_TEST_PG_HOST port=$RP_TEST_PG_PORT user=$RP_TEST_PG_USER password=$RP_TEST_PG_PASSWORD dbname=$RP_TEST_PG_DB"
s=$(now); "$GEN" --postgres "$CONN" --lineas "$LINES" >/dev/null; e=$(now)
report "$e" "$s" postgresql
