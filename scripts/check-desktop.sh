#!/bin/sh
# Checks the installed game and its Debian package as a desktop sees them: scripts/check-desktop.py.
root=$(cd "$(dirname "$0")/.." && pwd) && PYTHONPATH="$root/tests/harness" exec /usr/bin/python3 "$root/scripts/check-desktop.py" "$@"
