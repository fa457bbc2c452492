"""Runs the real game in a private virtual X server, for every script that does.

The end-to-end and process scenarios, the fault suite, the desktop benchmark
and the desktop check all lean on this package; the scripts import it by
name, with tests/harness on PYTHONPATH (CMake's tests, scripts/fault.sh and
bench/desktop set it):

  checks        Failure, check and wait_until.
  processes     network namespaces (SharedNetwork: one single-instance guard
                that several copies share), /proc's figures of a process
                (memory, CPU, wake-ups, forked children) and the close
                signals' default actions.
  facts         Facts, what the game's own constants say (tests/e2e/game_facts
                prints them): picture size, board, limit line, panel, title,
                messages; Tools, where the game, its tile sheet and the helper
                programs are.
  screens       Screen, a picture of the screen, and how the game's screens
                look in one; readers of 24-bit BMP and 8-bit PNG files.
  xserver       XServer, an Xvfb that picks its own free display
                (-displayfd), with pictures of the screen, the window tree,
                the mouse pointer and, on request, a WindowManager (openbox)
                that activates and minimises windows.
  desktop       Desktop, an XServer plus a scenario's own program folder,
                HOME and XDG_CONFIG_HOME, the copies of the game started
                there and other programs' windows; Game, one running copy:
                its window (also over the full screen), its picture, keys,
                wake-ups, signals, standard error, close.
  scenarios     Scenarios, a script's list of scenarios; `--list` prints their
                names for CMake, names run those, each on a fresh Desktop.
  pulse         PulseServer, a real sound server (PulseAudio with a null
                sink) on a socket of its own, killed and started again;
                MonitorRecorder, what its sink plays, stamped as it comes.
  checklist     Checklist, a table of checks (what, how, expected) that says
                ok or FAIL for each row, as scripts/check-desktop.py runs it.

Nothing here knows a scenario, and no scenario starts Xvfb or the game by hand.
"""

from .checklist import Checklist, Row, command_output, succeeded
from .checks import Failure, check, wait_until
from .desktop import LARGE_SETTINGS, SMALL_SETTINGS, Desktop, Game, program_folder
from .facts import Facts, Tools, add_tool_options, tools_from
from .processes import (SharedNetwork, context_switches, cpu_ns, default_close_signals, ended,
                        forked_children, network_namespace_prefix, proc_status_kib)
from .pulse import MonitorRecorder, PulseServer
from .scenarios import Scenarios
from .screens import (Screen, cursor_at, differing_pixels, empty_cell, enlarged,
                      falling_piece, key_config, piece_cells, read_bmp, read_png,
                      start_game_from_title, title_page0, wait_piece)
from .xserver import DEFAULT_SCREEN, ScreenSaverProbe, WindowManager, XServer, locale_env

__all__ = [
    "Checklist", "Row", "command_output", "succeeded",
    "Failure", "check", "wait_until",
    "LARGE_SETTINGS", "SMALL_SETTINGS", "Desktop", "Game", "program_folder",
    "Facts", "Tools", "add_tool_options", "tools_from",
    "SharedNetwork", "context_switches", "cpu_ns", "default_close_signals", "ended",
    "forked_children", "network_namespace_prefix", "proc_status_kib",
    "MonitorRecorder", "PulseServer",
    "Scenarios",
    "Screen", "cursor_at", "differing_pixels", "empty_cell", "enlarged", "falling_piece",
    "key_config",
    "piece_cells", "read_bmp", "read_png", "start_game_from_title", "title_page0", "wait_piece",
    "DEFAULT_SCREEN", "ScreenSaverProbe", "WindowManager", "XServer", "locale_env",
]
