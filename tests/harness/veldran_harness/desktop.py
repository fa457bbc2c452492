"""A scenario's desktop (an X server and the scenario's own places) and the
copies of the game started on it."""

import glob
import os
import re
import shutil
import signal
import subprocess
import time

from .checks import Failure, check, wait_until
from .processes import context_switches
from .screens import title_page0
from .xserver import DEFAULT_SCREEN, XServer

# Settings files to save over: a small one, and one of about a megabyte of
# lines the game must keep, just under the bound of what it reads (a
# mebibyte), whose save takes long enough for kills and signals to land in.
SMALL_SETTINGS = b"[Game]\nHighScore=4321\nHighScore2=77\n"
LARGE_SETTINGS = b"".join(b"; note %07d, kept by the game as it stands\n" % i
                          for i in range(22000)) + SMALL_SETTINGS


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
                 game_prefix=(), extensions_off=(), depth=24):
        super().__init__(size, facts=tools.facts, window_manager=window_manager,
                         prefix="veldran-e2e-", depth=depth, extensions_off=extensions_off)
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
        """The settings file's text, line ends as given, or its bytes."""
        if isinstance(text, bytes):
            with open(self.settings_path(), "wb") as f:
                f.write(text)
        else:
            with open(self.settings_path(), "w", newline="") as f:
                f.write(text)

    def read_settings(self):
        with open(self.settings_path(), newline="") as f:
            return f.read()

    def read_settings_bytes(self):
        with open(self.settings_path(), "rb") as f:
            return f.read()

    def temporary_pattern(self):
        """The names the game gives its settings file while it writes it."""
        return self.facts.settings_name + ".tmp-*"

    def temporary_files(self):
        """The temporary settings files in the program folder: what a save cut
        short leaves behind."""
        return glob.glob(os.path.join(self.game_dir, self.temporary_pattern()))

    def tile_sheet_path(self):
        return os.path.join(self.game_dir, self.facts.tile_sheet_name)

    def keep_picture(self, name, box=None):
        """A PNG of the screen (or of the (x, y, w, h) box of it) into the
        folder $VELDRAN_E2E_SHOTS names; nothing when it is not set."""
        folder = os.environ.get("VELDRAN_E2E_SHOTS")
        if folder:
            self.save_picture(os.path.join(folder, name + ".png"), box)

    def run_game(self, args, program=None, env=None, cwd=None, prefix=(), timeout=10, what=None):
        """Runs the game (by default the program folder's copy, without
        `game_prefix`) to its end with its output captured as text; a Failure
        when it still runs after `timeout` seconds."""
        try:
            return subprocess.run([*prefix, program or self.game_path, *args],
                                  env=env or self.env, cwd=cwd or self.tmp,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s still ran after %d s"
                          % (what or " ".join(["veldran", *args]), timeout))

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

    def start_to_title(self, **how):
        """A copy of the game (see start_game) once its window shows title page 0."""
        game = self.start_game(**how).wait_window()
        self.wait_screen("title page 0", title_page0)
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
        before = context_switches(self.proc.pid)
        time.sleep(seconds)
        return context_switches(self.proc.pid) - before

    def hang_up_twice(self, gap_s):
        """What a closed terminal sends: the kernel's hang-up and the shell's,
        `gap_s` seconds apart."""
        self.proc.send_signal(signal.SIGHUP)
        time.sleep(gap_s)
        self.proc.send_signal(signal.SIGHUP)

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
