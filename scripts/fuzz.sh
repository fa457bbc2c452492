#!/bin/sh
# Builds the settings-text fuzzer with clang and runs it for a while.
#   scripts/fuzz.sh [seconds]      (default 60)
# Inputs it finds interesting are kept in build-fuzz/corpus (the seeds in
# fuzz/corpus stay untouched); a crash, a failed check or a hang leaves its input
# in build-fuzz/artifacts and makes the script exit non-zero.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELDRAN_FUZZ=ON -DVELDRAN_TESTS=OFF -DVELDRAN_BENCH=OFF -DVELDRAN_ENGINE_ONLY=ON >/dev/null
cmake --build "$build" --target ini_fuzz -j2

mkdir -p "$build/corpus" "$build/artifacts"
# -timeout: a settings text that takes seconds to edit is a finding, not a wait.
exec "$build/fuzz/ini_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict="$root/fuzz/ini.dict" -artifact_prefix="$build/artifacts/" \
  "$build/corpus" "$root/fuzz/corpus"
