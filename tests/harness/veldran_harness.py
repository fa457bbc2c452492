"""Runs the real game in a private virtual X server, for every script that does.

The end-to-end and process scenarios, the fault suite and the desktop benchmark
all start the game through this module:

  Facts         what the game's own constants say (tests/e2e/game_facts prints
                them): picture size, board, limit line, panel, title, messages.
  Tools         where the game, its tile sheet and the helper programs are.
  XServer       an Xvfb that picks its own free display (-displayfd), with
                pictures of the screen, the window tree, the mouse pointer
                and, on request, a window manager (openbox) that activates
                and minimises windows.
  Desktop       an XServer plus a scenario's own program folder, HOME and
                XDG_CONFIG_HOME, the copies of the game started there and
                other programs' windows.
  Game          one running copy: its window (also over the full screen), its
                picture, keys, wake-ups, standard error, close.
  SharedNetwork a network namespace, and so a single-copy lock, that several
                copies share.
  Scenarios     a script's list of scenarios; `--list` prints their names for
                CMake, a name runs that one on a fresh Desktop.

Nothing here knows a scenario, and no scenario starts Xvfb or the game by hand.
"""

import argparse
import ctypes
import ctypes.util
import functools
import glob
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

DEFAULT_SCREEN = (1024, 768)  # 768 lines: the automatic window scale stays at 1
# Variables that would send the game elsewhere than the private X server.
FOREIGN_DISPLAY_VARIABLES = ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "SDL_VIDEO_X11_WMCLASS",
                             "SDL_VIDEO_WAYLAND_WMCLASS")


class Failure(Exception):
    """A check of a scenario failed; the message says what the player would meet."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, predicate, timeout=10.0, interval=0.05):
    """The first true value of `predicate`, asked every `interval` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


@functools.lru_cache(maxsize=None)
def network_namespace_prefix():
    """The words that start a program in a network namespace of its own, where
    the game's single-copy lock (an abstract socket) meets no other copy's:
    `unshare -n` as root, `unshare -rn` where user namespaces are allowed, else
    nothing."""
    for prefix in (["unshare", "-n"], ["unshare", "-rn"]):
        if subprocess.run(prefix + ["true"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return tuple(prefix)
    return ()


class SharedNetwork:
    """One network namespace for several copies of the game, and so one
    single-copy lock between them and no other: a process holds it open while
    this lives, and `prefix` starts a program in it. Without namespaces the
    prefix is empty, and the copies meet every other copy on the machine."""

    def __init__(self):
        self.holder = None
        self.prefix = ()
        base = network_namespace_prefix()
        if not base:
            return
        self.holder = subprocess.Popen([*base, "sleep", "600"])
        own = os.readlink("/proc/self/ns/net")

        def entered():
            try:
                return os.readlink("/proc/%d/ns/net" % self.holder.pid) != own
            except OSError:
                return False
        wait_until("the shared network namespace", entered)
        target = ["nsenter", "--target", str(self.holder.pid)]
        # A user namespace (unshare -r) is entered together with its network.
        self.prefix = tuple(target + (["--net"] if base == ("unshare", "-n") else
                                      ["--user", "--net", "--preserve-credentials"]))

    def close(self):
        if self.holder is not None:
            self.holder.kill()
            self.holder.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def proc_status_kib(pid, field):
    """A kB figure of /proc/PID/status (VmHWM, VmRSS), None once the process is gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def forked_children(pid):
    """The processes `pid` has forked (SDL shows a box from one)."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(child) for child in f.read().split()]
    except OSError:
        return []


def ended(pid):
    """True once `pid` has ended (a zombie counts: it holds nothing any more)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


class _CursorImage(ctypes.Structure):
    """XFixesCursorImage, as <X11/extensions/Xfixes.h> lays it out."""
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


@functools.lru_cache(maxsize=None)
def _xlib():
    found = [ctypes.util.find_library(name) for name in ("X11", "Xfixes")]
    check(all(found), "libX11 or libXfixes is not installed")
    x11, xfixes = (ctypes.CDLL(name) for name in found)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    return x11, xfixes


def _visible_cursor_pixels(display):
    x11, xfixes = _xlib()
    connection = x11.XOpenDisplay(display.encode())
    check(connection, "cannot open display " + display)
    try:
        image = xfixes.XFixesGetCursorImage(connection)
        check(image, "no cursor image from " + display)
        try:
            cursor = image.contents
            # ARGB, one pixel in each unsigned long.
            return sum(1 for i in range(cursor.width * cursor.height)
                       if cursor.pixels[i] >> 24 & 0xFF)
        finally:
            x11.XFree(image)
    finally:
        x11.XCloseDisplay(connection)


# --- what the game says about itself ------------------------------------------

class Facts:
    """The game's geometry and texts as its constants have them."""

    def __init__(self, data):
        try:
            self.picture_size = (data["picture"]["width"], data["picture"]["height"])
            board = data["board"]
            self.board_origin = (board["left"], board["top"])
            self.board_size = (board["columns"], board["rows"])
            self.tile = board["tile"]
            # The status panel fills every column from here rightwards; a
            # pause covers the board up to it.
            self.panel_left = board["panel_left"]
            line = data["limit_line"]
            # The red line's pixels: the box from (left, top) up to, not
            # including, (right, bottom).
            self.limit_line = (line["left"], line["top"], line["right"], line["bottom"])
            self.limit_colour = tuple(line["colour"])
            self.title = data["title"]
            self.version = data["version"]
            self.usage = data["usage"]
            self.tile_sheet_name = data["files"]["tile_sheet"]
            self.settings_name = data["files"]["settings"]
            self.already_running = data["messages"]["already_running"]
            self.tile_sheet_missing = data["messages"]["tile_sheet_missing"]
        except (KeyError, TypeError) as e:
            raise Failure("the game's facts lack %s" % e)

    @classmethod
    def load(cls, program):
        out = subprocess.run([program], capture_output=True, text=True, check=True).stdout
        return cls(json.loads(out))


class Tools:
    """The game under test, its tile sheet, the helper programs and the facts."""

    def __init__(self, game, tiles, x_close, facts_program):
        for name, path in (("game", game), ("tile sheet", tiles), ("x_close", x_close),
                           ("game_facts", facts_program)):
            if not path or not os.access(path, os.R_OK):
                raise Failure("no %s at %s" % (name, path))
        self.game = os.path.abspath(game)
        self.tiles = os.path.abspath(tiles)
        self.x_close = os.path.abspath(x_close)
        self.facts = Facts.load(facts_program)


def add_tool_options(parser, required=True):
    parser.add_argument("--game", required=required, help="the game's executable")
    parser.add_argument("--tiles", required=required, help="the tile sheet to put beside it")
    parser.add_argument("--x-close", required=required,
                        help="tests/e2e/x_close, which closes a window as a window manager does")
    parser.add_argument("--facts", required=required,
                        help="tests/e2e/game_facts, which prints the game's geometry and texts")


def tools_from(options):
    return Tools(options.game, options.tiles, options.x_close, options.facts)


# --- pictures -------------------------------------------------------------------

class Screen:
    """One picture of the whole virtual screen, or of a box of it, RGB, rows
    top first."""

    def __init__(self, raw, width, facts=None):
        self.raw = raw
        self.width = width
        self.height = len(raw) // (3 * width) if width else 0
        self.facts = facts

    def box(self, x, y, w, h):
        """The RGB bytes of the box from (x, y), w x h, row by row."""
        return b"".join(self.raw[((y + row) * self.width + x) * 3:
                                 ((y + row) * self.width + x + w) * 3] for row in range(h))

    def part(self, x, y, w, h):
        """The box as a Screen of its own, for checks that count from its corner."""
        return Screen(self.box(x, y, w, h), w, self.facts)

    def colours(self, x1, y1, x2, y2):
        """The distinct colours in the box from (x1, y1) up to (x2, y2), excluded."""
        return {self.pixel(x, y) for y in range(y1, y2) for x in range(x1, x2)}

    def black_outside(self, x, y, w, h):
        """True when every pixel outside the box from (x, y), w x h, is black."""
        row_bytes = self.width * 3
        black = bytes(row_bytes)
        for row in range(self.height):
            line = self.raw[row * row_bytes:(row + 1) * row_bytes]
            if y <= row < y + h:
                if line[:x * 3] != black[:x * 3] or line[(x + w) * 3:] != black[(x + w) * 3:]:
                    return False
            elif line != black:
                return False
        return True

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

    def rows_match(self, rows, x=0, y=0):
        """True when the screen from (x, y) shows `rows` (RGB bytes each)."""
        for i, row in enumerate(rows):
            start = ((y + i) * self.width + x) * 3
            if self.raw[start:start + len(row)] != row:
                return False
        return True

    def cell(self, col, row):
        """The inner part of a board cell, at a window in the top-left corner;
        the limit line runs along the edges of the rows it separates."""
        left, top = self.facts.board_origin
        tile = self.facts.tile
        x, y = left + tile * col, top + tile * row
        return tuple(self.pixel(x + dx, y + dy) for dy in range(3, tile - 3)
                     for dx in range(3, tile - 3))

    def board_shown(self):
        """The play screen: the limit line stands whole where the game draws it."""
        x1, y1, x2, y2 = self.facts.limit_line
        return self.count(x1, y1, x2, y2, self.facts.limit_colour) == (x2 - x1) * (y2 - y1)


def enlarged(raw, w, h, scale):
    """A w x h picture (RGB bytes) with each pixel a scale x scale block, as the
    game shows its picture at that scale."""
    rows = []
    for y in range(h):
        row = raw[y * w * 3:(y + 1) * w * 3]
        wide = b"".join(row[i:i + 3] * scale for i in range(0, len(row), 3))
        rows.append(wide * scale)
    return b"".join(rows)


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


# Where the screens' texts stand in a window at the top-left corner: enough to
# tell the screens apart.
def title_page0(s):
    # The scoring heading stands only on the instructions page.
    return s.has_text(10, 10, 224, 64) and s.has_text(70, 250, 100, 21)


def cursor_at(y):
    """The mode selection page with its cursor at row `y` (140 endless, 200 ten minutes)."""
    other = 200 if y == 140 else 140
    return lambda s: (s.has_text(10, 10, 224, 64) and not s.has_text(70, 250, 100, 21)
                      and s.has_text(115, y, 13, 13) and not s.has_text(115, other, 13, 13))


def key_config(s):
    return s.has_text(10, 10, 91, 13)


def empty_cell(s):
    """The look of an empty cell: the bottom row's first, which no piece
    reaches before it has fallen all the way."""
    return s.cell(0, s.facts.board_size[1] - 1)


def piece_cells(s, empty=None):
    """The board's cells that do not look like `empty` (by default, this
    screen's empty cell): the falling piece's, on an empty board."""
    columns, rows = s.facts.board_size
    empty = empty_cell(s) if empty is None else empty
    return [(c, r) for c in range(columns) for r in range(rows) if s.cell(c, r) != empty]


def start_game_from_title(game, ten_minutes=False, board=None):
    """From the title to a running game by its keys; the window's picture
    once `board` (by default, the whole limit line) says the board is shown."""
    game.wait_picture("title page 0", title_page0)
    game.key("j")
    game.wait_picture("mode selection", cursor_at(140))
    if ten_minutes:
        game.key("s")
        game.wait_picture("ten-minute cursor", cursor_at(200))
    game.key("j")
    return game.wait_picture("the board", board or Screen.board_shown)


# --- the X server -------------------------------------------------------------

class XServer:
    """A private Xvfb. It picks a free display itself and says which through a
    pipe once it takes connections, so servers started side by side never
    reach for the same number. `folder` is a scratch folder of its own."""

    def __init__(self, size=DEFAULT_SCREEN, facts=None, window_manager=False, prefix="veldran-x-"):
        self.width, self.height = size
        self.facts = facts
        self.folder = tempfile.mkdtemp(prefix=prefix)
        self.window_manager = None
        read_end, write_end = os.pipe()
        try:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size,
                 "-noreset", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.close(write_end)
        with os.fdopen(read_end) as said:
            ready = select.select([said], [], [], 30)[0]
            number = said.readline().strip() if ready else ""
        if not number.isdigit():
            self.proc.kill()
            self.proc.wait()
            shutil.rmtree(self.folder, ignore_errors=True)
            raise Failure("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        for name in FOREIGN_DISPLAY_VARIABLES:
            self.env.pop(name, None)
        # The game's sounds go nowhere unless a scenario asks for them:
        # nothing plays on the machine that runs the tests.
        self.env["SDL_AUDIODRIVER"] = "dummy"
        if window_manager:
            self.start_window_manager()

    # Programs on this display.
    def run(self, *words, check=False):
        return subprocess.run(list(words), env=self.env, capture_output=True, text=True,
                              check=check)

    def xdotool(self, *words):
        return self.run("xdotool", *words).stdout.strip()

    def top_level_windows(self):
        """(id, title) of every named window, message boxes included, at any
        depth (a window manager puts frames around them)."""
        tree = self.run("xwininfo", "-root", "-tree").stdout
        return re.findall(r'^\s+(0x[0-9a-f]+) "([^"]*)"', tree, re.MULTILINE)

    def viewable(self, window):
        return "IsViewable" in self.run("xwininfo", "-id", window).stdout

    def window_geometry(self, window):
        """((x, y), (width, height)) of a window's client area on the screen.
        (xdotool's getwindowgeometry adds a window manager's frame offset twice.)"""
        said = self.run("xwininfo", "-id", window).stdout
        found = [re.search(r"^\s*%s:\s+(-?\d+)$" % name, said, re.MULTILINE)
                 for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        check(all(found), "no geometry for window %s: %r" % (window, said))
        x, y, w, h = (int(f.group(1)) for f in found)
        return (x, y), (w, h)

    def activate(self, window):
        """Asks the window manager to give `window` the focus and raise it, and
        waits until it has (_NET_ACTIVE_WINDOW)."""
        self.xdotool("windowactivate", "--sync", window)
        wait_until("window %s to be active" % window,
                   lambda: self.active_window() == int(window, 0), timeout=10)

    def active_window(self):
        said = self.xdotool("getactivewindow")
        return int(said) if said.isdigit() else None

    def minimise(self, window):
        """Asks the window manager to iconify `window`, and waits until it is unmapped."""
        self.xdotool("windowminimize", "--sync", window)
        wait_until("window %s to be minimised" % window, lambda: not self.viewable(window),
                   timeout=10)

    def cursor_pixels(self):
        """How many pixels of the mouse pointer's current picture can be seen:
        0 when the window under it has hidden it (XFixes, which any X server
        of ours has; a screenshot never shows the pointer)."""
        return _visible_cursor_pixels(self.display)

    # Pictures.
    def grab(self, x, y, w, h):
        """The RGB bytes of a part of the screen, row by row."""
        raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                              "-depth", "8", "rgb:-"],
                             env=self.env, capture_output=True, check=True).stdout
        check(len(raw) == w * h * 3, "unexpected size of a screen part")
        return raw

    def screenshot(self, box=None):
        """The whole screen, or the (x, y, w, h) box of it, as a Screen."""
        if box:
            return Screen(self.grab(*box), box[2], self.facts)
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                             env=self.env, capture_output=True, check=True).stdout
        check(len(raw) == self.width * self.height * 3, "unexpected screenshot size")
        return Screen(raw, self.width, self.facts)

    def wait_screen(self, what, predicate, timeout=10.0, box=None):
        """The first screenshot (of `box`, if given) that `predicate` accepts."""
        def probe():
            screen = self.screenshot(box)
            return screen if predicate(screen) else None
        return wait_until(what, probe, timeout=timeout, interval=0.1)

    def settled(self, what, x, y, w, h, timeout=20):
        """The pixels of a box once two grabs in a row agree."""
        last = [None]

        def probe():
            raw = self.grab(x, y, w, h)
            same = raw == last[0]
            last[0] = raw
            return raw if same else None
        return wait_until(what, probe, timeout=timeout, interval=0.2)

    def save_picture(self, path, box=None):
        """A PNG of the screen, or of the (x, y, w, h) box of it."""
        crop = ["-crop", "%dx%d+%d+%d" % (box[2], box[3], box[0], box[1])] if box else []
        subprocess.run(["import", "-window", "root", *crop, path], env=self.env, check=True,
                       capture_output=True)
        return path

    # The window manager.
    def start_window_manager(self):
        if self.window_manager is None:
            self.window_manager = WindowManager(self)
        return self.window_manager

    def stop_window_manager(self):
        if self.window_manager is not None:
            self.window_manager.stop()
            self.window_manager = None

    def kill(self):
        """The X server goes away at once, as when a session ends."""
        self.proc.kill()
        self.proc.wait(timeout=10)

    def close(self):
        self.stop_window_manager()
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.kill()
        shutil.rmtree(self.folder, ignore_errors=True)


class WindowManager:
    """openbox on an X server: frames, focus, placement and the EWMH states
    such as _NET_WM_STATE_FULLSCREEN. Ready once it has announced itself on
    the root window (_NET_SUPPORTING_WM_CHECK names a window that names
    itself); it keeps its files in the X server's scratch folder."""

    def __init__(self, x, timeout=20):
        self.x = x
        home = os.path.join(x.folder, "window-manager")
        os.makedirs(home, exist_ok=True)
        self.log_path = os.path.join(home, "openbox.log")
        env = dict(x.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        with open(self.log_path, "wb") as log:
            self.proc = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                         stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            self.name = wait_until("the window manager", self._announced, timeout=timeout,
                                   interval=0.05)
        except Failure:
            self.stop()
            raise

    def _supporting_window(self):
        said = self.x.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout
        found = re.search(r"window id # (0x[0-9a-f]+)", said)
        return found.group(1) if found else None

    def _announced(self):
        if self.proc.poll() is not None:
            raise Failure("the window manager ended with status %d: %s"
                          % (self.proc.returncode, self.log()))
        window = self._supporting_window()
        if not window:
            return None
        said = self.x.run("xprop", "-id", window, "_NET_SUPPORTING_WM_CHECK",
                          "_NET_WM_NAME").stdout
        if "window id # " + window not in said:
            return None
        name = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "([^"]*)"', said)
        return name.group(1) if name else "unnamed"

    def supports(self, atom):
        """Whether the window manager lists `atom` in _NET_SUPPORTED."""
        said = self.x.run("xprop", "-root", "_NET_SUPPORTED").stdout
        return re.search(r"[ =,]%s(,|$)" % re.escape(atom), said, re.MULTILINE) is not None

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def running(self):
        return self.proc.poll() is None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


# --- a scenario's desktop and the copies of the game ----------------------------

def program_folder(root, program, files, env):
    """Lays out a program's own places under `root`: game/ with a copy of
    `program` and of `files` (source path: name beside the program), and
    home/ with config/ inside for HOME and XDG_CONFIG_HOME (made by the
    program when it saves). The copy's path and `env` with those two set."""
    folder = os.path.join(root, "game")
    os.makedirs(folder)
    copy = os.path.join(folder, os.path.basename(program))
    shutil.copy2(program, copy)
    for source, name in files.items():
        shutil.copy2(source, os.path.join(folder, name))
    home = os.path.join(root, "home")
    os.makedirs(home)
    return copy, dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"))


class Desktop(XServer):
    """An X server and a scenario's own places: a program folder holding a copy
    of the game and its tile sheet, and a HOME with XDG_CONFIG_HOME inside.
    Every copy is started by default with `game_prefix` in front."""

    def __init__(self, tools, size=DEFAULT_SCREEN, window_manager=False, options=None,
                 game_prefix=()):
        super().__init__(size, facts=tools.facts, window_manager=window_manager,
                         prefix="veldran-e2e-")
        self.tools = tools
        self.options = options
        self.game_prefix = tuple(game_prefix)
        self.tmp = self.folder
        self.game_path, self.env = program_folder(
            self.tmp, tools.game, {tools.tiles: tools.facts.tile_sheet_name}, self.env)
        self.game_dir = os.path.dirname(self.game_path)
        self.home = self.env["HOME"]
        self.games = []
        self.clients = []

    def settings_path(self):
        return os.path.join(self.game_dir, self.facts.settings_name)

    def write_settings(self, text):
        """The settings file's text, line ends as given."""
        with open(self.settings_path(), "w", newline="") as f:
            f.write(text)

    def read_settings(self):
        with open(self.settings_path(), newline="") as f:
            return f.read()

    def start_game(self, cwd=None, args=(), program=None, env=None, prefix=None, streams="file"):
        """A copy of the game (by default the program folder's, run from the
        scenario's folder, with `game_prefix` in front: `prefix` replaces it,
        e.g. ["unshare", "-n"])."""
        game = Game(self, self.tools, program or self.game_path, args=args,
                    cwd=cwd or self.tmp, env=env or self.env,
                    prefix=self.game_prefix if prefix is None else prefix, streams=streams,
                    stderr_path=os.path.join(self.tmp, "stderr-%d.txt" % len(self.games)))
        self.games.append(game)
        return game

    def start_client(self, *words, title):
        """Another program with a window on this display, such as xmessage, to
        take the focus from the game; ended with the desktop. Its window, once
        shown (found by its title)."""
        self.clients.append(subprocess.Popen(list(words), env=self.env, stdin=subprocess.DEVNULL,
                                             stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL))

        def shown():
            ids = self.xdotool("search", "--all", "--onlyvisible", "--name",
                               "^%s$" % re.escape(title)).split()
            return ids[0] if ids else None
        return wait_until("the window " + title, shown, timeout=20)

    def message_boxes(self):
        """The game's message boxes on the screen: viewable windows with its
        title that are no running copy's game window. (The X server hands the
        numbers of a closed connection's windows out again.)"""
        own = {int(game.window, 0) for game in self.games if game.window and game.alive()}
        return [w for w, title in self.top_level_windows()
                if title == self.facts.title and int(w, 16) not in own and self.viewable(w)]

    def answer_message_box(self, asker, ends_process=True, timeout=20):
        """Presses Return in the message box that `asker` shows until it has
        gone; the exit status when the box ends the process."""
        box = wait_until("the message box", lambda: (self.message_boxes() or [None])[0],
                         timeout=timeout)

        def press_ok():
            # The box takes keys only once it has the focus, and only once mapped.
            self.xdotool("windowfocus", box)
            self.xdotool("key", "Return")
            if ends_process:
                return not asker.alive()
            return box not in self.message_boxes()
        wait_until("the message box to be answered", press_ok, timeout=timeout, interval=0.3)
        return asker.proc.wait(timeout=10) if ends_process else None

    def close(self):
        for game in self.games:
            game.kill()
        for client in self.clients:
            if client.poll() is None:
                client.kill()
                client.wait(timeout=10)
        super().close()


class Game:
    """One running copy of the game (or of any program with a window) on an X
    server. `streams`: "file" sends standard error to `stderr_path` (output
    and input to /dev/null); "closed" starts it with descriptors 0, 1 and 2
    closed, as a launcher may; "unread pipe" gives it a standard error whose
    reader is gone."""

    def __init__(self, x, tools, program, args=(), cwd=None, env=None, prefix=(),
                 streams="file", stderr_path=None):
        self.x = x
        self.tools = tools
        self.window = None
        self.origin = (0, 0)
        self.stderr_path = stderr_path or os.path.join(x.folder, "stderr-%d.txt" % id(self))
        command = [*prefix, program, *args]
        how = dict(cwd=cwd, env=env or x.env)
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        if streams == "file":
            with open(self.stderr_path, "wb") as err:
                self._start(command, **how, **quiet, stderr=err)
        elif streams == "closed":
            # The shell's `<&- >&- 2>&-`.
            self._start(command, **how, preexec_fn=lambda: [os.close(fd) for fd in (0, 1, 2)])
        elif streams == "unread pipe":
            self._start(command, **how, **quiet, stderr=subprocess.PIPE)
            self.proc.stderr.close()
        else:
            raise ValueError("no such streams: " + streams)

    def _start(self, command, **how):
        # When it was started, for whoever times its launch.
        self.started_ns = time.monotonic_ns()
        self.proc = subprocess.Popen(command, **how)

    def stderr_text(self):
        if not os.path.exists(self.stderr_path):
            return ""
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def alive(self):
        return self.proc.poll() is None

    def wake_ups(self, seconds):
        """How often the game's threads were woken in the next `seconds`: its
        context switches, voluntary or not. A game that waits for nothing but
        events, and is sent none, is never woken; a running game ticks 20
        times a second."""
        def switches():
            total = 0
            for path in glob.glob("/proc/%d/task/*/status" % self.proc.pid):
                try:
                    with open(path) as f:
                        total += sum(int(line.split()[1]) for line in f
                                     if line.startswith(("voluntary_ctxt_switches:",
                                                         "nonvoluntary_ctxt_switches:")))
                except OSError:
                    pass  # a thread that ended between the listing and the read
            return total
        before = switches()
        time.sleep(seconds)
        return switches() - before

    def find_window(self):
        """This copy's game window once it is shown, else None."""
        # --all: without it xdotool takes a window meeting any one condition,
        # such as another copy's window of the same name.
        ids = self.x.xdotool("search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                             "--name", "^%s$" % re.escape(self.tools.facts.title)).split()
        return ids[0] if ids else None

    def wait_window(self, scale=1, timeout=20, fullscreen=False):
        """Waits for the window and points the keys at it. Without a window
        manager it stands at the top-left corner at scale 1, centred on the
        screen at larger scales; a window manager places it as it likes.
        `fullscreen`: the window is to cover the screen instead."""
        self.window = wait_until("the game window", self.find_window, timeout=timeout)
        if fullscreen:
            return self.wait_fullscreen(timeout=timeout)
        picture_w, picture_h = self.tools.facts.picture_size
        w, h = picture_w * scale, picture_h * scale
        origin, size = self.x.window_geometry(self.window)
        if self.x.window_manager is None:
            expected = (0, 0) if scale == 1 else ((self.x.width - w) // 2,
                                                  (self.x.height - h) // 2)
            check(origin == expected, "window at %d,%d, not at %d,%d" % (origin + expected))
        check(size == (w, h), "client area %d x %d, not %d x %d" % (size + (w, h)))
        self.origin = origin
        self.point_at()
        return self

    def _wait_area(self, what, accept, timeout):
        """Waits until the client area's geometry pleases `accept`; it is the
        window manager that moves and sizes the window, a moment after it was
        asked. Points the keys at the window where it then stands."""
        last = [None]

        def probe():
            last[0] = self.x.window_geometry(self.window)
            return accept(*last[0])
        try:
            wait_until(what, probe, timeout=timeout)
        except Failure:
            raise Failure("the window never %s: its client area stays %d x %d at %d,%d"
                          % ((what,) + last[0][1] + last[0][0]))
        self.origin = last[0][0]
        self.point_at()
        return self

    def wait_fullscreen(self, timeout=10):
        """Waits until the window covers the whole screen."""
        screen = (self.x.width, self.x.height)
        return self._wait_area("covered the screen",
                               lambda origin, size: origin == (0, 0) and size == screen, timeout)

    def wait_windowed(self, scale=1, timeout=10):
        """Waits until the window is the picture's size at `scale` again."""
        w, h = (side * scale for side in self.tools.facts.picture_size)
        return self._wait_area("came back to %d x %d" % (w, h),
                               lambda origin, size: size == (w, h), timeout)

    def picture(self, box=None):
        """A Screen of the window's picture at scale 1 (or of the (x, y, w, h)
        box of the screen), counting from its own top-left corner."""
        return self.x.screenshot(box or self.origin + self.tools.facts.picture_size)

    def wait_picture(self, what, predicate, timeout=10.0, box=None):
        """The first picture of the window (see picture) that `predicate` accepts."""
        return self.x.wait_screen(what, predicate, timeout=timeout,
                                  box=box or self.origin + self.tools.facts.picture_size)

    def point_at(self):
        """Parks the pointer over the window and gives it the focus: without a
        window manager keys go where the pointer is."""
        _, (w, h) = self.x.window_geometry(self.window)
        self.x.xdotool("mousemove", str(self.origin[0] + w // 2), str(self.origin[1] + h // 2))
        self.x.xdotool("windowfocus", self.window)

    def key(self, *names, delay_ms=30):
        self.x.xdotool("key", "--delay", str(delay_ms), *names)

    def close_window(self, wait=True, timeout=20):
        """Asks the window to close as a window manager does (WM_DELETE_WINDOW);
        with `wait`, the exit status once the game has ended."""
        subprocess.run([self.tools.x_close, self.window], env=self.x.env, check=True)
        return self.proc.wait(timeout=timeout) if wait else None

    def exit_status(self, what, timeout=20):
        """The status once the game has ended by itself, as it should after `what`."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("still running %d s after %s" % (timeout, what))

    def kill(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait(timeout=10)


# --- the list of scenarios ------------------------------------------------------

class Scenarios:
    """The scenarios of one script, each a function of a fresh Desktop, in the
    order they are written. CMake registers one test per name it gets from
    `SCRIPT --list`; `SCRIPT [tool options] NAME` runs one.

    own_network: every copy of the game starts in a network namespace of its
    own (see network_namespace_prefix), so the scenarios may run side by side.
    shared_network: the scenario's copies of the game all start in one network
    namespace of their own (see SharedNetwork), so they meet one another's
    lock but no copy started elsewhere on the machine, by a player or by
    another checkout's tests. The X server stays outside it, where every X
    server's display number is seen: one started inside a namespace could
    take a number another server outside already holds."""

    def __init__(self, description, own_network=False, shared_network=False):
        self.description = description
        self.own_network = own_network
        self.shared_network = shared_network
        self.entries = {}

    def __call__(self, screen=DEFAULT_SCREEN, window_manager=False):
        """Registers the decorated function as a scenario on a screen of
        `screen` pixels, with a window manager when asked."""
        def register(function):
            self.entries[function.__name__] = (function, screen, window_manager)
            return function
        return register

    def names(self):
        return list(self.entries)

    def main(self, add_options=None, argv=None):
        parser = argparse.ArgumentParser(description=self.description,
                                         formatter_class=argparse.RawDescriptionHelpFormatter)
        parser.add_argument("--list", action="store_true",
                            help="print the scenarios' names, one a line, and exit")
        add_tool_options(parser, required=False)
        if add_options:
            add_options(parser)
        parser.add_argument("scenario", nargs="?", choices=self.names())
        options = parser.parse_args(argv)
        if options.list:
            print("\n".join(self.names()))
            return 0
        if not options.scenario:
            parser.error("name a scenario, or ask for --list")
        missing = [o for o in ("game", "tiles", "x_close", "facts") if not getattr(options, o)]
        if missing:
            parser.error("needs " + ", ".join("--" + m.replace("_", "-") for m in missing))
        return self.run(options.scenario, options)

    def run(self, name, options):
        function, screen, window_manager = self.entries[name]
        shared = SharedNetwork() if self.shared_network else None
        prefix = (shared.prefix if shared else
                  network_namespace_prefix() if self.own_network else ())
        desktop = Desktop(tools_from(options), screen, window_manager, options, prefix)
        try:
            function(desktop)
        except Exception as failure:
            if isinstance(failure, Failure):
                print("FAIL %s: %s%s" % (name, failure, failure_picture(desktop, name)))
            else:
                traceback.print_exc(file=sys.stdout)
                print("FAIL %s: the scenario broke off" % name)
            for game in desktop.games:
                print("game stderr:", game.stderr_text())
            return 1
        finally:
            desktop.close()
            if shared:
                shared.close()
        print("PASS " + name)
        return 0


def failure_picture(desktop, name):
    """Saves the screen beside the test's output; says where, if the X server
    could still show it."""
    try:
        path = desktop.save_picture(os.path.join(os.getcwd(), "e2e-failure-%s.png" % name))
        return " (screenshot %s)" % path
    except (subprocess.CalledProcessError, OSError):
        return ""
