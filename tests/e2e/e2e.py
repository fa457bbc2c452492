#!/usr/bin/env python3
"""Plays the real game in a virtual X server with real key presses.

Each scenario starts its own Xvfb, copies the game and its tile sheet into a
fresh program folder (or installs the build into a fresh prefix), drives it
with xdotool and reads the window's pixels from screenshots. HOME and
XDG_CONFIG_HOME point into the scenario's own folder. Run one scenario:
  e2e.py --game BIN --tiles BMP --x-close BIN --build-dir DIR --cmake BIN
         [--screenshots BIN] NAME
"""

import argparse
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 1024, 768
# Room for a window at scale 2 while auto still picks 1 (1600 < 4 x 480).
LARGE_SCREEN = (2560, 1600)
WIN_W, WIN_H = 640, 480
BOARD_LEFT, BOARD_TOP, TILE = 100, 70, 16
RED = (255, 0, 0)
ALREADY_RUNNING = "VELDRANは既に起動されているように思います"
TILES_MISSING = "block.bmpが見つかりません"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, predicate, timeout=10.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


class Screen:
    """One screenshot of the whole virtual screen."""

    def __init__(self, raw, width=SCREEN_W):
        self.raw = raw
        self.width = width

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def count(self, x1, y1, x2, y2, colour):
        """Pixels of `colour` in the box from (x1, y1) up to (x2, y2), excluded."""
        return sum(1 for y in range(y1, y2) for x in range(x1, x2) if self.pixel(x, y) == colour)

    def has_text(self, x, y, w, h):
        """Glyphs are anti-aliased: any light grey pixel is text on the black ground."""
        return any(min(self.pixel(px, py)) >= 128 for py in range(y, y + h)
                   for px in range(x, x + w))

    def cell(self, col, row):
        x, y = BOARD_LEFT + TILE * col, BOARD_TOP + TILE * row
        # The inner part only: the limit line runs along the edges of rows 2 and 3.
        return tuple(self.pixel(x + dx, y + dy) for dy in range(3, TILE - 3)
                     for dx in range(3, TILE - 3))


class Desktop:
    """A virtual X server and the game's program folder."""

    def __init__(self, args, screen=(SCREEN_W, SCREEN_H)):
        self.args = args
        self.width, self.height = screen
        self.tmp = tempfile.mkdtemp(prefix="veldran-e2e-")
        self.game_dir = os.path.join(self.tmp, "game")
        os.makedirs(self.game_dir)
        shutil.copy2(args.game, os.path.join(self.game_dir, "veldran"))
        shutil.copy2(args.tiles, os.path.join(self.game_dir, "block.bmp"))
        self.game_path = os.path.join(self.game_dir, "veldran")
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)
        self.display = self._free_display()
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"))
        for name in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "SDL_VIDEO_X11_WMCLASS",
                     "SDL_VIDEO_WAYLAND_WMCLASS"):
            self.env.pop(name, None)
        self.xvfb = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", "%dx%dx24" % screen,
             "-noreset", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = "/tmp/.X11-unix/X" + self.display[1:]
        wait_until("the X server", lambda: os.path.exists(socket) and self._x_ready())
        self.games = []

    @staticmethod
    def _free_display():
        for n in range(90, 190):
            if not os.path.exists("/tmp/.X%d-lock" % n):
                return ":%d" % n
        raise Failure("no free X display number")

    def _x_ready(self):
        return subprocess.run(["xdotool", "getmouselocation"], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

    def xdotool(self, *words):
        out = subprocess.run(["xdotool", *words], env=self.env, capture_output=True, text=True)
        return out.stdout.strip()

    def start_game(self, cwd=None, args=(), program=None, env=None, prefix=()):
        """`prefix` runs before the game's path, e.g. ["unshare", "-n"]."""
        game = Game(self, cwd or self.tmp, args, program or self.game_path, env or self.env,
                    prefix)
        self.games.append(game)
        return game

    def screenshot(self):
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                             env=self.env, capture_output=True, check=True).stdout
        check(len(raw) == self.width * self.height * 3, "unexpected screenshot size")
        return Screen(raw, self.width)

    def grab(self, x, y, w, h):
        """The RGB bytes of a part of the screen, row by row."""
        raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                              "-depth", "8", "rgb:-"],
                             env=self.env, capture_output=True, check=True).stdout
        check(len(raw) == w * h * 3, "unexpected size of a screen part")
        return raw

    def save_screenshot(self, name, folder=None):
        folder = folder or os.environ.get("VELDRAN_E2E_SHOTS") or self.tmp
        path = os.path.join(folder, name + ".png")
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+0+0" % (WIN_W, WIN_H),
                        path], env=self.env, check=True)
        return path

    def top_level_windows(self):
        """(id, title) of every named window, message boxes included."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env,
                              capture_output=True, text=True).stdout
        return re.findall(r'^\s+(0x[0-9a-f]+) "([^"]*)"', tree, re.MULTILINE)

    def viewable(self, window):
        info = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True,
                              text=True).stdout
        return "IsViewable" in info

    def settings_path(self):
        return os.path.join(self.game_dir, "veldran.ini")

    def close(self):
        for game in self.games:
            game.kill()
        self.xvfb.terminate()
        self.xvfb.wait(timeout=10)
        shutil.rmtree(self.tmp, ignore_errors=True)


class Game:
    """One running copy of the game."""

    def __init__(self, desktop, cwd, args, program, env, prefix=()):
        self.desktop = desktop
        self.stderr_path = os.path.join(desktop.tmp, "stderr-%d.txt" % len(desktop.games))
        self.stderr = open(self.stderr_path, "wb")
        self.proc = subprocess.Popen([*prefix, program, *args], cwd=cwd, env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr)
        self.window = None
        self.origin = (0, 0)

    def find_window(self):
        """This copy's game window once it is shown, else None."""
        # --all: without it xdotool takes a window meeting any one condition,
        # such as another copy's window of the same name.
        ids = self.desktop.xdotool("search", "--all", "--onlyvisible", "--pid",
                                   str(self.proc.pid), "--name", "^VELDRAN$").split()
        return ids[0] if ids else None

    def wait_window(self, scale=1):
        """Waits for the window; at scale 1 it stands at the top-left corner,
        larger ones are centred on the screen."""
        self.window = wait_until("the game window", self.find_window, timeout=20)
        w, h = WIN_W * scale, WIN_H * scale
        if scale > 1:
            self.origin = ((self.desktop.width - w) // 2, (self.desktop.height - h) // 2)
        geometry = self.desktop.xdotool("getwindowgeometry", self.window)
        check("Position: %d,%d" % self.origin in geometry,
              "window not at %d,%d: %s" % (self.origin + (geometry,)))
        check("Geometry: %dx%d" % (w, h) in geometry,
              "client area not %d x %d: %s" % (w, h, geometry))
        # Keys go where the pointer is: there is no window manager to give focus.
        self.desktop.xdotool("mousemove", str(self.origin[0] + w // 2),
                             str(self.origin[1] + h // 2))
        self.desktop.xdotool("windowfocus", self.window)
        return self

    def key(self, *names):
        self.desktop.xdotool("key", "--delay", "30", *names)

    def stderr_text(self):
        self.stderr.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def alive(self):
        return self.proc.poll() is None

    def close_window(self):
        subprocess.run([self.desktop.args.x_close, self.window], env=self.desktop.env, check=True)
        return self.proc.wait(timeout=20)

    def kill(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait(timeout=10)


def wait_screen(desktop, what, predicate, timeout=10.0):
    def probe():
        screen = desktop.screenshot()
        return screen if predicate(screen) else None
    return wait_until(what, probe, timeout=timeout, interval=0.1)


def title_page0(s):
    # The scoring heading stands only on the instructions page.
    return s.has_text(10, 10, 224, 64) and s.has_text(70, 250, 100, 21)


def cursor_at(y):
    other = 200 if y == 140 else 140
    return lambda s: (s.has_text(10, 10, 224, 64) and not s.has_text(70, 250, 100, 21)
                      and s.has_text(115, y, 13, 13) and not s.has_text(115, other, 13, 13))


def board_shown(s):
    return s.count(100, 117, 212, 119, RED) == 2 * 112


def empty_cell(s):
    return s.cell(0, 16)


def piece_cells(s, empty):
    return [(c, r) for c in range(7) for r in range(17) if s.cell(c, r) != empty]


def answer_message_box(desktop, game_window, asker, ends_process=True):
    """Presses Return in the message box that `asker` shows until it has gone;
    the exit status when the box ends the process."""
    def find_boxes():
        game = int(game_window, 0) if game_window else None
        return [w for w, title in desktop.top_level_windows()
                if title == "VELDRAN" and int(w, 16) != game and desktop.viewable(w)]
    box = wait_until("the message box", lambda: (find_boxes() or [None])[0], timeout=20)

    def press_ok():
        # The box takes keys only once it has the focus, and only once mapped.
        desktop.xdotool("windowfocus", box)
        desktop.xdotool("key", "Return")
        if ends_process:
            return not asker.alive()
        return box not in find_boxes()
    wait_until("the message box to be answered", press_ok, timeout=20, interval=0.3)
    return asker.proc.wait(timeout=10) if ends_process else None


def start_game_from_title(desktop, game, ten_minutes=False):
    wait_screen(desktop, "title page 0", title_page0)
    game.key("j")
    wait_screen(desktop, "mode selection", cursor_at(140))
    if ten_minutes:
        game.key("s")
        wait_screen(desktop, "ten-minute cursor", cursor_at(200))
    game.key("j")
    return wait_screen(desktop, "the board", board_shown)


def wait_piece(desktop):
    """The falling piece's cells once it has entered, with the empty cell's look."""
    def probe():
        s = desktop.screenshot()
        cells = piece_cells(s, empty_cell(s))
        return (cells, s) if cells else None
    return wait_until("a falling piece", probe, timeout=10, interval=0.05)


# --- scenarios --------------------------------------------------------------

def title_and_mode_selection(desktop):
    game = desktop.start_game().wait_window()
    s = wait_screen(desktop, "title page 0", title_page0)
    desktop.save_screenshot("title")
    check(s.has_text(430, 10, 65, 13), "no high-score table")
    check(not board_shown(s), "board on the title screen")
    game.key("j")
    wait_screen(desktop, "cursor at endless", cursor_at(140))
    game.key("s")
    wait_screen(desktop, "cursor at ten minutes", cursor_at(200))
    game.key("s")
    wait_screen(desktop, "cursor back at endless", cursor_at(140))
    game.key("d", "w", "a")  # no action on this page
    time.sleep(0.3)
    check(cursor_at(140)(desktop.screenshot()), "page 1 changed on Left, Right or Down2")


def game_board_and_piece(desktop):
    game = desktop.start_game().wait_window()
    start_game_from_title(desktop, game, ten_minutes=True)
    cells, s = wait_piece(desktop)
    check(cells == [(3, 0)], "new piece not in column 3, row 0 only: %s" % cells)
    check(s.has_text(232, 150, 100, 13), "no remaining time in ten-minute mode")
    game.key("a")
    wait_until("the piece moved left",
               lambda: {c for c, _ in piece_cells(desktop.screenshot(), empty_cell(s))} == {2})
    desktop.save_screenshot("game")
    game.key("w")
    landed = wait_until(
        "the hard drop landed",
        lambda: [cell for cell in piece_cells(desktop.screenshot(), empty_cell(s))
                 if cell[1] >= 14])
    check({c for c, _ in landed} == {2} and {r for _, r in landed} == {14, 15, 16},
          "hard drop did not land in column 2, rows 14-16: %s" % landed)


def second_copy_refused(desktop):
    first = desktop.start_game().wait_window()
    wait_screen(desktop, "title page 0", title_page0)
    second = desktop.start_game()
    wait_until("the refusal on stderr", lambda: ALREADY_RUNNING in second.stderr_text())
    status = answer_message_box(desktop, first.window, second)
    check(status != 0, "refused copy exited with status 0")
    check(first.alive(), "the first copy died")
    first.key("j")
    wait_screen(desktop, "the first copy still plays", cursor_at(140))


def killed_copy_does_not_block(desktop):
    first = desktop.start_game().wait_window()
    first.proc.send_signal(signal.SIGKILL)
    first.proc.wait(timeout=10)
    second = desktop.start_game().wait_window()
    wait_screen(desktop, "title page 0", title_page0)
    check(ALREADY_RUNNING not in second.stderr_text(), "refused after the first was killed")


def missing_tile_sheet(desktop):
    os.remove(os.path.join(desktop.game_dir, "block.bmp"))
    # A tile sheet in the working directory does not count.
    shutil.copy2(desktop.args.tiles, os.path.join(desktop.tmp, "block.bmp"))
    game = desktop.start_game(cwd=desktop.tmp)
    wait_until("the missing-file message", lambda: TILES_MISSING in game.stderr_text())
    check(answer_message_box(desktop, None, game) != 0, "exit status 0 without a tile sheet")
    check(not os.path.exists(desktop.settings_path()), "settings written without a window")


def broken_tile_sheet(desktop):
    with open(desktop.settings_path(), "w") as f:
        f.write("[Game]\nHighScore=777\n")
    with open(os.path.join(desktop.game_dir, "block.bmp"), "wb") as f:
        f.write(b"BM this is no picture")
    game = desktop.start_game()
    wait_until("the broken-file message", lambda: "block.bmp" in game.stderr_text())
    check(answer_message_box(desktop, None, game) != 0, "exit status 0 with a broken tile sheet")
    with open(desktop.settings_path()) as f:
        check(f.read() == "[Game]\nHighScore=777\n", "settings touched without a window")


def bad_high_score(desktop):
    original = "[Game]\r\nHighScore=abc\r\nHighScore2=77\r\n"
    with open(desktop.settings_path(), "w", newline="") as f:
        f.write(original)
    game = desktop.start_game()
    wait_until("the bad-entry message", lambda: "HighScore" in game.stderr_text())
    answer_message_box(desktop, None, game, ends_process=False)
    game.wait_window()
    wait_screen(desktop, "title page 0 after the message", title_page0)
    check(game.close_window() == 0, "close failed")
    with open(desktop.settings_path(), newline="") as f:
        text = f.read()
    check(text.startswith(original) and "Left=65\r\n" in text,
          "the unreadable entry or the line ends were not kept:\n%r" % text)


def other_working_directory(desktop):
    elsewhere = os.path.join(desktop.tmp, "elsewhere")
    os.makedirs(elsewhere)
    game = desktop.start_game(cwd=elsewhere).wait_window()
    wait_screen(desktop, "title page 0", title_page0)
    check(game.close_window() == 0, "close did not end the game cleanly")
    check(os.path.exists(desktop.settings_path()), "settings not written beside the game")
    check(not os.path.exists(os.path.join(elsewhere, "veldran.ini")),
          "settings written into the working directory")


def held_key_repeat(desktop):
    game = desktop.start_game().wait_window()
    start_game_from_title(desktop, game)
    _, s = wait_piece(desktop)
    empty = empty_cell(s)

    def column():
        cols = {c for c, _ in piece_cells(desktop.screenshot(), empty)}
        return cols.pop() if len(cols) == 1 else None

    game.key("d")  # a tap moves exactly one column
    wait_until("one step right", lambda: column() == 4)
    time.sleep(0.3)
    check(column() == 4, "a tap moved more than one column")
    # Held: once at the press, then after four quiet ticks once per tick, so
    # from column 4 the piece cannot reach column 0 before seven ticks.
    pressed = time.monotonic()
    desktop.xdotool("keydown", "a")
    wait_until("the repeat reaches column 0", lambda: column() == 0, timeout=3)
    took = time.monotonic() - pressed
    desktop.xdotool("keyup", "a")
    check(took >= 0.25, "held key repeated too early: column 0 after %.2f s" % took)


def read_bmp(path):
    """A 24-bit bottom-up BMP as our BMP writer makes it: width, height and RGB rows top first."""
    with open(path, "rb") as f:
        data = f.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little")
    height = int.from_bytes(data[22:26], "little")
    row_bytes = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = data[offset + y * row_bytes:offset + y * row_bytes + width * 3]
        rows.append(bytes(b for i in range(0, len(row), 3) for b in (row[i + 2], row[i + 1], row[i])))
    return width, height, rows


def window_equals(picture):
    width, height, rows = picture

    def probe(s):
        for y in range(height):
            start = y * SCREEN_W * 3
            if s.raw[start:start + width * 3] != rows[y]:
                return False
        return True
    return probe


def screens_match_the_window_code(desktop):
    """Every screen that needs no dice, pixel for pixel as the window code draws
    it off screen: the parts the window takes over add up to the whole picture."""
    shots = os.path.join(desktop.tmp, "shots")
    subprocess.run([desktop.args.screenshots, shots, os.path.dirname(desktop.args.tiles)],
                   check=True, stdout=subprocess.DEVNULL)
    with open(desktop.settings_path(), "w") as f:
        f.write("[Game]\nHighScore=12\nHighScore2=345\n")
    game = desktop.start_game().wait_window()
    # The off-screen run's order: each key leads to the next picture.
    steps = [(None, "title-page0"), ("s", "key-config"), ("a", None), ("a", "key-config-duplicate"),
             ("s", None), ("d", None), ("w", None), ("j", None), ("a", "about"), ("j", None),
             ("j", "title-page1-endless"), ("s", "title-page1-ten-minutes")]
    for key, name in steps:
        if key:
            game.key(key)
        if name:
            wait_screen(desktop, "the window showing " + name,
                        window_equals(read_bmp(os.path.join(shots, name + ".bmp"))))


def key_capture_and_settings_survive(desktop):
    with open(desktop.settings_path(), "w") as f:
        f.write("; my notes\n[Game]\nHighScore=12345\n\n[Other]\nkeep=me\n")
    game = desktop.start_game().wait_window()
    wait_screen(desktop, "title page 0", title_page0)
    game.key("s")  # key configuration
    wait_screen(desktop, "key configuration", lambda s: s.has_text(10, 10, 91, 13)
                and not s.has_text(10, 60, 200, 13))
    game.key("h", "h")  # the second h is refused
    wait_screen(desktop, "the duplicate warning", lambda s: s.has_text(80, 120, 130, 13))
    game.key("k", "l", "u", "i")
    wait_screen(desktop, "back on title page 0", title_page0)
    game.key("i")  # the new Rotate
    wait_screen(desktop, "mode selection by the new key", cursor_at(140))
    check(game.close_window() == 0, "close failed")

    with open(desktop.settings_path()) as f:
        text = f.read()
    for line in ["; my notes", "[Other]", "keep=me", "HighScore=12345", "HighScore2=50",
                 "Left=72", "Down=75", "Right=76", "Down2=85", "Rotate=73"]:
        check(line in text.splitlines(), "settings file lacks %r:\n%s" % (line, text))

    again = desktop.start_game().wait_window()
    wait_screen(desktop, "title page 0 again", title_page0)
    again.key("j")  # the old Rotate does nothing now
    time.sleep(0.3)
    check(title_page0(desktop.screenshot()), "the old key still acts")
    again.key("i")
    wait_screen(desktop, "the saved key acts", cursor_at(140))


# --- desktop: options, installed layout, window scale, no display ------------

NO_DISPLAY = "no display"


def run_quietly(desktop, args, program=None, env=None, cwd=None, timeout=10):
    """Runs the game to its end with its output captured."""
    try:
        return subprocess.run([program or desktop.game_path, *args], env=env or desktop.env,
                              cwd=cwd or desktop.tmp, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure("%s still ran after %d s" % (" ".join(["veldran", *args]), timeout))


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
    return not any(title == "VELDRAN" and desktop.viewable(w)
                   for w, title in desktop.top_level_windows())


def command_line(desktop):
    before = tree(desktop.tmp)
    out = run_quietly(desktop, ["--version"])
    check(out.returncode == 0 and out.stdout == "VELDRAN 0.14\n",
          "--version: status %d, %r" % (out.returncode, out.stdout))
    out = run_quietly(desktop, ["--help"])
    check(out.returncode == 0, "--help: status %d" % out.returncode)
    for part in ["Usage: veldran [--scale N|auto] [--help] [--version]", "--scale",
                 desktop.settings_path()]:
        check(part in out.stdout, "--help lacks %r:\n%s" % (part, out.stdout))
    for args, complaint in [(["--fullscreen"], "--fullscreen"), (["--scale", "5"], '"5"'),
                            (["--scale"], "needs a value"), (["--scale=two"], '"two"')]:
        out = run_quietly(desktop, args)
        check(out.returncode == 2, "%s: status %d, not 2" % (args, out.returncode))
        check(complaint in out.stderr and "Usage: veldran" in out.stderr and out.stdout == "",
              "%s: stderr lacks the complaint or the usage:\n%s" % (args, out.stderr))
    check(no_window_shown(desktop), "a window opened for the command line alone")
    check(tree(desktop.tmp) == before, "the command line alone wrote files")
    # Nor did any of them take the lock.
    desktop.start_game().wait_window()
    wait_screen(desktop, "title page 0", title_page0)


def installed_layout(desktop):
    prefix = os.path.join(desktop.tmp, "prefix")
    subprocess.run([desktop.args.cmake, "--install", desktop.args.build_dir, "--prefix", prefix],
                   check=True, capture_output=True)
    program = os.path.join(prefix, "bin", "veldran")
    check(os.path.isfile(os.path.join(prefix, "share", "veldran", "block.bmp")),
          "no share/veldran/block.bmp in the prefix")
    installed = tree(prefix)
    elsewhere = os.path.join(desktop.tmp, "elsewhere")
    os.makedirs(elsewhere)
    config = desktop.env["XDG_CONFIG_HOME"]
    settings = os.path.join(config, "veldran", "veldran.ini")

    out = run_quietly(desktop, ["--help"], program=program, cwd=elsewhere)
    check(out.returncode == 0 and settings in out.stdout,
          "--help does not name %s:\n%s" % (settings, out.stdout))

    game = desktop.start_game(cwd=elsewhere, program=program).wait_window()
    wait_screen(desktop, "title page 0 of the installed game", title_page0)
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
    wait_screen(desktop, "title page 0 again", title_page0)
    check(game.close_window() == 0, "close failed")
    fallback = os.path.join(desktop.home, ".config", "veldran", "veldran.ini")
    check(os.path.isfile(fallback), "no settings at " + fallback)
    check(stat.S_IMODE(os.stat(os.path.join(desktop.home, ".config")).st_mode) == 0o700,
          "~/.config not made with mode 700")
    check(tree(prefix) == installed, "the game changed its prefix")


def title_shot(desktop, game, scale):
    """The window's pixels once the title has settled (two equal grabs)."""
    x, y = game.origin
    w, h = WIN_W * scale, WIN_H * scale
    last = [None]

    def settled():
        raw = desktop.grab(x, y, w, h)
        same = raw == last[0]
        last[0] = raw
        return raw if same else None
    return wait_until("a settled title", settled, timeout=20, interval=0.2)


def doubled(raw, w, h):
    rows = []
    for y in range(h):
        row = raw[y * w * 3:(y + 1) * w * 3]
        wide = b"".join(row[i:i + 3] * 2 for i in range(0, len(row), 3))
        rows.append(wide + wide)
    return b"".join(rows)


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def scale_two(desktop):
    game = desktop.start_game().wait_window()
    wait_screen(desktop, "title page 0", title_page0)
    expected = doubled(title_shot(desktop, game, 1), WIN_W, WIN_H)
    check(game.close_window() == 0, "close failed")

    game = desktop.start_game(args=["--scale", "2"]).wait_window(scale=2)
    x, y = game.origin
    try:
        wait_until("the title doubled",
                   lambda: desktop.grab(x, y, 2 * WIN_W, 2 * WIN_H) == expected, timeout=20)
    except Failure:
        got = desktop.grab(x, y, 2 * WIN_W, 2 * WIN_H)
        raise Failure("the 1280 x 960 window differs from the doubled title in %d pixels"
                      % differing_pixels(got, expected))
    # Keys still reach it.
    game.key("j")
    wait_until("the mode selection at scale 2",
               lambda: desktop.grab(x, y, 2 * WIN_W, 2 * WIN_H) != expected, timeout=10)
    check(game.close_window() == 0, "close failed at scale 2")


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
    wait_screen(desktop, "title page 0 at scale 1", title_page0)


def auto_scale(desktop):
    # 2048 lines: half is 1024, room for 960.
    game = desktop.start_game().wait_window(scale=2)
    title_shot(desktop, game, 2)
    check(game.close_window() == 0, "close failed")


def no_display(desktop):
    with open(desktop.settings_path(), "w") as f:
        f.write("[Game]\nHighScore=777\n")
    before = tree(desktop.tmp)
    env = dict(desktop.env)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    started = time.monotonic()
    out = run_quietly(desktop, [], env=env, timeout=5)
    took = time.monotonic() - started
    check(out.returncode == 1, "status %d without a display, not 1" % out.returncode)
    check(NO_DISPLAY in out.stderr and "DISPLAY" in out.stderr and "WAYLAND_DISPLAY" in out.stderr,
          "the message does not say why:\n" + out.stderr)
    check(took < 5, "took %.1f s to give up" % took)
    check(tree(desktop.tmp) == before, "files changed without a display")
    # It held no lock: a start with a display goes ahead.
    desktop.start_game().wait_window()
    wait_screen(desktop, "title page 0", title_page0)


SCENARIOS = {f.__name__: f for f in [
    title_and_mode_selection, game_board_and_piece, second_copy_refused,
    killed_copy_does_not_block, missing_tile_sheet, broken_tile_sheet, other_working_directory,
    bad_high_score, held_key_repeat, key_capture_and_settings_survive, command_line,
    installed_layout, scale_two, scale_from_settings, auto_scale, no_display,
    screens_match_the_window_code]}

# Screens other than the usual 1024 x 768.
SCREENS = {"scale_two": LARGE_SCREEN, "scale_from_settings": LARGE_SCREEN,
           "auto_scale": (2560, 2048)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--tiles", required=True)
    parser.add_argument("--x-close", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--screenshots", help="the screenshots tool, for comparing whole screens")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    desktop = Desktop(args, SCREENS.get(args.scenario, (SCREEN_W, SCREEN_H)))
    try:
        SCENARIOS[args.scenario](desktop)
    except Failure as failure:
        shot = desktop.save_screenshot("e2e-failure-" + args.scenario, folder=os.getcwd())
        print("FAIL %s: %s (screenshot %s)" % (args.scenario, failure, shot))
        for game in desktop.games:
            print("game stderr:", game.stderr_text())
        return 1
    finally:
        desktop.close()
    print("PASS " + args.scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
