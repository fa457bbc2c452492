#!/usr/bin/env python3
"""Faults the operating system deals the real game, and abuse of its files.

Runs the game binary in a virtual X server, through the tests' harness
(tests/harness/veldran_harness, whose Scenarios runs each scenario on an X
server and a program folder of its own), and checks what a player would
meet: one clear report naming the file and the reason, the old settings kept
byte for byte, no hang, bounded memory, one window per start.

  fault.py --list
  fault.py --game BIN --tiles BMP --x-close BIN --facts BIN [--long] [--seed N]
           [SCENARIO ...]

Without a scenario named it runs them all but the soak, which --long adds.

Needs root: it mounts file systems in its own mount namespace, starts every copy
of the game in a network namespace of its own (the single-instance guard is an
abstract socket) and runs some copies as the unprivileged user `nobody`.

Every check is named "scenario/case: check". A check that matches a pattern in
EXPECTED_FAILURES is still run; while it fails it is reported as XFAIL and does
not fail the run. Once it passes it is reported as XPASS: take it off the list.
"""

import collections
import ctypes
import fnmatch
import os
import random
import re
import select
import shutil
import signal
import stat
import struct
import subprocess
import sys
import time

import bmp_variants
import veldran_harness as vh
from veldran_harness import LARGE_SETTINGS, SMALL_SETTINGS

# Faults the game does not handle yet. Switch each on (delete its line) once
# the fix is in; XPASS in the summary says when.
EXPECTED_FAILURES = {}

HANG = 30.0  # seconds; only to tell a hang from a slow start, never a measure
MEMORY_LIMIT_MB = 200  # peak resident memory of one copy, sanitizers included
# A copy that refuses a huge file must stay as small as one that reads none; a
# sanitized copy peaks at 25 to 40 MB.
SMALL_MEMORY_MB = 80
NOBODY = 65534
SANITIZER_REPORT = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer")


class Report:
    """Named checks; the expected failures among them; figures for the summary."""

    def __init__(self):
        self.outcomes = collections.Counter()
        self.failures = []
        self.figures = []

    def check(self, scenario, case, name, ok, detail=""):
        key = "%s/%s: %s" % (scenario, case, name)
        expected = any(fnmatch.fnmatchcase(key, p) for p in EXPECTED_FAILURES)
        outcome = ("XPASS" if expected else "ok") if ok else ("XFAIL" if expected else "FAIL")
        self.outcomes[outcome] += 1
        if outcome != "ok":
            print("  %-5s %s%s" % (outcome, key, (" -- " + detail) if detail else ""),
                  flush=True)
        if outcome == "FAIL":
            self.failures.append(key)
        return ok

    def figure(self, text):
        self.figures.append(text)
        print("  " + text, flush=True)

    def summary(self):
        print("\nfigures:")
        for text in self.figures:
            print("  " + text)
        print("expected failures, still open until their fixes land:")
        for pattern, why in EXPECTED_FAILURES.items():
            print("  %s\n      (%s)" % (pattern, why))
        print("checks: %s" % ", ".join("%d %s" % (n, k) for k, n in sorted(self.outcomes.items())))
        if self.outcomes["XPASS"]:
            print("XPASS: a fault listed in EXPECTED_FAILURES is handled now; switch it on.")
        return 1 if self.failures else 0


report = Report()
# Each scenario on an X server and a program folder of its own, and each copy
# of the game in a network namespace of its own unless a scenario shares one.
scenario = vh.Scenarios(__doc__, own_network=True, report=report)


# --- running the game --------------------------------------------------------

def run(*words, **kwargs):
    return subprocess.run(list(words), check=True, **kwargs)


def private_mounts():
    """Moves this process into a mount namespace of its own, so what the tests
    mount disappears with it. False when that is not allowed."""
    libc = ctypes.CDLL(None, use_errno=True)
    clone_newns = 0x00020000
    if libc.unshare(clone_newns) != 0:
        return False
    return subprocess.run(["mount", "--make-rprivate", "/"]).returncode == 0


def nobody_env(desktop):
    home = os.path.join(desktop.tmp, "home-nobody")
    os.makedirs(home, exist_ok=True)
    os.chown(home, NOBODY, NOBODY)
    return dict(desktop.env, HOME=home, XDG_CACHE_HOME=os.path.join(home, ".cache"))


def start(desktop, as_nobody=False, env=None):
    """A copy of the game with a network namespace (and so a lock) of its own."""
    prefix = list(desktop.game_prefix)
    if as_nobody:
        prefix += ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"]
        env = nobody_env(desktop)
    return desktop.start_game(prefix=prefix, env=env)


def messages(game):
    """What the game said: each message is one "VELDRAN: " line (its title and
    a colon) and the lines after it."""
    lead = game.tools.facts.title + ": "
    return [lead + m for m in re.split("^" + re.escape(lead), game.stderr_text(), flags=re.M)[1:]]


def wait_start(game):
    """'window' or 'message', whichever the copy shows first; None on a hang."""
    def probe():
        game.window = game.find_window()
        if game.window:
            return "window"
        if messages(game):
            return "message"
        if not game.alive():
            return "exited"
        return None
    try:
        return vh.wait_until("the game to show something", probe, timeout=HANG, interval=0.05)
    except vh.Failure:
        return None


def megabytes(pid, field):
    """VmHWM or VmRSS of a process in MB; None once it is gone."""
    kib = vh.proc_status_kib(pid, field)
    return None if kib is None else kib / 1024


def close_game(desktop, game):
    """Closes the window, answers the box a failed save shows; the exit status,
    or None when the game hangs."""
    said = len(messages(game))
    game.close_window(wait=False)
    try:
        what = vh.wait_until("the game to end or speak", lambda: "end" if not game.alive()
                             else ("message" if len(messages(game)) > said else None),
                             timeout=HANG)
        if what == "message":
            return desktop.answer_message_box(game)
        return game.proc.returncode
    except vh.Failure:
        game.kill()
        return None


def fresh_game_dir(desktop):
    """The program folder with only the game and its tile sheet, as after a copy."""
    for name in os.listdir(desktop.game_dir):
        path = os.path.join(desktop.game_dir, name)
        if path == desktop.game_path:
            continue
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.unlink(path)
    shutil.copy2(desktop.tools.tiles, desktop.tile_sheet_path())
    os.chmod(desktop.game_dir, 0o755)
    os.chown(desktop.game_dir, 0, 0)
    os.chmod(desktop.tmp, 0o755)  # the copies run as nobody must reach the game


def clean_stderr(report, scenario, case, game):
    found = SANITIZER_REPORT.search(game.stderr_text())
    report.check(scenario, case, "no sanitizer report", not found,
                 game.stderr_text()[-2000:] if found else "")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


# --- kill -9 during a settings write ----------------------------------------

class TempFileWatch:
    """Tells when the game creates its temporary settings file and when that
    file is renamed into place, from inotify: no polling to slow the game."""

    IN_CREATE, IN_MOVED_FROM = 0x100, 0x40

    def __init__(self, folder, pattern):
        self.pattern = pattern
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or self.libc.inotify_add_watch(
                self.fd, folder.encode(), self.IN_CREATE | self.IN_MOVED_FROM) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        self.pending = []

    def close(self):
        os.close(self.fd)

    def drain(self):
        self.pending = []
        while self.next_event(0) is not None:
            pass

    def next_event(self, timeout):
        """('created' or 'renamed', monotonic time) for a temporary file, or None."""
        deadline = time.monotonic() + timeout
        while not self.pending:
            left = deadline - time.monotonic()
            if not select.select([self.fd], [], [], max(0.0, left))[0]:
                return None
            now = time.monotonic()
            data = os.read(self.fd, 65536)
            while data:
                mask, length = struct.unpack_from("<4xI4xI", data)
                name = data[16:16 + length].rstrip(b"\0").decode()
                data = data[16 + length:]
                if fnmatch.fnmatchcase(name, self.pattern):
                    self.pending.append(("created" if mask & self.IN_CREATE else "renamed", now))
        return self.pending.pop(0)


def calibrate_save(desktop, watch, old, runs=3):
    """The text a clean close writes over `old`, when the temporary file shows
    after the close request and how long it lives, over a few clean closes."""
    shows, lives, new = [], [], None
    for _ in range(runs):
        with open(desktop.settings_path(), "wb") as f:
            f.write(old)
        game = start(desktop).wait_window()
        watch.drain()
        began = time.monotonic()
        closer = subprocess.Popen([desktop.tools.x_close, game.window], env=desktop.env)
        created = watch.next_event(HANG)
        renamed = watch.next_event(HANG)
        if closer.wait() != 0 or game.proc.wait(timeout=HANG) != 0 or not created \
                or not renamed:
            return None, None, None
        shows.append(created[1] - began)
        lives.append(renamed[1] - created[1])
        new = read_bytes(desktop.settings_path())
    return new, max(shows), max(max(lives), 0.001)


@scenario()
def kill_during_save(desktop, report, opts):
    """The game is killed at random moments of writing its settings at close:
    afterwards the file is the old or the new one and the next start is clean."""
    rng = random.Random(opts.seed)
    fresh_game_dir(desktop)
    watch = TempFileWatch(desktop.game_dir, desktop.temporary_pattern())
    try:
        for case, old in (("small file", SMALL_SETTINGS), ("large file", LARGE_SETTINGS)):
            kill_trials(desktop, report, opts, rng, watch, case, old)
    finally:
        watch.close()


def kill_trials(desktop, report, opts, rng, watch, case, old):
    path = desktop.settings_path()
    new, shows, lives = calibrate_save(desktop, watch, old)
    if not report.check("kill_during_save", case, "a clean close saves the settings",
                        new is not None and new != old):
        return

    results = collections.Counter()
    torn, leftovers, restarts_failed = [], 0, 0
    for trial in range(opts.trials):
        for stale in desktop.temporary_files():
            os.unlink(stale)
        with open(path, "wb") as f:
            f.write(old)
        game = start(desktop).wait_window()
        watch.drain()
        began = time.monotonic()
        # Not waited for: the game may be done with its write before the
        # closer has ended.
        closer = subprocess.Popen([desktop.tools.x_close, game.window], env=desktop.env,
                                  stderr=subprocess.DEVNULL)  # the window may be gone
        # A quarter of the kills before the write begins; the rest timed
        # from the moment the temporary file shows, over twice its life,
        # so that about half of those land inside the write.
        if rng.random() < 0.25:
            at = began + rng.uniform(0, shows)
            moment = "%.3f s after the close" % (at - began)
        else:
            created = watch.next_event(HANG)
            at = (created[1] if created else time.monotonic()) + rng.uniform(0, 2 * lives)
            moment = "%.4f s into the write" % (at - (created or (0, at))[1])
        time.sleep(max(0.0, at - time.monotonic()))
        game.kill()
        closer.wait()
        now = read_bytes(path)
        state = "old" if now == old else "new" if now == new else "torn"
        left = bool(desktop.temporary_files())
        results["%s file%s" % (state, ", temporary file left" if left else "")] += 1
        if state == "torn":
            torn.append("trial %d, %s: %d bytes" % (trial, moment, len(now)))
        again = start(desktop)
        if wait_start(again) != "window":
            restarts_failed += 1
        elif desktop.temporary_files():
            leftovers += 1
        again.kill()
        clean_stderr(report, "kill_during_save", "%s trial %d" % (case, trial), game)
    report.check("kill_during_save", case, "the file is the old or the new one, byte for byte",
                 not torn, "; ".join(torn))
    report.check("kill_during_save", case, "the game starts again after each kill",
                 restarts_failed == 0, "%d restarts failed" % restarts_failed)
    left_by_kills = sum(n for k, n in results.items() if "temporary file left" in k)
    if left_by_kills:
        report.check("kill_during_save", case,
                     "no temporary file left once the game has started again", leftovers == 0,
                     "%d of %d restarts found one" % (leftovers, left_by_kills))
    else:
        print("  note: no kill left a temporary file, so its clean-up was not exercised")
    report.figure("kill -9 during the save, %s (%d bytes, its temporary file shows %.3f s "
                  "after the close and lives %.4f s): %d trials: %s" % (
                      case, len(old), shows, lives, opts.trials,
                      ", ".join("%s %d" % kv for kv in sorted(results.items()))))


# --- settings file faults -----------------------------------------------------

OLD_SETTINGS = b"; kept\n[Game]\nHighScore=4321\n"


def setup_plain(ctx):
    ctx.write(OLD_SETTINGS)


def setup_full_disk(ctx):
    # A small file system of our own over the program folder, filled to the
    # last page once the game and its files are in.
    d = ctx.desktop.game_dir
    sheet = ctx.desktop.tile_sheet_path()
    need = sum(os.path.getsize(p) for p in (ctx.desktop.game_path, sheet))
    run("mount", "-t", "tmpfs", "-o", "size=%d,mode=755" % (need + (1 << 20)), "tmpfs", d)
    ctx.unmount.append(d)
    shutil.copy2(ctx.desktop.tools.game, ctx.desktop.game_path)
    shutil.copy2(ctx.desktop.tools.tiles, sheet)
    ctx.write(OLD_SETTINGS)
    try:
        with open(os.path.join(d, "filler"), "wb") as f:
            while True:
                f.write(bytes(1 << 16))
                f.flush()
    except OSError:
        pass
    try:  # down to the last byte
        with open(os.path.join(d, "filler"), "ab", buffering=0) as f:
            while True:
                f.write(b"\0")
    except OSError:
        pass


def setup_read_only_mount(ctx):
    d = ctx.desktop.game_dir
    ctx.write(OLD_SETTINGS)
    run("mount", "--bind", d, d)
    ctx.unmount.append(d)
    run("mount", "-o", "remount,bind,ro", d)


def setup_read_only_folder(ctx):
    ctx.write(OLD_SETTINGS, owner=NOBODY)
    os.chown(ctx.desktop.game_dir, NOBODY, NOBODY)
    os.chmod(ctx.desktop.game_dir, 0o555)


def setup_read_only_file(ctx):
    ctx.write(OLD_SETTINGS, owner=NOBODY, mode=0o444)
    os.chown(ctx.desktop.game_dir, NOBODY, NOBODY)


def setup_unreadable(ctx):
    ctx.write(OLD_SETTINGS, mode=0o600)  # root's own file
    os.chown(ctx.desktop.game_dir, NOBODY, NOBODY)


def setup_folder(ctx):
    os.mkdir(ctx.path)


def setup_fifo(ctx):
    os.mkfifo(ctx.path)


def setup_link_elsewhere(ctx):
    elsewhere = os.path.join(ctx.desktop.tmp, "elsewhere")
    shutil.rmtree(elsewhere, ignore_errors=True)
    os.makedirs(elsewhere)
    target = os.path.join(elsewhere, "settings.ini")
    with open(target, "wb") as f:
        f.write(OLD_SETTINGS)
    os.symlink(target, ctx.path)


class Case:
    def __init__(self, name, setup, *, nobody=False, mounts=False, at_start=None, at_close=None,
                 saved=False):
        self.name, self.setup, self.nobody, self.mounts = name, setup, nobody, mounts
        self.at_start, self.at_close, self.saved = at_start, at_close, saved


# at_start / at_close: what the one report then must say (a pattern); saved:
# the file behind the name ends up as the new text rather than the old.
SETTINGS_CASES = [
    Case("plain file", setup_plain, saved=True),
    Case("full disk", setup_full_disk, mounts=True, at_close=r"No space left on device"),
    Case("read-only file system", setup_read_only_mount, mounts=True,
         at_close=r"Read-only file system"),
    Case("read-only folder", setup_read_only_folder, nobody=True, at_close=r"Permission denied"),
    Case("read-only file", setup_read_only_file, nobody=True, at_close=r"Permission denied"),
    Case("file the user may not read", setup_unreadable, nobody=True,
         at_start=r"Permission denied"),
    Case("folder", setup_folder, at_start=r"Is a directory|folder"),
    Case("fifo", setup_fifo, at_start=r"FIFO|pipe"),
    Case("link to a file elsewhere", setup_link_elsewhere, saved=True),
]


class Context:
    def __init__(self, desktop):
        self.desktop = desktop
        self.path = desktop.settings_path()
        self.unmount = []

    def write(self, data, owner=0, mode=0o644):
        with open(self.path, "wb") as f:
            f.write(data)
        os.chown(self.path, owner, owner)
        os.chmod(self.path, mode)

    def snapshot(self):
        """What stands under the settings name: its kind, a link's target and
        the bytes of the file behind it."""
        try:
            info = os.lstat(self.path)
        except FileNotFoundError:
            return ("missing",)
        if stat.S_ISLNK(info.st_mode):
            target = os.readlink(self.path)
            return ("link", target, read_bytes(self.path))
        if stat.S_ISREG(info.st_mode):
            return ("file", read_bytes(self.path))
        return (stat.S_IFMT(info.st_mode), sorted(os.listdir(self.path))
                if stat.S_ISDIR(info.st_mode) else None)

    def cleanup(self):
        for d in reversed(self.unmount):
            subprocess.run(["umount", d])
        fresh_game_dir(self.desktop)


def settings_case(desktop, report, case, reference):
    scenario = "settings"
    fresh_game_dir(desktop)
    ctx = Context(desktop)
    try:
        case.setup(ctx)
        before = ctx.snapshot()
        game = start(desktop, as_nobody=case.nobody)
        shown = wait_start(game)
        if not report.check(scenario, case.name, "starts without hanging", shown is not None):
            game.kill()
            return
        if shown == "message":
            desktop.answer_message_box(game, ends_process=False)
        game.wait_window()
        status = close_game(desktop, game)
        if not report.check(scenario, case.name, "closes without hanging", status is not None):
            return
        said = messages(game)
        expected = case.at_start or case.at_close
        if expected:
            report.check(scenario, case.name, "reported once, naming the file and the reason",
                         len(said) == 1 and ctx.path in said[0]
                         and re.search(expected, said[0]) is not None, repr(said))
        else:
            report.check(scenario, case.name, "nothing reported", not said, repr(said))
        after = ctx.snapshot()
        if case.saved:
            # The same kind of thing under the name (a link still a link, to the
            # same file), and the game's text in the file: the old lines and the
            # keys, as a plain close writes them.
            text = after[-1]
            kept = (after[:-1] == before[:-1] and text != before[-1] and b"[KeyN]" in text
                    and reference.setdefault("text", text) == text)
            report.check(scenario, case.name, "the new settings saved, through the same name",
                         kept, "%r -> %r" % (before, after))
        else:
            report.check(scenario, case.name, "the old file kept as it was", after == before,
                         "%r -> %r" % (before[:2], after[:2]))
        report.check(scenario, case.name, "no temporary file left", not desktop.temporary_files(),
                     repr(desktop.temporary_files()))
        if case.at_close:
            report.check(scenario, case.name, "exit status 1 when the save fails", status == 1,
                         "exit status %s" % status)
        else:
            report.check(scenario, case.name, "exit status 0", status == 0,
                         "exit status %s" % status)
        clean_stderr(report, scenario, case.name, game)
    finally:
        ctx.cleanup()


@scenario()
def settings(desktop, report, opts):
    """Each fault of the settings file is reported once and clearly, the old file
    stays as it was and the game never hangs."""
    # What the first saving case writes over OLD_SETTINGS; the others must
    # write the same.
    reference = {}
    for case in SETTINGS_CASES:
        if case.mounts and not opts.can_mount:
            print("  SKIP  settings/%s: no mount namespace of our own" % case.name)
            continue
        settings_case(desktop, report, case, reference)


# --- tile sheets -------------------------------------------------------------

@scenario()
def tile_sheets(desktop, report, opts):
    """Every BMP kind SDL reads starts the game; a file it cannot use is
    refused with a message naming it and the reason, exit status 1, no hang,
    memory bounded."""
    path = desktop.tile_sheet_path()
    loop_a = os.path.join(desktop.game_dir, "loop.bmp")

    def write(data):
        return lambda: open(path, "wb").write(data)

    def replace(make):
        def setup():
            os.unlink(path)
            make()
        return setup

    reading = [(name, write(data)) for name, data in bmp_variants.variants(desktop.tools.tiles)]
    refusing = [(name, write(data), reason)
                for name, data, reason in bmp_variants.refused(desktop.tools.tiles)]
    refusing += [
        ("fifo", replace(lambda: os.mkfifo(path)), r"it is a named pipe \(FIFO\), not a file"),
        ("link to a device", replace(lambda: os.symlink("/dev/zero", path)),
         r"it is a character device, not a file"),
    ]
    # The short box stays for these; standard error says where and what.
    missing = [
        ("missing", replace(lambda: None), r"there is no such file"),
        ("folder", replace(lambda: os.mkdir(path)), r"it is a folder, not a file"),
        ("dangling link", replace(lambda: os.symlink("gone.bmp", path)),
         r'it is a symbolic link to "gone\.bmp", which does not exist'),
        ("link loop", replace(lambda: (os.symlink(path, loop_a), os.symlink(loop_a, path))),
         r"it is a symbolic link that goes round in a loop"),
    ]

    peaks = []
    for name, setup, *rest in ([(n, s, "window") for n, s in reading] +
                               [(n, s, "refused", r) for n, s, r in refusing] +
                               [(n, s, "missing", r) for n, s, r in missing]):
        fresh_game_dir(desktop)
        for extra in (loop_a,):
            if os.path.lexists(extra):
                os.unlink(extra)
        setup()
        expect = rest[0]
        game = start(desktop)
        shown = wait_start(game)
        if not report.check("tile_sheets", name, "no hang", shown is not None):
            game.kill()
            continue
        peak = megabytes(game.proc.pid, "VmHWM")
        if peak is not None:
            peaks.append(peak)
            report.check("tile_sheets", name, "peak memory under %d MB" % MEMORY_LIMIT_MB,
                         peak < MEMORY_LIMIT_MB, "%.0f MB" % peak)
        if expect == "window":
            report.check("tile_sheets", name, "the game starts", shown == "window",
                         repr(messages(game)))
            status = close_game(desktop, game) if shown == "window" else None
            report.check("tile_sheets", name, "exit status 0", status == 0, str(status))
        else:
            if not report.check("tile_sheets", name, "refused with a message",
                                shown == "message", shown):
                game.kill()
                continue
            status = desktop.answer_message_box(game)
            said = messages(game)
            if expect == "refused":
                report.check("tile_sheets", name, "one message naming the file and the reason",
                             len(said) == 1 and path + ":\n" in said[0]
                             and re.search(rest[1], said[0]) is not None, repr(said))
            else:
                report.check("tile_sheets", name, "the short box, the path and reason on stderr",
                             len(said) == 2 and said[1].strip()
                             == "%s: %s" % (desktop.facts.title, desktop.facts.tile_sheet_missing)
                             # With nothing at all beside the game, it names the
                             # installed place it looked in last.
                             and re.search((re.escape(path) if name != "missing" else
                                            re.escape("/" + desktop.facts.tile_sheet_name))
                                           + ": " + rest[1], said[0])
                             is not None,
                             repr(said))
            report.check("tile_sheets", name, "exit status 1", status == 1, str(status))
        clean_stderr(report, "tile_sheets", name, game)
    if peaks:
        report.figure("tile sheets: %d kinds read, %d refused, %d missing-sheet cases; peak "
                      "memory %.0f-%.0f MB" % (len(reading), len(refusing), len(missing),
                                               min(peaks), max(peaks)))


# --- a closed terminal: two hang-ups a moment apart ----------------------------

@scenario()
def double_hangup(desktop, report, opts):
    """A closed terminal sends the game two SIGHUPs about a millisecond apart
    (the kernel's and the shell's); neither may cut the save short: the new
    settings are saved whole, no temporary file is left, the status is 0."""
    rng = random.Random(opts.seed)
    vh.default_close_signals()
    fresh_game_dir(desktop)
    path = desktop.settings_path()
    for case, old in (("small file", SMALL_SETTINGS), ("large file", LARGE_SETTINGS)):
        results = collections.Counter()
        bad = []
        for trial in range(opts.hangups):
            with open(path, "wb") as f:
                f.write(old)
            game = start(desktop).wait_window()
            desktop.wait_screen("the title", vh.title_page0, timeout=HANG)
            gap = rng.uniform(0, 0.005)
            game.hang_up_twice(gap)
            try:
                status = game.proc.wait(timeout=HANG)
            except subprocess.TimeoutExpired:
                game.kill()
                status = "a hang"
            now = read_bytes(path)
            saved = now.startswith(old) and b"[KeyN]" in now[len(old):]
            state = "saved" if saved else "old" if now == old else "torn"
            left = bool(desktop.temporary_files())
            outcome = "%s%s%s" % (state, ", temporary file left" if left else "",
                                  "" if status == 0 else ", status %s" % status)
            results[outcome] += 1
            if outcome != "saved":
                bad.append("trial %d, %.1f ms apart: %s" % (trial, gap * 1000, outcome))
            for stale in desktop.temporary_files():
                os.unlink(stale)
            clean_stderr(report, "double_hangup", "%s trial %d" % (case, trial), game)
        report.check("double_hangup", case, "every save whole, status 0, nothing left over",
                     not bad, "; ".join(bad))
        report.figure("two SIGHUPs 0-5 ms apart, %s (%d bytes): %d trials: %s" % (
            case, len(old), opts.hangups,
            ", ".join("%s %d" % kv for kv in sorted(results.items()))))


# --- start-up boxes: killed, and signalled --------------------------------------

def box_shown(desktop, game):
    """Waits for the start-up box the copy shows; False when none comes."""
    try:
        vh.wait_until("the start-up box", lambda: desktop.message_boxes() or not game.alive(),
                      timeout=HANG)
    except vh.Failure:
        return False
    return game.alive() and bool(desktop.message_boxes())


def boxes_gone(desktop, pids):
    """Whether the boxes, and the processes that showed them, are gone soon."""
    try:
        vh.wait_until("the boxes to go", lambda: not desktop.message_boxes()
                      and all(vh.ended(pid) for pid in pids), timeout=HANG)
        return True
    except vh.Failure:
        return False


@scenario()
def start_up_boxes(desktop, report, opts):
    """A start-up box (no tile sheet, another copy running) never outlives its
    game nor keeps the next start out, and a signal during one ends the game
    at once: before the window there is nothing to save."""
    vh.default_close_signals()
    scenario = "start_up_boxes"
    fresh_game_dir(desktop)
    sheet = desktop.tile_sheet_path()
    killed_ok = 0
    for round_no in range(opts.box_rounds):
        case = "killed box, round %d" % round_no
        with vh.SharedNetwork() as network:
            os.unlink(sheet)
            game = desktop.start_game(prefix=network.prefix)
            if not report.check(scenario, case, "the box shows", box_shown(desktop, game)):
                game.kill()
                shutil.copy2(desktop.tools.tiles, sheet)
                continue
            children = vh.forked_children(game.proc.pid)
            game.kill()
            gone = report.check(scenario, case, "the box goes with its game",
                                boxes_gone(desktop, children), repr(desktop.message_boxes()))
            shutil.copy2(desktop.tools.tiles, sheet)
            again = desktop.start_game(prefix=network.prefix)
            shown = wait_start(again)
            started = report.check(scenario, case, "the next start gets its window",
                                   shown == "window", "%s: %r" % (shown, messages(again)))
            again.kill()
            killed_ok += gone and started
            clean_stderr(report, scenario, case, game)

    signalled, cases, slowest = 0, 0, 0.0
    for box in ("tile sheet missing", "already running"):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            case = "%s during the %s box" % (sig.name, box)
            with vh.SharedNetwork() as network:
                holder = None
                if box == "already running":
                    holder = desktop.start_game(prefix=network.prefix).wait_window()
                else:
                    os.unlink(sheet)
                game = desktop.start_game(prefix=network.prefix)
                if not report.check(scenario, case, "the box shows", box_shown(desktop, game)):
                    game.kill()
                else:
                    children = vh.forked_children(game.proc.pid)
                    began = time.monotonic()
                    game.proc.send_signal(sig)
                    try:
                        status = game.proc.wait(timeout=HANG)
                    except subprocess.TimeoutExpired:
                        game.kill()
                        status = None
                    took = time.monotonic() - began
                    ok = report.check(scenario, case, "the game ends by the signal",
                                      status == -sig, "status %s" % status)
                    ok = report.check(scenario, case, "the box goes with it",
                                      boxes_gone(desktop, children)) and ok
                    if holder is not None:
                        ok = report.check(scenario, case, "the running copy goes on",
                                          holder.alive()) and ok
                    signalled += ok
                    slowest = max(slowest, took)
                cases += 1
                if holder is not None:
                    holder.kill()
                if not os.path.exists(sheet):
                    shutil.copy2(desktop.tools.tiles, sheet)
    report.figure("start-up boxes: %d of %d games killed by SIGKILL left no box and let the "
                  "next start open its window; SIGTERM, SIGINT and SIGHUP during the "
                  "missing-tile-sheet and already-running boxes ended %d of %d games, box "
                  "and all, at most %.2f s after the signal" % (
                      killed_ok, opts.box_rounds, signalled, cases, slowest))


# --- a settings file far over its bound ------------------------------------------

@scenario()
def huge_settings(desktop, report, opts):
    """A sparse settings file of a gigabyte: one message naming the file, its
    size and the bound; the game plays with its defaults, stays small and
    leaves the file as it was."""
    scenario, case = "huge_settings", "1 GiB sparse file"
    fresh_game_dir(desktop)
    path = desktop.settings_path()
    size = 1 << 30
    with open(path, "wb") as f:
        f.write(OLD_SETTINGS)
        f.truncate(size)
    before = os.stat(path)
    try:
        game = start(desktop)
        shown = wait_start(game)
        if not report.check(scenario, case, "starts without hanging", shown == "message",
                            repr(shown)):
            game.kill()
            return
        desktop.answer_message_box(game, ends_process=False)
        game.wait_window()
        desktop.wait_screen("the title", vh.title_page0, timeout=HANG)
        peak = megabytes(game.proc.pid, "VmHWM")
        status = close_game(desktop, game)
        said = messages(game)
        report.check(scenario, case, "one message naming the file, its size and the bound",
                     len(said) == 1 and path in said[0] and str(size) in said[0]
                     and "1048576" in said[0], repr(said))
        report.check(scenario, case, "exit status 0", status == 0, str(status))
        after = os.stat(path)
        report.check(scenario, case, "the file left as it was",
                     (after.st_size, after.st_mtime_ns, after.st_blocks)
                     == (before.st_size, before.st_mtime_ns, before.st_blocks)
                     and read_bytes_head(path, len(OLD_SETTINGS)) == OLD_SETTINGS)
        report.check(scenario, case, "peak memory under %d MB" % SMALL_MEMORY_MB,
                     peak is not None and peak < SMALL_MEMORY_MB, "%s MB" % peak)
        clean_stderr(report, scenario, case, game)
        report.figure("settings file of %d bytes (%d KiB on disk): refused by its size, "
                      "peak memory %.0f MB, the file unchanged" % (
                          size, before.st_blocks // 2, peak or 0))
    finally:
        os.unlink(path)


def read_bytes_head(path, count):
    with open(path, "rb") as f:
        return f.read(count)


# --- racing starts -----------------------------------------------------------

def answer_boxes(desktop, askers):
    """Presses Return in every message box until each of `askers` has ended."""
    def all_answered():
        for box in desktop.message_boxes():
            desktop.xdotool("windowfocus", box)
            desktop.xdotool("key", "Return")
        return all(not g.alive() for g in askers)
    try:
        vh.wait_until("every box answered", all_answered, timeout=HANG, interval=0.3)
    except vh.Failure:
        pass
    for g in askers:
        g.kill()


@scenario()
def racing_starts(desktop, report, opts):
    """Several copies started at once in one network namespace: exactly one
    window each round, every other copy refused."""
    copies = 4
    bad_rounds = []
    for round_no in range(opts.rounds):
        fresh_game_dir(desktop)
        # The copies share one network namespace, and so one lock.
        network = vh.SharedNetwork()
        try:
            games = [desktop.start_game(prefix=network.prefix) for _ in range(copies)]

            def decided():
                states = []
                for g in games:
                    if g.find_window():
                        states.append("window")
                    elif desktop.facts.already_running in g.stderr_text():
                        states.append("refused")
                    else:
                        return None
                return states
            try:
                states = vh.wait_until("every copy to start or be refused", decided,
                                       timeout=HANG)
            except vh.Failure:
                states = None
            if states is None or states.count("window") != 1:
                bad_rounds.append("round %d: %s" % (round_no, states))
                continue
            winner = games[states.index("window")]
            winner.window = winner.find_window()
            losers = [g for g in games if g is not winner]
            answer_boxes(desktop, losers)
            codes = [g.proc.returncode for g in losers]
            if codes != [1] * len(losers):
                bad_rounds.append("round %d: refused copies exited %s" % (round_no, codes))
            if close_game(desktop, winner) != 0:
                bad_rounds.append("round %d: the started copy did not end cleanly" % round_no)
            for g in games:
                clean_stderr(report, "racing_starts", "round %d" % round_no, g)
        finally:
            for g in desktop.games:
                g.kill()
            network.close()
    report.check("racing_starts", "%d copies" % copies, "exactly one window each round",
                 not bad_rounds, "; ".join(bad_rounds))
    report.figure("racing starts: %d rounds of %d copies, %d with other than one window"
                  % (opts.rounds, copies, len(bad_rounds)))


# --- soak ----------------------------------------------------------------------

@scenario()
def soak(desktop, report, opts):
    """Random keys over many games for a long while; resident memory sampled and
    required flat."""
    fresh_game_dir(desktop)
    rng = random.Random(opts.seed)
    # A sanitized build holds freed memory back in a quarantine on purpose, which
    # would pass for growth here.
    env = dict(desktop.env, ASAN_OPTIONS=os.environ["ASAN_OPTIONS"] + ":quarantine_size_mb=0")
    game = start(desktop, env=env).wait_window()
    samples, games, on_board = [], 0, False
    began = time.monotonic()
    keys = ["a", "d", "s", "w", "w", "w", "j", "j"]
    while time.monotonic() - began < opts.soak_seconds and game.alive():
        game.key(*[rng.choice(keys) for _ in range(20)])
        board = desktop.screenshot().board_shown()
        games += board and not on_board
        on_board = board
        rss = megabytes(game.proc.pid, "VmRSS")
        if rss is not None:
            samples.append((time.monotonic() - began, rss))
    alive = game.alive()
    report.check("soak", "random keys", "the game keeps running", alive,
                 "exit status %s after %.0f s: %s" % (game.proc.returncode,
                                                      time.monotonic() - began,
                                                      game.stderr_text()[-2000:]))
    if alive:
        report.check("soak", "random keys", "closes cleanly", close_game(desktop, game) == 0)
    # The first fifth warms caches up; after that the resident size must not
    # creep: the last third no more than 5 MB (or 5 %) above the first.
    steady = [r for t, r in samples if t > opts.soak_seconds / 5]
    third = max(1, len(steady) // 3)
    early = sorted(steady[:third])[third // 2] if steady else 0
    late = sorted(steady[-third:])[third // 2] if steady else 0
    report.check("soak", "random keys", "resident memory flat",
                 bool(steady) and late <= early + max(5, early * 0.05),
                 "median %.1f MB early, %.1f MB late" % (early, late))
    clean_stderr(report, "soak", "random keys", game)
    report.figure("soak: %.0f s, %d games, resident memory %.1f MB after warm-up, %.1f MB at "
                  "the end (max %.1f MB)" % (time.monotonic() - began, games, early, late,
                                             max((r for _, r in samples), default=0)))


def fault_options(parser):
    parser.add_argument("--long", action="store_true",
                        help="100 kills and 100 double hang-ups per file size, 20 racing "
                        "rounds and killed boxes, and the soak")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--soak-seconds", type=float, default=600)


def short_or_long(opts):
    """Every scenario but the soak, which the long form adds."""
    return [name for name in scenario.names() if name != "soak" or opts.long]


def prepare(opts, chosen):
    if os.geteuid() != 0:
        print("fault.py needs root: namespaces, mounts and an unprivileged second user")
        return 2
    opts.seed = opts.seed if opts.seed is not None else random.SystemRandom().randrange(1 << 32)
    opts.trials = 100 if opts.long else 10
    opts.rounds = 20 if opts.long else 3
    opts.hangups = 100 if opts.long else 5
    opts.box_rounds = 20 if opts.long else 3
    print("fault suite: %s, seed %d" % (", ".join(chosen), opts.seed), flush=True)
    opts.can_mount = private_mounts()
    # A sanitized game asking for a gigabyte at once aborts with a report
    # instead of taking the shared machine's memory.
    asan = [o for o in os.environ.get("ASAN_OPTIONS", "").split(":") if o]
    for option in ("detect_leaks=0", "max_allocation_size_mb=1024"):
        if not any(o.split("=")[0] == option.split("=")[0] for o in asan):
            asan.append(option)
    os.environ["ASAN_OPTIONS"] = ":".join(asan)
    return None


if __name__ == "__main__":
    sys.exit(scenario.main(fault_options, default=short_or_long, prepare=prepare))
