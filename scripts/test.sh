#!/usr/bin/env bash
# Builds everything twice and runs the tests: first with clang and its unit
# tests (a second compiler finds what the first misses; the game's own code
# builds with every warning as an error under both), then with GCC,
# AddressSanitizer and UndefinedBehaviorSanitizer, running every test: unit
# tests, the headless shell tests and the end-to-end tests in a virtual X
# server. VELDRAN_CLANG=0 skips the clang build.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-test}
CLANG_BUILD_DIR=${CLANG_BUILD_DIR:-build-clang}
JOBS=${JOBS:-2}

if [[ "${VELDRAN_CLANG:-1}" != 0 ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$CLANG_BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug
  cmake --build "$CLANG_BUILD_DIR" -j"$JOBS"
  ctest --test-dir "$CLANG_BUILD_DIR" --output-on-failure -j"$JOBS" -E '^e2e\.'
fi

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DVELDRAN_SANITIZE=ON
cmake --build "$BUILD_DIR" -j"$JOBS"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS"
