"""A private X server, and a window manager on it."""

import ctypes
import ctypes.util
import functools
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile

from .checks import Failure, check, wait_until
from .screens import Screen

DEFAULT_SCREEN = (1024, 768)  # 768 lines: the automatic window scale stays at 1
# Variables that would send the game elsewhere than the private X server.
FOREIGN_DISPLAY_VARIABLES = ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "SDL_VIDEO_X11_WMCLASS",
                             "SDL_VIDEO_WAYLAND_WMCLASS")
# The variables the game reads for its language. Every copy is started in
# Japanese, the game's own, whatever the session running the tests: the
# messages' locale is set to C, which leaves the character set alone.
LOCALE_VARIABLES = ("LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE")
PINNED_LANGUAGE = {"LC_MESSAGES": "C"}


def locale_env(env, **variables):
    """`env` with the locale's variables replaced by `variables`, for a
    scenario that asks for another language: locale_env(env, LANG="en_US.UTF-8")."""
    env = {name: value for name, value in env.items() if name not in LOCALE_VARIABLES}
    env.update(variables)
    return env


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


class _ScreenSaverInfo(ctypes.Structure):
    """XScreenSaverInfo, as <X11/extensions/scrnsaver.h> lays it out."""
    _fields_ = [("window", ctypes.c_ulong), ("state", ctypes.c_int), ("kind", ctypes.c_int),
                ("til_or_since", ctypes.c_ulong), ("idle", ctypes.c_ulong),
                ("event_mask", ctypes.c_ulong)]


class ScreenSaverProbe:
    """Whether the X server's screensaver has come on, with its timeout cut
    to `timeout_s` for as long as this holds its connection open (the server
    forgets the setting with the last client that made it)."""

    ON = 1  # ScreenSaverOn

    def __init__(self, display, timeout_s=1):
        x11, _ = _xlib()
        found = ctypes.util.find_library("Xss")
        check(found, "libXss is not installed")
        self.xss = ctypes.CDLL(found)
        self.xss.XScreenSaverAllocInfo.restype = ctypes.POINTER(_ScreenSaverInfo)
        self.xss.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                                   ctypes.POINTER(_ScreenSaverInfo)]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XSetScreenSaver.argtypes = [ctypes.c_void_p] + [ctypes.c_int] * 4
        x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.connection = x11.XOpenDisplay(display.encode())
        check(self.connection, "cannot open display " + display)
        default_blanking, default_exposures = 2, 2
        x11.XSetScreenSaver(self.connection, timeout_s, 0, default_blanking, default_exposures)
        x11.XFlush(self.connection)
        self.info = self.xss.XScreenSaverAllocInfo()

    def on(self):
        root = self.x11.XDefaultRootWindow(self.connection)
        self.xss.XScreenSaverQueryInfo(self.connection, root, self.info)
        return self.info.contents.state == self.ON

    def close(self):
        self.x11.XFree(self.info)
        self.x11.XCloseDisplay(self.connection)


class XServer:
    """A private Xvfb. It picks a free display itself and says which through a
    pipe once it takes connections, so servers started side by side never
    reach for the same number. `folder` is a scratch folder of its own;
    `depth` the screen's bits a pixel (8, 15, 16, 24 or 30)."""

    def __init__(self, size=DEFAULT_SCREEN, facts=None, window_manager=False, prefix="veldran-x-",
                 depth=24, extensions_off=()):
        self.width, self.height = size
        self.facts = facts
        self.folder = tempfile.mkdtemp(prefix=prefix)
        self.window_manager = None
        read_end, write_end = os.pipe()
        try:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 "%dx%dx%d" % (size + (depth,)), "-noreset", "-nolisten", "tcp",
                 *(word for name in extensions_off for word in ("-extension", name))],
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
        self.env.pop("LC_ALL", None)
        self.env.update(PINNED_LANGUAGE)
        # The game's sounds go nowhere unless a scenario asks for them:
        # nothing plays on the machine that runs the tests.
        self.env["SDL_AUDIODRIVER"] = "dummy"
        if window_manager:
            self.start_window_manager(window_manager if isinstance(window_manager, str)
                                      else "openbox")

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
    def start_window_manager(self, program="openbox"):
        if self.window_manager is None:
            self.window_manager = WindowManager(self, program=program)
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
    """openbox (or xfwm4, `program`) on an X server: frames, focus, placement
    and the EWMH states such as _NET_WM_STATE_FULLSCREEN. Ready once it has
    announced itself on the root window (_NET_SUPPORTING_WM_CHECK names a
    window that names itself); it keeps its files in the X server's scratch
    folder."""

    COMMANDS = {"openbox": ["openbox", "--sm-disable"],
                # xfwm4 reads its settings through xfconf, on a session bus.
                "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off",
                          "--sm-client-disable"]}

    def __init__(self, x, timeout=20, program="openbox"):
        self.x = x
        home = os.path.join(x.folder, "window-manager")
        os.makedirs(home, exist_ok=True)
        self.log_path = os.path.join(home, program + ".log")
        env = dict(x.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        with open(self.log_path, "wb") as log:
            # A group of its own: the bus and what it started go with it.
            self.proc = subprocess.Popen(self.COMMANDS[program], env=env,
                                         stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                         start_new_session=True)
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
        try:
            os.killpg(self.proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
