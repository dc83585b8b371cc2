#!/usr/bin/env bash
# Applies .clang-format to the C++ sources of src/ tests/ bench/ data/ (in place).
# Extra arguments restrict it to those files.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if [ $# -gt 0 ]; then
  archivos=("$@")
else
  mapfile -t archivos < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
                                         'data/*.cpp' 'data/*.h')
fi
[ ${#archivos[@]} -eq 0 ] || "$CLANG_FORMAT" -i --style=file "${archivos[@]}"
