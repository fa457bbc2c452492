#!/usr/bin/env bash
# Checks the sources' layout and lint: every C++ source laid out as
# .clang-format says (clang-format 14, Debian 12's), every Python file through
# flake8 (settings in .flake8), every shell script through shellcheck, and the
# translations in po/ through scripts/po.sh check (gettext's tools). Prints
# what is off and exits non-zero if anything is.
#   scripts/lint.sh          check only
#   scripts/lint.sh --fix    reformat the C++ files in place, then check the rest
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
FLAKE8=${FLAKE8:-$(command -v flake8 || true)}
SHELLCHECK=${SHELLCHECK:-$(command -v shellcheck || true)}
for tool in "$CLANG_FORMAT:clang-format" "$FLAKE8:flake8" "$SHELLCHECK:shellcheck"; do
  if [[ -z "${tool%%:*}" ]]; then
    echo "lint.sh: ${tool#*:} not found; scripts/install-deps.sh test installs it" >&2
    exit 2
  fi
done

mapfile -t cpp < <(find engine text canvas inifile os replay sound shell platform app tests bench fuzz tools \
  -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)

# Python and shell: by suffix, or, for a script without one, by its first line.
python=()
shell=()
while IFS= read -r file; do
  case "$file" in
    *.py) python+=("$file") ;;
    *.sh) shell+=("$file") ;;
    *)
      [[ -x "$file" ]] || continue
      first=$(head -n 1 "$file" | tr -d '\0')
      case "$first" in
        '#!'*python*) python+=("$file") ;;
        '#!'*/sh | '#!'*/bash | '#!'*' sh' | '#!'*' bash') shell+=("$file") ;;
      esac
      ;;
  esac
done < <(find . \( -name .git -o -path './build*' -o -path ./out -o -name __pycache__ \) -prune \
  -o -type f -print | sed 's|^\./||' | LC_ALL=C sort)

if [[ "${1:-}" == "--fix" ]]; then
  "$CLANG_FORMAT" -i "${cpp[@]}"
fi
failed=0
if "$CLANG_FORMAT" --dry-run -Werror "${cpp[@]}"; then
  echo "lint.sh: ${#cpp[@]} C++ files formatted as .clang-format says"
else
  failed=1
fi
if "$FLAKE8" "${python[@]}"; then
  echo "lint.sh: ${#python[@]} Python files pass flake8"
else
  failed=1
fi
if "$SHELLCHECK" "${shell[@]}"; then
  echo "lint.sh: ${#shell[@]} shell scripts pass shellcheck"
else
  failed=1
fi
if ! scripts/po.sh check; then
  failed=1
fi
exit "$failed"
