#!/usr/bin/env bash
# Lookup windows on SQLite, each figure next to its query run alone (medians; nothing asserted):
# the list window with its first 1,000 rows of a 1,000,000-article table (goal < 150 ms), the F5
# re-query on that table (goal < 100 ms) and a tree of 20,000 families (goal < 200 ms).
# The article table is built once into $BUILD/bench-ventanas/ and kept for later runs.
#   bash bench/ventanas_consulta.sh   [BUILD=build-bench] [VECES=7]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
VECES=${VECES:-7}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$BUILD" --target bench_ventanas -j2 >"$BUILD/bench-ventanas.log" 2>&1; then
  tail -20 "$BUILD/bench-ventanas.log" >&2
  exit 1
fi
"$BUILD/bench/bench_ventanas" "$BUILD/bench-ventanas" "$VECES" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)
