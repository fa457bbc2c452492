#!/usr/bin/env python3
"""Plays the real game in a virtual X server with real key presses.

Each scenario gets its own Xvfb and a fresh program folder with a copy of the
game and its tile sheet (or installs the build into a fresh prefix), drives it
with xdotool and reads the window's pixels from screenshots; HOME and
XDG_CONFIG_HOME point into the scenario's own folder. The harness
(the package veldran_harness in tests/harness) does the starting and the looking.
With tests/harness on PYTHONPATH, as CMake's tests run it:
  e2e.py --list
  e2e.py --game BIN --tiles BMP --x-close BIN --facts BIN --build-dir DIR
         --cmake BIN [--screenshots BIN] NAME
"""

import errno
import os
import shutil
import signal
import stat
import subprocess
import sys
import time

import veldran_harness as vh
from veldran_harness import (check, cursor_at, empty_cell, piece_cells, start_game_from_title,
                             title_page0, wait_piece, wait_until)

# Room for a window at scale 2 while auto still picks 1 (1600 < 4 x 480).
LARGE_SCREEN = (2560, 1600)
# 2048 lines: half is 1024, room for a window at scale 2.
TALL_SCREEN = (2560, 2048)

# Each scenario in a network namespace of its own where one can be had: its
# copies of the game meet one another's lock, and no other copy's.
scenario = vh.Scenarios(__doc__, shared_network=True)


def keep_picture(desktop, name):
    """The window's picture, into $VELDRAN_E2E_SHOTS when set."""
    desktop.keep_picture(name, (0, 0) + desktop.facts.picture_size)


# --- scenarios --------------------------------------------------------------

@scenario()
def title_and_mode_selection(desktop):
    game = desktop.start_game().wait_window()
    s = desktop.wait_screen("title page 0", title_page0)
    keep_picture(desktop, "title")
    check(s.has_text(430, 10, 65, 13), "no high-score table")
    check(not s.board_shown(), "board on the title screen")
    game.key("j")
    desktop.wait_screen("cursor at endless", cursor_at(140))
    game.key("s")
    desktop.wait_screen("cursor at ten minutes", cursor_at(200))
    game.key("s")
    desktop.wait_screen("cursor back at endless", cursor_at(140))
    game.key("d", "w", "a")  # no action on this page
    time.sleep(0.3)
    check(cursor_at(140)(desktop.screenshot()), "page 1 changed on Left, Right or Down2")


@scenario()
def startup_notification_ended(desktop):
    # A launch from the desktop's menu shows a busy pointer until the program
    # says it has started: the window's showing must end it, by its ID.
    heard_path = os.path.join(desktop.tmp, "startup-messages")
    with open(heard_path, "w") as heard:
        listener = subprocess.Popen(
            [os.path.join(desktop.options.build_dir, "tests", "e2e", "startup_listen")],
            env=desktop.env, stdout=heard, stderr=subprocess.DEVNULL)
    try:
        def messages():
            with open(heard_path) as f:
                return f.read().splitlines()
        wait_until("the listener", lambda: "listening" in messages())
        launch = 'menu-launch/veldran "1" \\ 42_TIME1234'
        game = desktop.start_game(env=dict(desktop.env, DESKTOP_STARTUP_ID=launch)).wait_window()
        expected = 'remove: ID="menu-launch/veldran \\"1\\" \\\\ 42_TIME1234"'
        wait_until("the launch ended", lambda: expected in messages())
        desktop.wait_screen("title page 0", title_page0)
        check(game.close_window() == 0, "the close failed")
        check(messages().count(expected) == 1, "the launch was ended %d times"
              % messages().count(expected))
    finally:
        listener.kill()
        listener.wait()


def with_virtual_pad(desktop, fifo):
    """The game's environment with a pad that has no device file plugged in
    (the preloaded virtual_pad), pressed through the named pipe `fifo`."""
    os.mkfifo(fifo)
    asan = os.environ.get("ASAN_OPTIONS", "")
    return dict(desktop.env, VELDRAN_TEST_PAD=fifo,
                LD_PRELOAD=os.path.abspath(os.path.join(desktop.options.build_dir, "tests",
                                                        "e2e", "virtual_pad.so")),
                # The preloaded library comes before the sanitizer's runtime.
                ASAN_OPTIONS=(asan + ":" if asan else "") + "verify_asan_link_order=0")


def pad_pipe(fifo):
    """The pad's end of `fifo` once the pad has opened it, else None."""
    try:
        return os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
    except OSError as e:
        if e.errno == errno.ENXIO:
            return None
        raise


@scenario()
def pad_without_device_file(desktop):
    # Nothing but the game's own loop ever fetches such a pad's news: on the
    # title, which waits for events alone, its presses must still be seen.
    fifo = os.path.join(desktop.tmp, "pad")
    game = desktop.start_game(env=with_virtual_pad(desktop, fifo)).wait_window()
    desktop.wait_screen("title page 0", title_page0)
    pad = wait_until("the pad plugged in", lambda: pad_pipe(fifo))
    try:
        os.write(pad, b"a\n")
        desktop.wait_screen("mode selection after the pad's A", cursor_at(140))
        os.write(pad, b"a\n")
        game.wait_picture("the board after the pad's A", vh.Screen.board_shown)
        game.key("Escape")  # paused: nothing but the pad wakes the loop
        # (A thread of the game's that ends meanwhile takes its count along.)
        wait_until("the paused game to wake for the pad every tick",
                   lambda: game.wake_ups(1.0) >= 10, timeout=6)
        os.write(pad, b"unplug\n")
        wait_until("the paused game to sleep once the pad is gone",
                   lambda: game.wake_ups(0.3) <= 1, timeout=5)
    finally:
        os.close(pad)
    check(game.close_window() == 0, "the close failed")


@scenario()
def game_board_and_piece(desktop):
    game = desktop.start_game().wait_window()
    start_game_from_title(game, ten_minutes=True)
    s = wait_piece(game)
    cells = piece_cells(s)
    check(cells == [(3, 0)], "new piece not in column 3, row 0 only: %s" % cells)
    check(s.has_text(232, 150, 100, 13), "no remaining time in ten-minute mode")
    game.key("a")
    wait_until("the piece moved left",
               lambda: {c for c, _ in piece_cells(desktop.screenshot(), empty_cell(s))} == {2})
    keep_picture(desktop, "game")
    game.key("w")
    landed = wait_until(
        "the hard drop landed",
        lambda: [cell for cell in piece_cells(desktop.screenshot(), empty_cell(s))
                 if cell[1] >= 14])
    check({c for c, _ in landed} == {2} and {r for _, r in landed} == {14, 15, 16},
          "hard drop did not land in column 2, rows 14-16: %s" % landed)


@scenario()
def second_copy_refused(desktop):
    first = desktop.start_to_title()
    second = desktop.start_game()
    wait_until("the refusal on stderr",
               lambda: desktop.facts.already_running in second.stderr_text())
    status = desktop.answer_message_box(second)
    check(status != 0, "refused copy exited with status 0")
    check(first.alive(), "the first copy died")
    first.key("j")
    desktop.wait_screen("the first copy still plays", cursor_at(140))


@scenario()
def killed_copy_does_not_block(desktop):
    first = desktop.start_game().wait_window()
    first.proc.send_signal(signal.SIGKILL)
    first.proc.wait(timeout=10)
    second = desktop.start_to_title()
    check(desktop.facts.already_running not in second.stderr_text(),
          "refused after the first was killed")


@scenario()
def missing_tile_sheet(desktop):
    sheet = desktop.facts.tile_sheet_name
    os.remove(os.path.join(desktop.game_dir, sheet))
    # A tile sheet in the working directory does not count.
    shutil.copy2(desktop.tools.tiles, os.path.join(desktop.tmp, sheet))
    game = desktop.start_game(cwd=desktop.tmp)
    wait_until("the missing-file message",
               lambda: desktop.facts.tile_sheet_missing in game.stderr_text())
    check(desktop.answer_message_box(game) != 0, "exit status 0 without a tile sheet")
    check(not os.path.exists(desktop.settings_path()), "settings written without a window")


@scenario()
def broken_tile_sheet(desktop):
    desktop.write_settings("[Game]\nHighScore=777\n")
    sheet = desktop.facts.tile_sheet_name
    with open(os.path.join(desktop.game_dir, sheet), "wb") as f:
        f.write(b"BM this is no picture")
    game = desktop.start_game()
    wait_until("the broken-file message", lambda: sheet in game.stderr_text())
    check(desktop.answer_message_box(game) != 0, "exit status 0 with a broken tile sheet")
    with open(desktop.settings_path()) as f:
        check(f.read() == "[Game]\nHighScore=777\n", "settings touched without a window")


@scenario()
def bad_high_score(desktop):
    original = "[Game]\r\nHighScore=abc\r\nHighScore2=77\r\n"
    desktop.write_settings(original)
    game = desktop.start_game()
    wait_until("the bad-entry message", lambda: "HighScore" in game.stderr_text())
    desktop.answer_message_box(game, ends_process=False)
    game.wait_window()
    desktop.wait_screen("title page 0 after the message", title_page0)
    check(game.close_window() == 0, "close failed")
    with open(desktop.settings_path(), newline="") as f:
        text = f.read()
    check(text.startswith(original) and "Left=65\r\n" in text,
          "the unreadable entry or the line ends were not kept:\n%r" % text)


@scenario()
def other_working_directory(desktop):
    elsewhere = os.path.join(desktop.tmp, "elsewhere")
    os.makedirs(elsewhere)
    game = desktop.start_to_title(cwd=elsewhere)
    check(game.close_window() == 0, "close did not end the game cleanly")
    check(os.path.exists(desktop.settings_path()), "settings not written beside the game")
    check(not os.path.exists(os.path.join(elsewhere, desktop.facts.settings_name)),
          "settings written into the working directory")


def piece_column(desktop, empty):
    """The falling piece's column, or None while no single one is seen."""
    cols = {c for c, _ in piece_cells(desktop.screenshot(), empty)}
    return cols.pop() if len(cols) == 1 else None


@scenario()
def held_key_repeat(desktop):
    game = desktop.start_game().wait_window()
    start_game_from_title(game)
    empty = empty_cell(wait_piece(game))

    def column():
        return piece_column(desktop, empty)

    game.key("d")  # a tap moves exactly one column
    wait_until("one step right", lambda: column() == 4)
    time.sleep(0.3)
    check(column() == 4, "a tap moved more than one column")
    # Held: once at the press, then after four quiet ticks once per tick, so
    # from column 4 the piece cannot reach column 0 before seven ticks.
    pressed = time.monotonic()
    desktop.xdotool("keydown", "a")
    wait_until("the repeat reaches column 0", lambda: column() == 0, timeout=10)
    took = time.monotonic() - pressed
    desktop.xdotool("keyup", "a")
    check(took >= 0.25, "held key repeated too early: column 0 after %.2f s" % took)


@scenario()
def held_key_repeat_as_set(desktop):
    # Half a second before the first repeat, which slides to the wall.
    settings = "[Game]\nRepeatDelay=500\nRepeatInterval=0\n"
    desktop.write_settings(settings)
    game = desktop.start_game().wait_window()
    start_game_from_title(game)
    empty = empty_cell(wait_piece(game))

    def column():
        return piece_column(desktop, empty)

    game.key("d")
    wait_until("one step right", lambda: column() == 4)
    seen = set()

    def at_the_wall():
        seen.add(column())
        return 0 in seen

    pressed = time.monotonic()
    desktop.xdotool("keydown", "a")
    wait_until("the repeat reaches column 0", at_the_wall, timeout=5)
    took = time.monotonic() - pressed
    desktop.xdotool("keyup", "a")
    # At the press 3; ten ticks later the whole way at once.
    check(took >= 0.5, "the repeat came before its delay: column 0 after %.2f s" % took)
    check(not seen & {1, 2}, "the repeat stopped on its way to the wall: %r" % seen)
    check(game.close_window() == 0, "close failed")
    with open(desktop.settings_path()) as f:
        text = f.read()
    check(text.startswith(settings), "the entries were not left as written:\n" + text)


@scenario()
def several_keys_at_once(desktop):
    # Left held, Right pressed beside it takes the repeat; Right let go hands
    # it back to Left, which carries the piece to the wall. Were the release
    # not known as Right's, Right would carry it to the other wall.
    desktop.write_settings("[Game]\nKeyRollover=1\n")
    game = desktop.start_game().wait_window()
    start_game_from_title(game)
    empty = empty_cell(wait_piece(game))
    desktop.xdotool("keydown", "a")
    wait_until("one step left", lambda: piece_column(desktop, empty) == 2)
    desktop.xdotool("keydown", "d")
    wait_until("Right acts while Left is held", lambda: piece_column(desktop, empty) != 2)
    desktop.xdotool("keyup", "d")
    wait_until("Left repeats again, to the wall", lambda: piece_column(desktop, empty) == 0,
               timeout=5)
    desktop.xdotool("keyup", "a")


@scenario()
def key_capture_and_settings_survive(desktop):
    desktop.write_settings("; my notes\n[Game]\nHighScore=12345\n\n[Other]\nkeep=me\n")
    game = desktop.start_to_title()
    game.key("s")  # key configuration
    desktop.wait_screen("key configuration",
                        lambda s: vh.key_config(s) and not s.has_text(10, 60, 200, 13))
    game.key("h", "h")  # the second h is refused
    desktop.wait_screen("the duplicate warning", lambda s: s.has_text(80, 120, 130, 13))
    game.key("k", "l", "u", "i")
    desktop.wait_screen("back on title page 0", title_page0)
    game.key("i")  # the new Rotate
    desktop.wait_screen("mode selection by the new key", cursor_at(140))
    check(game.close_window() == 0, "close failed")

    with open(desktop.settings_path()) as f:
        text = f.read()
    for line in ["; my notes", "[Other]", "keep=me", "HighScore=12345", "HighScore2=50",
                 "Left=72", "Down=75", "Right=76", "Down2=85", "Rotate=73"]:
        check(line in text.splitlines(), "settings file lacks %r:\n%s" % (line, text))

    again = desktop.start_game().wait_window()
    desktop.wait_screen("title page 0 again", title_page0)
    again.key("j")  # the old Rotate does nothing now
    time.sleep(0.3)
    check(title_page0(desktop.screenshot()), "the old key still acts")
    again.key("i")
    desktop.wait_screen("the saved key acts", cursor_at(140))


# --- desktop: options, installed layout, window scale, no display ------------

NO_DISPLAY = "no display"


def tree(folder):
    """Every path under `folder` with its size and modification time."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            found[os.path.relpath(path, folder)] = (info.st_size, info.st_mtime_ns, info.st_mode)
    return found


def no_window_shown(desktop):
    return not any(title == desktop.facts.title and desktop.viewable(w)
                   for w, title in desktop.top_level_windows())


@scenario()
def command_line(desktop):
    before = tree(desktop.tmp)
    out = desktop.run_game(["--version"])
    check(out.returncode == 0 and out.stdout == desktop.facts.version + "\n",
          "--version: status %d, %r" % (out.returncode, out.stdout))
    out = desktop.run_game(["--help"])
    check(out.returncode == 0, "--help: status %d" % out.returncode)
    for part in [desktop.facts.usage, "--scale", desktop.settings_path()]:
        check(part in out.stdout, "--help lacks %r:\n%s" % (part, out.stdout))
    for args, complaint in [(["--full"], "--full"), (["--scale", "5"], '"5"'),
                            (["--scale"], "needs a value"), (["--scale=two"], '"two"'),
                            (["--lang", "xx"], '--lang takes ja, en, de or es, not "xx"')]:
        out = desktop.run_game(args)
        check(out.returncode == 2, "%s: status %d, not 2" % (args, out.returncode))
        check(complaint in out.stderr and "Usage: veldran" in out.stderr and out.stdout == "",
              "%s: stderr lacks the complaint or the usage:\n%s" % (args, out.stderr))
    check(no_window_shown(desktop), "a window opened for the command line alone")
    check(tree(desktop.tmp) == before, "the command line alone wrote files")
    # Nor did any of them take the lock.
    desktop.start_to_title()


def install(desktop):
    """The build installed into a prefix of the scenario's own: the prefix and
    the installed game."""
    prefix = os.path.join(desktop.tmp, "prefix")
    subprocess.run([desktop.options.cmake, "--install", desktop.options.build_dir,
                    "--prefix", prefix],
                   check=True, capture_output=True)
    return prefix, os.path.join(prefix, "bin", "veldran")


@scenario()
def installed_layout(desktop):
    prefix, program = install(desktop)
    check(os.path.isfile(os.path.join(prefix, "share", "veldran", "block.bmp")),
          "no share/veldran/block.bmp in the prefix")
    installed = tree(prefix)
    elsewhere = os.path.join(desktop.tmp, "elsewhere")
    os.makedirs(elsewhere)
    config = desktop.env["XDG_CONFIG_HOME"]
    settings = os.path.join(config, "veldran", desktop.facts.settings_name)

    out = desktop.run_game(["--help"], program=program, cwd=elsewhere)
    check(out.returncode == 0 and settings in out.stdout,
          "--help does not name %s:\n%s" % (settings, out.stdout))

    game = desktop.start_game(cwd=elsewhere, program=program).wait_window()
    desktop.wait_screen("title page 0 of the installed game", title_page0)
    props = subprocess.run(["xprop", "-id", game.window, "WM_CLASS", "_NET_WM_BYPASS_COMPOSITOR"],
                           env=desktop.env, capture_output=True, text=True).stdout
    check('WM_CLASS(STRING) = "veldran", "veldran"' in props, "window class: " + props)
    check("_NET_WM_BYPASS_COMPOSITOR(" not in props, "asks the compositor to step aside: " + props)
    check(not os.path.exists(config), "the config folder was made before anything was saved")
    check(game.close_window() == 0, "close did not end the installed game cleanly")
    check(os.path.isfile(settings), "no settings at " + settings)
    with open(settings) as f:
        check("HighScore=100" in f.read().splitlines(), "the settings lack the high score")
    for folder in (config, os.path.dirname(settings)):
        mode = stat.S_IMODE(os.stat(folder).st_mode)
        check(mode == 0o700, "%s has mode %o, not 700" % (folder, mode))
    check(os.listdir(elsewhere) == [], "files in the working directory: %s" % os.listdir(elsewhere))
    check(tree(prefix) == installed, "the game changed its prefix")

    # Without XDG_CONFIG_HOME the settings go to ~/.config.
    env = dict(desktop.env)
    del env["XDG_CONFIG_HOME"]
    game = desktop.start_game(cwd=elsewhere, program=program, env=env).wait_window()
    desktop.wait_screen("title page 0 again", title_page0)
    check(game.close_window() == 0, "close failed")
    fallback = os.path.join(desktop.home, ".config", "veldran", desktop.facts.settings_name)
    check(os.path.isfile(fallback), "no settings at " + fallback)
    check(stat.S_IMODE(os.stat(os.path.join(desktop.home, ".config")).st_mode) == 0o700,
          "~/.config not made with mode 700")
    check(tree(prefix) == installed, "the game changed its prefix")


@scenario()
def missing_home(desktop):
    _, program = install(desktop)
    # A mistyped HOME: the game plays, says that it cannot keep the settings
    # there, and makes no home in its place.
    home = os.path.join(desktop.tmp, "no-such-home")
    env = dict(desktop.env, HOME=home)
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME"):
        env.pop(name, None)
    game = desktop.start_to_title(cwd=desktop.tmp, program=program, env=env)
    game.close_window(wait=False)
    status = desktop.answer_message_box(game)
    check(status == 1, "exit status %s, not 1, when the settings cannot be kept" % status)
    said = game.stderr_text()
    check("the home folder %s does not exist" % home in said and "could not be saved" in said,
          "the message does not name the missing home:\n" + said)
    check(not os.path.exists(home), "the game made the home folder " + home)


def title_shot(desktop, game, scale):
    """The window's pixels once the title has settled (two equal grabs)."""
    w, h = (side * scale for side in desktop.facts.picture_size)
    return desktop.settled("a settled title", *game.origin, w, h)


@scenario(screen=LARGE_SCREEN)
def scale_two(desktop):
    game = desktop.start_to_title()
    w, h = desktop.facts.picture_size
    expected = vh.enlarged(title_shot(desktop, game, 1), w, h, 2)
    check(game.close_window() == 0, "close failed")

    game = desktop.start_game(args=["--scale", "2"]).wait_window(scale=2)
    x, y = game.origin
    try:
        wait_until("the title doubled",
                   lambda: desktop.grab(x, y, 2 * w, 2 * h) == expected, timeout=20)
    except vh.Failure:
        got = desktop.grab(x, y, 2 * w, 2 * h)
        raise vh.Failure("the %d x %d window differs from the doubled title in %d pixels"
                         % (2 * w, 2 * h, vh.differing_pixels(got, expected)))
    # Keys still reach it.
    game.key("j")
    wait_until("the mode selection at scale 2",
               lambda: desktop.grab(x, y, 2 * w, 2 * h) != expected, timeout=10)
    check(game.close_window() == 0, "close failed at scale 2")


@scenario(screen=LARGE_SCREEN)
def scale_from_settings(desktop):
    path = desktop.settings_path()
    with open(path, "w") as f:
        f.write("[Display]\nScale=9\n")
    game = desktop.start_game().wait_window(scale=1)
    wait_until("the complaint about Scale", lambda: "Scale" in game.stderr_text()
               and '"9"' in game.stderr_text())
    check(game.close_window() == 0, "close failed")
    with open(path) as f:
        check(f.read().startswith("[Display]\nScale=9\n"), "the Scale entry was changed")

    with open(path, "w") as f:
        f.write("[Display]\nScale=2\n")
    game = desktop.start_game().wait_window(scale=2)
    title_shot(desktop, game, 2)
    check(game.close_window() == 0, "close failed")
    with open(path) as f:
        text = f.read()
    check(text.startswith("[Display]\nScale=2\n"), "the Scale entry was changed:\n" + text)
    check("Scale" not in game.stderr_text(), "a good Scale entry was reported")

    # The command line wins.
    game = desktop.start_game(args=["--scale=1"]).wait_window(scale=1)
    desktop.wait_screen("title page 0 at scale 1", title_page0)


@scenario(screen=TALL_SCREEN)
def auto_scale(desktop):
    # 2048 lines: half is 1024, room for 960.
    game = desktop.start_game().wait_window(scale=2)
    title_shot(desktop, game, 2)
    check(game.close_window() == 0, "close failed")


@scenario()
def no_display(desktop):
    desktop.write_settings("[Game]\nHighScore=777\n")
    before = tree(desktop.tmp)
    env = dict(desktop.env)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    started = time.monotonic()
    out = desktop.run_game([], env=env, timeout=5)
    took = time.monotonic() - started
    check(out.returncode == 1, "status %d without a display, not 1" % out.returncode)
    check(NO_DISPLAY in out.stderr and "DISPLAY" in out.stderr and "WAYLAND_DISPLAY" in out.stderr,
          "the message does not say why:\n" + out.stderr)
    check(took < 5, "took %.1f s to give up" % took)
    check(tree(desktop.tmp) == before, "files changed without a display")
    # It held no lock: a start with a display goes ahead.
    desktop.start_to_title()


@scenario()
def screens_match_the_window_code(desktop):
    """Every screen that needs no dice, pixel for pixel as the window code draws
    it off screen: the parts the window takes over add up to the whole picture."""
    shots = os.path.join(desktop.tmp, "shots")
    subprocess.run([desktop.options.screenshots, shots, os.path.dirname(desktop.tools.tiles)],
                   check=True, stdout=subprocess.DEVNULL)
    desktop.write_settings("[Game]\nHighScore=12\nHighScore2=345\n")
    game = desktop.start_game().wait_window()
    # The off-screen run's order: each key leads to the next picture.
    steps = [(None, "title-page0"), ("s", "key-config"), ("a", None), ("a", "key-config-duplicate"),
             ("s", None), ("d", None), ("w", None), ("j", None), ("a", "about"), ("j", None),
             ("j", "title-page1-endless"), ("s", "title-page1-ten-minutes")]
    for key, name in steps:
        if key:
            game.key(key)
        if name:
            _, _, rows = vh.read_bmp(os.path.join(shots, name + ".bmp"))
            desktop.wait_screen("the window showing " + name, lambda s: s.rows_match(rows))


@scenario()
def language_follows_the_locale(desktop):
    """The title in the session's language, as the window code draws it off
    screen: English under en_US.UTF-8 (whether or not that locale is
    installed), German under de_DE.UTF-8, Spanish from a LANGUAGE list whose
    first language the game speaks is es, Japanese under C.UTF-8, and --lang
    above the locale. A copy refused as a second one says so in the language
    of its locale."""
    shots = os.path.join(desktop.tmp, "shots")
    title = {}
    for code in ("ja", "en", "de", "es"):
        subprocess.run([desktop.options.screenshots, "--lang", code, os.path.join(shots, code),
                        os.path.dirname(desktop.tools.tiles)],
                       check=True, stdout=subprocess.DEVNULL)
        title[code] = vh.read_bmp(os.path.join(shots, code, "title-page0.bmp"))[2]
    desktop.write_settings("[Game]\nHighScore=12\nHighScore2=345\n")
    english = vh.locale_env(desktop.env, LANG="en_US.UTF-8")
    german = vh.locale_env(desktop.env, LANG="de_DE.UTF-8")
    spanish = vh.locale_env(desktop.env, LANG="en_US.UTF-8", LANGUAGE="fr:es_MX:de")
    japanese = vh.locale_env(desktop.env, LANG="C.UTF-8")
    for env, args, code in [(english, (), "en"), (german, (), "de"), (spanish, (), "es"),
                            (japanese, (), "ja"), (japanese, ("--lang", "de"), "de"),
                            (japanese, ("--lang", "en"), "en")]:
        game = desktop.start_game(env=env, args=args).wait_window()
        rows = title[code]
        desktop.wait_screen("the title in %s with %s" % (code, args or env["LANG"]),
                            lambda s: s.rows_match(rows))
        if env in (english, german) and not args:
            second = desktop.start_game(env=env)
            refusal = desktop.facts.messages_in[code]["already_running"]
            wait_until("the refusal in %s on stderr" % code,
                       lambda: refusal in second.stderr_text())
            desktop.answer_message_box(second)
        check(game.close_window() == 0, "the game did not close cleanly")


@scenario()
def replay_of_a_played_game(desktop):
    """A game played with real keys is kept as a replay beside the game;
    --verify-replay reproduces its result and --replay ends on the same final
    board, writing nothing."""
    # A best score no short game beats: "HIGH SCORE!!" would cover the board
    # in the game and not in the replay, whose window reads the new best.
    desktop.write_settings("[Game]\nHighScore=99999999\nHighScore2=99999999\n")
    replays = os.path.join(desktop.game_dir, "replays")
    game = desktop.start_game().wait_window()
    start_game_from_title(game)

    def kept():
        game.key("w")
        names = os.listdir(replays) if os.path.isdir(replays) else []
        # Not the temporary file of a save still under way.
        return [n for n in names if ".tmp-" not in n] or None
    names = wait_until("the game's end and its replay", kept, timeout=90, interval=0.15)
    x, y = desktop.facts.board_origin
    columns, rows = desktop.facts.board_size
    tile = desktop.facts.tile
    board = (x, y, columns * tile, rows * tile)
    final = desktop.settled("the finished game's board", *board)
    check(len(names) == 1 and "-endless-" in names[0] and names[0].endswith(".vreplay"),
          "one endless replay, not %r" % names)
    check(stat.S_IMODE(os.stat(replays).st_mode) == 0o700, "the replays folder is not 0700")
    game.close_window()
    game.exit_status("the game")
    path = os.path.join(replays, names[0])

    out = desktop.run_game(["--verify-replay", path])
    check(out.returncode == 0, "--verify-replay: status %d, %r %r"
          % (out.returncode, out.stdout, out.stderr))
    check(out.stdout.startswith("endless  score ") and " ticks " in out.stdout
          and out.stdout.count("\n") == 1, "--verify-replay printed %r" % out.stdout)

    before = tree(desktop.tmp)
    watch = desktop.start_game(args=["--replay", path]).wait_window()
    desktop.wait_screen("the replay's final board", lambda s: s.raw == final, timeout=60,
                        box=board)
    status = watch.exit_status("the replay")
    check(status == 0, "--replay ended with status %d" % status)
    after = tree(desktop.tmp)
    written = {p for p in after if after[p] != before.get(p)}
    written = {p for p in written if not os.path.basename(p).startswith("stderr-")}
    check(not written, "--replay wrote %r" % sorted(written))


# The replays kept in the repository, with the results their names carry.
STORED_REPLAYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                              "replays")
SHELVED = [("endless.vreplay", "endless", 444), ("ten-minute.vreplay", "ten-minute", 162),
           ("ends-on-a-check-1100.vreplay", "ten-minute", 1)]
# The line below the status panel where a watched replay says where it
# stands: (x, y, w, h) in the picture.
POSITION_LINE = (232, 226, 200, 34)


@scenario()
def records_watch_seek_and_back(desktop):
    """F2 on the title opens Records from the shelf beside the game; Return
    watches the best endless game in the window; Page Down, a step while
    paused and Home each move the position line; Escape comes back to the
    same Records screen, and Escape again to the same title."""
    shelf = os.path.join(desktop.game_dir, "replays")
    os.makedirs(shelf, mode=0o700)
    for minute, (stored, mode, score) in enumerate(SHELVED):
        shutil.copy(os.path.join(STORED_REPLAYS, stored),
                    os.path.join(shelf, "20261216T13%02d01.000Z-%s-%012d.vreplay"
                                 % (minute, mode, score * 100)))
    game = desktop.start_to_title()
    w, h = desktop.facts.picture_size
    title = desktop.settled("the title", *game.origin, w, h)
    game.key("F2")
    wait_until("Records", lambda: desktop.grab(*game.origin, w, h) != title)
    records = desktop.settled("Records", *game.origin, w, h)
    check(game.wake_ups(0.5) <= 1, "Records left open wakes the game")
    game.key("Return")
    x1, y1, x2, y2 = desktop.facts.limit_line

    def board(s):
        return s.count(x1, y1, x2, y2, s.facts.limit_colour) * 2 > (x2 - x1) * (y2 - y1)
    game.wait_picture("the watched game's board", board)
    px, py, pw, ph = POSITION_LINE
    line = (game.origin[0] + px, game.origin[1] + py, pw, ph)
    game.key("Pause")
    shown = [desktop.settled("the position, paused", *line)]
    for key in ("Next", "period", "Home"):
        game.key(key)
        wait_until("the position after %s" % key, lambda: desktop.grab(*line) != shown[-1])
        shown.append(desktop.settled("the position after %s" % key, *line))
    check(shown[3] != shown[1], "Home did not go back from ten seconds in")
    game.key("Escape")
    wait_until("Records again", lambda: desktop.grab(*game.origin, w, h) == records)
    game.key("Escape")
    wait_until("the title again", lambda: desktop.grab(*game.origin, w, h) == title)
    check(game.close_window() == 0, "the game did not close cleanly")


@scenario()
def records_printed(desktop):
    """--records prints both tables from the shelf beside the game, a status
    line per mode and each ranked file; a damaged file is left out and said
    so; no window opens, status 0, nothing is written."""
    shelf = os.path.join(desktop.game_dir, "replays")
    os.makedirs(shelf, mode=0o700)
    names = []
    for minute, (stored, mode, score) in enumerate(SHELVED):
        names.append("20261216T13%02d01.000Z-%s-%012d.vreplay" % (minute, mode, score * 100))
        shutil.copy(os.path.join(STORED_REPLAYS, stored), os.path.join(shelf, names[-1]))
    with open(os.path.join(shelf, "20261216T135901.000Z-endless-000099999900.vreplay"), "wb") as f:
        f.write(b"VRPL damaged")
    before = tree(desktop.tmp)
    out = desktop.run_game(["--records"])
    check(out.returncode == 0, "--records: status %d, %r" % (out.returncode, out.stderr))
    lines = out.stdout.splitlines()
    check(lines[0] == "endless: 1 of 2 finished games ranked, each re-played to its result; "
          "1 left out (1 unreadable, 0 not reproduced)", "the endless status: %r" % lines)
    check(lines[1].split() == ["1", "000000044400", "556", "2026-12-16", names[0]],
          "the endless entry: %r" % lines[1])
    check(lines[2].startswith("ten-minute: 2 of 2 finished games ranked")
          and lines[3].split()[-1] == names[1] and lines[4].split()[-1] == names[2]
          and len(lines) == 5, "the ten-minute table: %r" % lines)
    after = tree(desktop.tmp)
    written = {p for p in after if after[p] != before.get(p)}
    written = {p for p in written if not os.path.basename(p).startswith("stderr-")}
    check(not written, "--records wrote %r" % sorted(written))


if __name__ == "__main__":
    def e2e_options(parser):
        parser.add_argument("--build-dir", help="the build folder, for installed_layout")
        parser.add_argument("--cmake", default="cmake")
        parser.add_argument("--screenshots",
                            help="the screenshots tool, for comparing whole screens")
    sys.exit(scenario.main(e2e_options))
