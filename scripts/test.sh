#!/usr/bin/env bash
# Builds and runs the tests three times over, each build from its preset in
# CMakePresets.json: first everything with clang and its unit tests (a second
# compiler finds what the first misses; the game's own code builds with every
# warning as an error under both), then the tests of the game's threads with
# ThreadSanitizer (only those are built there), then everything with GCC,
# AddressSanitizer and UndefinedBehaviorSanitizer, running every test: unit
# tests, the headless shell tests and the end-to-end tests in a virtual X
# server. VELDRAN_CLANG=0 skips the clang build, VELDRAN_TSAN=0 the
# ThreadSanitizer one; JOBS (default 2) sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-2}

if [[ "${VELDRAN_CLANG:-1}" != 0 ]]; then
  cmake --preset clang
  cmake --build --preset clang -j"$JOBS"
  ctest --preset clang -j"$JOBS"
fi

if [[ "${VELDRAN_TSAN:-1}" != 0 ]]; then
  cmake --preset tsan
  cmake --build --preset tsan -j"$JOBS"
  ctest --preset tsan -j"$JOBS"
fi

cmake --preset dev
cmake --build --preset dev -j"$JOBS"
ctest --preset dev -j"$JOBS"
