#!/usr/bin/env python3
"""The real game's process in a virtual X server: how it starts and how it ends.

Descriptors a launcher left closed, a hang-up, a terminate with nobody at the
screen, a broken pipe, an X server that goes away, a FIFO in place of the
settings file, leftovers of interrupted saves, a closed terminal's two
hang-ups, signals and kills while a start-up box is up, Wayland sockets that
are no compositor, output that cannot be written. Each scenario has an X
server of its own, and each game its own network namespace where that can be
had, so its single-instance guard meets no other game's.
With tests/harness on PYTHONPATH, as CMake's tests run it:
  process_e2e.py --list
  process_e2e.py --game BIN --tiles BMP --x-close BIN --facts BIN NAME
"""

import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import threading
import time

import veldran_harness as vh
from veldran_harness import (LARGE_SETTINGS, SMALL_SETTINGS, check, key_config,
                             start_game_from_title, title_page0,
                             wait_until)

ENDS_IN = 20  # seconds a game may take to end once asked; it takes well under one
# Seconds a start without a usable display may take to say so: the game gives
# the display five seconds to answer.
NO_DISPLAY_IN = 15

scenario = vh.Scenarios(__doc__, own_network=True)


# --- scenarios --------------------------------------------------------------

@scenario()
def closed_standard_streams(desktop):
    # A message makes the game write to standard error; with 2 closed, that
    # used to go into the X connection and hang the game at exit.
    desktop.write_settings("[Game]\nHighScore=abc\n")
    game = desktop.start_game(streams="closed")
    desktop.answer_message_box(game, ends_process=False)
    game.wait_window()
    desktop.wait_screen("title page 0", title_page0)
    streams = [os.readlink("/proc/%d/fd/%d" % (game.proc.pid, fd)) for fd in (0, 1, 2)]
    game.close_window(wait=False)
    check(game.exit_status("the close", ENDS_IN) == 0, "the close failed")
    check("Left=65" in desktop.read_settings(), "settings not written")
    check(streams == ["/dev/null"] * 3, "descriptors 0, 1, 2 were %s" % streams)


@scenario()
def hangup_saves(desktop):
    game = desktop.start_to_title()
    game.key("s")  # key configuration: Left, Down, Right, Down2, Rotate
    desktop.wait_screen("key configuration", key_config)
    game.key("h", "k", "l", "u", "i")
    desktop.wait_screen("back on title page 0", title_page0)
    game.proc.send_signal(signal.SIGHUP)
    check(game.exit_status("SIGHUP", ENDS_IN) == 0, "exit status not 0 after SIGHUP")
    text = desktop.read_settings()
    check("Left=72" in text and "Rotate=73" in text, "this session's keys not saved:\n" + text)


@scenario()
def terminate_with_unsaveable_settings(desktop):
    desktop.write_settings("[Game]\nHighScore=120\n")
    os.chmod(desktop.settings_path(), 0o444)
    game = desktop.start_to_title()
    game.proc.send_signal(signal.SIGTERM)
    status = game.exit_status("SIGTERM with a read-only settings file", ENDS_IN)
    check(status == 1, "exit status %s, not 1, after a failed save" % status)
    check(desktop.settings_path() in game.stderr_text()
          and "could not be saved" in game.stderr_text(),
          "the failed save is not on standard error:\n" + game.stderr_text())
    check(desktop.read_settings() == "[Game]\nHighScore=120\n", "the settings file changed")


@scenario()
def player_close_with_unsaveable_settings(desktop):
    desktop.write_settings("[Game]\nHighScore=120\n")
    os.chmod(desktop.settings_path(), 0o444)
    game = desktop.start_to_title()
    game.close_window(wait=False)
    # The player is at the screen: the box tells them, then the game ends.
    status = desktop.answer_message_box(game)
    check(status == 1, "exit status %s, not 1, after a failed save" % status)
    check(desktop.read_settings() == "[Game]\nHighScore=120\n", "the settings file changed")


@scenario()
def broken_pipe(desktop):
    # The message goes to standard error, whose reader is gone, and then to a box.
    desktop.write_settings("[Game]\nHighScore=abc\n")
    game = desktop.start_game(streams="unread pipe")
    desktop.answer_message_box(game, ends_process=False)
    check(game.alive(), "the game died on a broken pipe")
    game.wait_window()
    desktop.wait_screen("title page 0", title_page0)
    game.close_window(wait=False)
    check(game.exit_status("the close", ENDS_IN) == 0, "the close failed")


@scenario()
def x_server_goes_away(desktop):
    game = desktop.start_to_title()
    game.key("s")
    desktop.wait_screen("key configuration", key_config)
    game.key("h", "k", "l", "u", "i")
    desktop.wait_screen("back on title page 0", title_page0)
    desktop.kill()
    status = game.exit_status("the X server went away", ENDS_IN)
    check(status != 0, "exit status 0 without a display")
    text = desktop.read_settings() if os.path.exists(desktop.settings_path()) else ""
    check("Left=72" in text and "Rotate=73" in text, "this session's keys not saved:\n" + text)


@scenario()
def fifo_settings(desktop):
    os.mkfifo(desktop.settings_path())
    game = desktop.start_game()
    wait_until("the FIFO message", lambda: "named pipe (FIFO)" in game.stderr_text(),
               timeout=ENDS_IN)
    check(desktop.settings_path() in game.stderr_text(), "the message does not name the file")
    desktop.answer_message_box(game, ends_process=False)
    game.wait_window()
    desktop.wait_screen("title page 0", title_page0)
    game.close_window(wait=False)
    check(game.exit_status("the close", ENDS_IN) == 0, "the close failed")
    check(stat.S_ISFIFO(os.stat(desktop.settings_path()).st_mode), "the FIFO was replaced")


@scenario()
def leftover_temporary_files(desktop):
    leftovers = ["veldran.ini.tmp-4242-0", "veldran.ini.tmp-1-17"]
    others = ["veldran.ini.tmp-4242", "notes.tmp-1-0", "veldran.ini.bak"]
    for name in leftovers + others:
        with open(os.path.join(desktop.game_dir, name), "w") as f:
            f.write("[Game]\nHighScore=")
    game = desktop.start_to_title()
    names = set(os.listdir(desktop.game_dir))
    check(not names & set(leftovers), "leftovers still there: %s" % sorted(names))
    check(set(others) <= names, "a file that is no leftover went: %s" % sorted(names))
    game.close_window(wait=False)
    check(game.exit_status("the close", ENDS_IN) == 0, "the close failed")


# --- closing signals and start-up boxes ------------------------------------------

# What a closed terminal sends: the kernel's hang-up and the shell's, a moment apart.
HANGUP_GAPS_MS = (0, 1, 5)


@scenario()
def double_hangup_saves(desktop):
    for size, old in (("small", SMALL_SETTINGS), ("large", LARGE_SETTINGS)):
        for gap in HANGUP_GAPS_MS:
            case = "%s file, hang-ups %d ms apart" % (size, gap)
            desktop.write_settings(old)
            game = desktop.start_to_title()
            game.hang_up_twice(gap / 1000)
            status = game.exit_status(case, ENDS_IN)
            now = desktop.read_settings_bytes()
            check(status == 0, "%s: exit status %s, not 0" % (case, status))
            check(now.startswith(old) and b"[KeyN]" in now[len(old):],
                  "%s: the settings were not saved (%d bytes, %d before)"
                  % (case, len(now), len(old)))
            check(not desktop.temporary_files(),
                  "%s: a temporary file was left: %s" % (case, desktop.temporary_files()))


@scenario()
def killed_start_up_box_leaves_nothing(desktop):
    with vh.SharedNetwork() as network:
        os.unlink(desktop.tile_sheet_path())
        game = desktop.start_game(prefix=network.prefix)
        wait_until("the start-up box", desktop.message_boxes, timeout=ENDS_IN)
        forked = vh.forked_children(game.proc.pid)
        check(forked, "no child shows the box")
        game.proc.kill()
        game.proc.wait(timeout=10)
        wait_until("the box to go with its game", lambda: not desktop.message_boxes(),
                   timeout=ENDS_IN)
        # Its window goes with its X connection, a moment before its process
        # has ended on a busy machine.
        try:
            wait_until("the box's process to end", lambda: all(vh.ended(pid) for pid in forked),
                       timeout=ENDS_IN)
        except vh.Failure:
            raise vh.Failure("the box's process outlived its game")
        shutil.copy2(desktop.tools.tiles, desktop.tile_sheet_path())
        again = desktop.start_game(prefix=network.prefix)
        wait_until("the next start's window or message",
                   lambda: again.find_window() or again.stderr_text(), timeout=ENDS_IN)
        check(desktop.facts.already_running not in again.stderr_text(),
              "the next start was refused:\n" + again.stderr_text())
        again.wait_window()


@scenario()
def signals_end_a_start_up_box(desktop):
    vh.default_close_signals()
    os.unlink(desktop.tile_sheet_path())
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        game = desktop.start_game()
        wait_until("the start-up box", desktop.message_boxes, timeout=ENDS_IN)
        game.proc.send_signal(sig)
        status = game.exit_status("%s during a start-up box" % sig.name, ENDS_IN)
        check(status == -sig, "%s: exit status %s, not ended by the signal" % (sig.name, status))
        wait_until("the box to go with its game", lambda: not desktop.message_boxes(),
                   timeout=ENDS_IN)
    # Another copy's box, the one a second start shows.
    shutil.copy2(desktop.tools.tiles, desktop.tile_sheet_path())
    with vh.SharedNetwork() as network:
        first = desktop.start_game(prefix=network.prefix).wait_window()
        second = desktop.start_game(prefix=network.prefix)
        wait_until("the already-running box", desktop.message_boxes, timeout=ENDS_IN)
        second.proc.send_signal(signal.SIGTERM)
        status = second.exit_status("SIGTERM during the already-running box", ENDS_IN)
        check(status == -signal.SIGTERM, "exit status %s, not ended by SIGTERM" % status)
        check(first.alive(), "the running copy went too")


# --- no display but a Wayland socket that is none -----------------------------

class FakeCompositor:
    """A Unix socket where a Wayland compositor's would be, that either hangs up
    on every client at once or takes them and never says a word."""

    def __init__(self, folder, name, answer):
        self.path = os.path.join(folder, name)
        self.answer = answer
        self.clients = []
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(8)
        self.listener.settimeout(0.1)
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while not self.stopping.is_set():
            try:
                client, _ = self.listener.accept()
            except socket.timeout:
                continue
            if self.answer == "hangs up":
                client.close()
            else:
                self.clients.append(client)

    def close(self):
        self.stopping.set()
        self.thread.join()
        self.listener.close()
        for client in self.clients:
            client.close()


def wayland_only(desktop, runtime, waylands):
    """The environment of a session with no X server and, maybe, a Wayland one."""
    env = dict(desktop.env)
    for name in ("DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"):
        env.pop(name, None)
    if runtime:
        env["XDG_RUNTIME_DIR"] = runtime
    if waylands:
        env["WAYLAND_DISPLAY"] = waylands
    return env


@scenario()
def wayland_sockets_that_are_no_compositor(desktop):
    vh.default_close_signals()
    runtime = os.path.join(desktop.tmp, "runtime")
    os.mkdir(runtime, 0o700)
    servers = [FakeCompositor(runtime, name, name) for name in ("hangs up", "silent")]
    try:
        cases = [(server.answer, wayland_only(desktop, runtime, server.answer))
                 for server in servers]
        cases.append(("no runtime folder", wayland_only(desktop, None, None)))
        for case, env in cases:
            began = time.monotonic()
            out = desktop.run_game([], env=env, prefix=desktop.game_prefix,
                                   timeout=NO_DISPLAY_IN, what="%s: the start" % case)
            took = time.monotonic() - began
            check(out.returncode == 1, "%s: exit status %d, not 1" % (case, out.returncode))
            said = out.stderr.strip().split("\n")
            check(len(said) == 1 and "no display" in said[0]
                  and ("WAYLAND_DISPLAY=" + case in said[0] or "WAYLAND_DISPLAY is not set"
                       in said[0]),
                  "%s: not the no-display message alone:\n%s" % (case, out.stderr))
            print("%s: the no-display message after %.1f s" % (case, took))
        # A start that waits on the silent one still ends on a terminate.
        silent = servers[1]
        game = desktop.start_game(env=wayland_only(desktop, runtime, silent.answer))
        wait_until("the game to knock", lambda: silent.clients, timeout=ENDS_IN)
        game.proc.send_signal(signal.SIGTERM)
        status = game.exit_status("SIGTERM while the display does not answer", ENDS_IN)
        check(status == -signal.SIGTERM, "exit status %s, not ended by SIGTERM" % status)
    finally:
        for server in servers:
            server.close()


# --- output that cannot be written, words that are no text ---------------------

@scenario()
def command_line_output(desktop):
    for option in ("--help", "--version"):
        with open("/dev/full", "w") as full:
            out = subprocess.run([desktop.game_path, option], env=desktop.env,
                                 stdout=full, stderr=subprocess.PIPE, text=True, timeout=ENDS_IN)
        check(out.returncode == 1, "%s to a full disk: exit status %d, not 1"
              % (option, out.returncode))
        check("write error: No space left on device" in out.stderr,
              "%s to a full disk: no write error reported:\n%s" % (option, out.stderr))
    out = subprocess.run([desktop.game_path, "--\x1b]2;owned\x07\x1b[2J"], env=desktop.env,
                         capture_output=True, timeout=ENDS_IN)
    check(out.returncode == 2, "a bad option: exit status %d, not 2" % out.returncode)
    check(b"\x1b" not in out.stderr and b"\x07" not in out.stderr
          and b'unknown option "--\\x1B]2;owned\\x07\\x1B[2J"' in out.stderr,
          "the complaint echoes raw bytes: %r" % out.stderr)


# A display that stops answering (a frozen compositor, a stopped server) must
# not cost the save: at a close signal the settings, and the replay of a game
# under way, are written, and the game ends within the signals' deadline
# whatever the display does. On the title, in a game, and paused; by each
# close signal and by a logout's terminate and hang-up.
FROZEN_DISPLAY_CASES = (
    ("title", (signal.SIGTERM,)),
    ("game", (signal.SIGTERM,)),
    ("game", (signal.SIGINT,)),
    ("paused", (signal.SIGHUP,)),
    ("game", (signal.SIGTERM, signal.SIGHUP)),
)
# The signals' deadline, and a margin for a loaded machine.
FROZEN_ENDS_IN = 5 + 2


@scenario()
def close_signal_with_a_frozen_display(desktop):
    for place, signals in FROZEN_DISPLAY_CASES:
        x = vh.Desktop(desktop.tools, options=desktop.options, game_prefix=desktop.game_prefix)
        try:
            x.write_settings("[Game]\nHighScore=99999999\n")
            game = x.start_to_title()
            if place != "title":
                start_game_from_title(game)
                game.key("d", "d")
            if place == "paused":
                game.key("Escape")
                time.sleep(0.3)
            x.proc.send_signal(signal.SIGSTOP)
            try:
                time.sleep(0.3)  # the game's next requests meet a server that does not answer
                began = time.monotonic()
                for sig in signals:
                    game.proc.send_signal(sig)
                status = game.exit_status("%s with the display stopped" % signals[0].name,
                                          FROZEN_ENDS_IN)
                took = time.monotonic() - began
            finally:
                x.proc.send_signal(signal.SIGCONT)
            what = "%s on the %s" % ("+".join(s.name for s in signals), place)
            check(took <= 5.5, "%s: the game took %.1f s to end" % (what, took))
            check(status == 0, "%s: exit status %s, not 0 after a good save" % (what, status))
            check("Left=" in x.read_settings(), "%s: the settings were not saved" % what)
            replays = os.path.join(x.game_dir, "replays")
            kept = [n for n in os.listdir(replays) if ".tmp-" not in n] \
                if os.path.isdir(replays) else []
            check(len(kept) == (0 if place == "title" else 1),
                  "%s: replays kept: %r (status %s)" % (what, kept, status))
        finally:
            x.close()


if __name__ == "__main__":
    sys.exit(scenario.main())
