#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a bounded time on its
# seed corpus (fuzz/corpus/NAME) after replaying its regression inputs (fuzz/regresiones/NAME).
# Prints, per target, its seconds, its executions and its crashes; exit 1 on any crash.
#   bash fuzz/run.sh [NAME...]     RP_FUZZ_TOTAL=240 (seconds for all targets)  FUZZ_BUILD_DIR=build-fuzz
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
TOTAL=${RP_FUZZ_TOTAL:-240}
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DRP_FUZZ=ON -DRP_WERROR=OFF -DRP_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target fuzz_todos -j"$(nproc)" >/dev/null

objetivos=("$@")
if ((${#objetivos[@]} == 0)); then
  for f in "$ROOT"/fuzz/*.cpp; do objetivos+=("$(basename "$f" .cpp)"); done
fi
por=$((TOTAL / ${#objetivos[@]}))
((por >= 5)) || por=5
TRABAJO=$(mktemp -d /tmp/rp-fuzz.XXXXXX)
trap 'rm -rf "$TRABAJO"' EXIT
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
fallidos=0
printf '%-28s %8s %12s %8s\n' target seconds executions crashes
for nombre in "${objetivos[@]}"; do
  bin="$BUILD/fuzz/fuzz_$nombre"
  [ -x "$bin" ] || { echo "fuzz_$nombre: not built"; fallidos=1; continue; }
  semillas="$ROOT/fuzz/corpus/$nombre"
  regresiones="$ROOT/fuzz/regresiones/$nombre"
  mkdir -p "$TRABAJO/$nombre/corpus" "$TRABAJO/$nombre/hallazgos"
  if [ -d "$regresiones" ] && [ -n "$(ls -A "$regresiones")" ]; then
    if ! "$bin" "$regresiones"/* >"$TRABAJO/$nombre/regresiones.log" 2>&1; then
      echo "fuzz_$nombre: a regression input fails again:"; tail -30 "$TRABAJO/$nombre/regresiones.log"
      fallidos=1
      continue
    fi
  fi
  inicio=$(date +%s)
  estado=0
  "$bin" "$TRABAJO/$nombre/corpus" "$semillas" -max_total_time="$por" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$TRABAJO/$nombre/hallazgos/" >"$TRABAJO/$nombre/log" 2>&1 || estado=$?
  segundos=$(($(date +%s) - inicio))
  ejecuciones=$(sed -n 's/^stat::number_of_executed_units: *//p' "$TRABAJO/$nombre/log" | tail -1)
  hallazgos=$(ls "$TRABAJO/$nombre/hallazgos" | wc -l)
  ((estado == 0)) || ((hallazgos > 0)) || hallazgos=1
  printf '%-28s %8s %12s %8s\n' "fuzz_$nombre" "$segundos" "${ejecuciones:-?}" "$hallazgos"
  if ((hallazgos > 0)); then
    fallidos=1
    grep -A25 -m1 'ERROR\|runtime error\|deadly signal' "$TRABAJO/$nombre/log" || tail -30 "$TRABAJO/$nombre/log"
    mkdir -p "$ROOT/fuzz/hallazgos"
    cp "$TRABAJO/$nombre/hallazgos/"* "$ROOT/fuzz/hallazgos/" 2>/dev/null || true
    echo "(inputs copied to fuzz/hallazgos/: fix, then move them to fuzz/regresiones/$nombre/)"
  fi
done
exit $fallidos
