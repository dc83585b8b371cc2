#!/usr/bin/env bash
# Fails, listing them, when C++ sources of src/ tests/ bench/ data/ differ from what .clang-format
# gives. scripts/format.sh applies it.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
mapfile -t archivos < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
                                       'data/*.cpp' 'data/*.h')
malos=()
for f in "${archivos[@]}"; do
  if ! "$CLANG_FORMAT" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then malos+=("$f"); fi
done
if [ ${#malos[@]} -gt 0 ]; then
  echo "Not formatted (run scripts/format.sh):" >&2
  printf '  %s\n' "${malos[@]}" >&2
  exit 1
fi
echo "format: ${#archivos[@]} files as .clang-format says"
