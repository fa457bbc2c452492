#!/usr/bin/env bash
# The fault and abuse suite: the real game meets what the operating system and
# its users can throw at it (kill -9 while it saves, a full disk, read-only
# places, pipes, folders and links where files should be, files it may not read,
# broken and oversized tile sheets and settings files, copies started at once,
# a closed terminal's two hang-ups, kills and signals during a start-up box), in
# a virtual X server. Needs root for namespaces, mounts and a second,
# unprivileged user.
#   scripts/fault.sh             the short form CI runs (a few minutes)
#   scripts/fault.sh --long      100 kills and 100 double hang-ups per file size,
#                                20 racing rounds and killed boxes, and a
#                                ten-minute soak under random keys
# Further arguments go to tests/fault/fault.py: --seed N replays a run, and
# scenario names pick some (kill_during_save settings tile_sheets racing_starts
# double_hangup start_up_boxes huge_settings soak; fault.py --list names them).
# The game is built with the sanitizers in $BUILD_DIR (default build-test, the
# folder of the dev preset, which scripts/test.sh builds).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-test}
JOBS=${JOBS:-2}

cmake --preset dev -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target veldran x_close game_facts

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  SUDO=(sudo)
fi
# The suite imports the tests' harness, tests/harness/veldran_harness.
exec "${SUDO[@]}" env PYTHONPATH="$PWD/tests/harness" /usr/bin/python3 tests/fault/fault.py \
  --game "$BUILD_DIR/app/veldran" \
  --tiles assets/block.bmp --x-close "$BUILD_DIR/tests/e2e/x_close" \
  --facts "$BUILD_DIR/tests/e2e/game_facts" "$@"
