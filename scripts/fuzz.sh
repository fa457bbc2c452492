#!/bin/sh
# Builds the libFuzzer targets with clang and runs them for a while.
#   scripts/fuzz.sh [seconds] [target]     (default 60 seconds, split between
#                                          the targets when none is named)
# Targets: ini (the settings reader and editor), tile_sheet (the tile sheet's
# decoding and the game's test of it) and replay (the replay reader, and short
# replays played back).
# Inputs a target finds interesting are kept in build-fuzz/corpus-TARGET (the
# seeds in fuzz/ stay untouched); a crash, a failed check or a hang leaves its
# input in build-fuzz/artifacts and makes the script exit non-zero.
set -eu

seconds=${1:-60}
only=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

case "$only" in
  "") targets="ini tile_sheet replay"; share=$((seconds / 3)) ;;
  ini | tile_sheet | replay) targets=$only; share=$seconds ;;
  *) echo "no fuzz target '$only' (ini, tile_sheet, replay)" >&2; exit 2 ;;
esac

# The fuzz preset of CMakePresets.json: clang, every library instrumented.
(cd "$root" && cmake --preset fuzz >/dev/null)
for target in $targets; do
  cmake --build "$build" --target "${target}_fuzz" -j2
done

mkdir -p "$build/artifacts"
for target in $targets; do
  mkdir -p "$build/corpus-$target"
  case $target in
    # -timeout: a settings text that takes seconds to edit is a finding, not a wait.
    ini) options="-dict=$root/fuzz/ini.dict -timeout=10 -rss_limit_mb=2048"
         seeds="$root/fuzz/corpus" ;;
    # -malloc_limit_mb: no single buffer of a picture within the size bound
    # comes near this; a larger one means a header got past the bound.
    tile_sheet) options="-dict=$root/fuzz/bmp.dict -timeout=10 -rss_limit_mb=2048 \
                  -malloc_limit_mb=64 -max_len=16384"
                seeds="$root/fuzz/tile_corpus" ;;
    replay) options="-timeout=10 -rss_limit_mb=2048 -max_len=65536"
            seeds="$root/tests/data/replays" ;;
  esac
  echo "fuzzing $target for $share s"
  # $options holds several options: split into words on purpose.
  # shellcheck disable=SC2086
  "$build/fuzz/${target}_fuzz" -max_total_time="$share" $options \
    -artifact_prefix="$build/artifacts/$target-" "$build/corpus-$target" "$seeds"
done
