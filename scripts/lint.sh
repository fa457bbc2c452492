#!/usr/bin/env bash
# Checks the sources' layout and lint: every C++ source laid out as
# .clang-format says (clang-format 14, Debian 12's), the game's own C++ code
# through clang-tidy with the checks of .clang-tidy, every Python file through
# flake8 (settings in .flake8), every shell script through shellcheck, and the
# translations in po/ through scripts/po.sh check (gettext's tools). Prints
# what is off and exits non-zero if anything is.
#   scripts/lint.sh          check only
#   scripts/lint.sh --fix    reformat the C++ files in place, then check the rest
# clang-tidy reads the compile commands of the clang preset's folder
# (build-clang/, configured here, not built; TIDY_BUILD_DIR names another
# folder with a compile_commands.json) and runs JOBS files at a time (all
# processors unless set).
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
FLAKE8=${FLAKE8:-$(command -v flake8 || true)}
SHELLCHECK=${SHELLCHECK:-$(command -v shellcheck || true)}
RUN_CLANG_TIDY=${RUN_CLANG_TIDY:-$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)}
CLANG_TIDY=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy || true)}
for tool in "$CLANG_FORMAT:clang-format" "$FLAKE8:flake8" "$SHELLCHECK:shellcheck" \
  "$RUN_CLANG_TIDY:run-clang-tidy" "$CLANG_TIDY:clang-tidy"; do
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
# The game's own sources, the layers' folders; their headers come along
# through .clang-tidy's HeaderFilterRegex.
layers='engine|text|canvas|inifile|os|replay|sound|shell|platform|app'
if [[ -n "${TIDY_BUILD_DIR:-}" ]]; then
  tidy_dir=$TIDY_BUILD_DIR
else
  tidy_dir=build-clang
  if ! configured=$(cmake --preset clang 2>&1); then
    echo "$configured" >&2
    echo "lint.sh: the clang preset does not configure; clang-tidy needs its compile commands" >&2
    exit 2
  fi
fi
tidy_files=$(find engine text canvas inifile os replay sound shell platform app -maxdepth 1 \
  -name '*.cpp' | wc -l)
if tidy=$("$RUN_CLANG_TIDY" -clang-tidy-binary "$CLANG_TIDY" -p "$tidy_dir" -j "${JOBS:-$(nproc)}" \
  -quiet "^$PWD/($layers)/[^/]*\.cpp\$" 2>&1); then
  echo "lint.sh: $tidy_files C++ files of the game pass clang-tidy"
else
  # Only what clang-tidy found, without the commands it ran.
  grep -v -e '^clang-tidy' -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed ' \
    -e '^Use -header-filter' <<<"$tidy" >&2 || true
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
