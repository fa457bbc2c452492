#!/usr/bin/env bash
# Checks that every C++ source is laid out as .clang-format says, with
# clang-format 14 (Debian 12's); prints what is off and exits non-zero if
# anything is.
#   scripts/lint.sh          check only
#   scripts/lint.sh --fix    reformat the files in place
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [[ -z "$CLANG_FORMAT" ]]; then
  echo "lint.sh: clang-format not found; scripts/install-deps.sh test installs it" >&2
  exit 2
fi

mapfile -t files < <(find engine text canvas inifile os shell platform app tests bench fuzz tools \
  -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)

if [[ "${1:-}" == "--fix" ]]; then
  exec "$CLANG_FORMAT" -i "${files[@]}"
fi
"$CLANG_FORMAT" --dry-run -Werror "${files[@]}"
echo "lint.sh: ${#files[@]} files formatted as .clang-format says"
