#!/usr/bin/env python3
"""The real game's process in a virtual X server: how it starts and how it ends.

Descriptors a launcher left closed, a hang-up, a terminate with nobody at the
screen, a broken pipe, an X server that goes away, a FIFO in place of the
settings file, leftovers of interrupted saves. Each scenario has an X server of
its own, and each game its own network namespace where that can be had, so its
single-copy lock meets no other game's.

Run one scenario:  process_e2e.py --game BIN --tiles BMP --x-close BIN NAME
"""

import argparse
import os
import random
import signal
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402  the desktop and the screen checks of the end-to-end tests
from e2e import Failure, check, wait_until, wait_screen, title_page0  # noqa: E402

ENDS_IN = 20  # seconds a game may take to end once asked; it takes well under one


def namespace_prefix():
    """A network namespace of its own keeps each game's lock private."""
    for prefix in (["unshare", "-n"], ["unshare", "-rn"]):
        if subprocess.run(prefix + ["true"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return prefix
    return []


class Desktop(e2e.Desktop):
    """Display numbers away from the end-to-end tests' own, drawn at random, so
    that runs side by side do not reach for the same one."""

    @staticmethod
    def _free_display():
        numbers = list(range(300, 600))
        random.shuffle(numbers)
        for n in numbers:
            if not os.path.exists("/tmp/.X%d-lock" % n):
                return ":%d" % n
        raise Failure("no free X display number")


class Game:
    """One copy of the game, started as a launcher might start it."""

    def __init__(self, desktop, close_streams=False, stderr_pipe=False):
        self.desktop = desktop
        self.stderr_path = os.path.join(desktop.tmp, "stderr-%d.txt" % len(desktop.games))
        self.window = None
        self.origin = (0, 0)  # scale 1: the top-left corner
        command = namespace_prefix() + [os.path.join(desktop.game_dir, "veldran")]
        if close_streams:
            # The shell's `<&- >&- 2>&-`: the game finds 0, 1 and 2 closed.
            self.proc = subprocess.Popen(command, cwd=desktop.tmp, env=desktop.env,
                                         preexec_fn=lambda: [os.close(fd) for fd in (0, 1, 2)])
        elif stderr_pipe:
            self.proc = subprocess.Popen(command, cwd=desktop.tmp, env=desktop.env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE)
            self.proc.stderr.close()  # nobody reads what it writes there
        else:
            with open(self.stderr_path, "wb") as err:
                self.proc = subprocess.Popen(command, cwd=desktop.tmp, env=desktop.env,
                                             stdin=subprocess.DEVNULL,
                                             stdout=subprocess.DEVNULL, stderr=err)
        desktop.games.append(self)

    def stderr_text(self):
        if not os.path.exists(self.stderr_path):
            return ""
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def alive(self):
        return self.proc.poll() is None

    find_window = e2e.Game.find_window

    def wait_window(self):
        return e2e.Game.wait_window(self)

    def key(self, *names):
        e2e.Game.key(self, *names)

    def close_window(self):
        subprocess.run([self.desktop.args.x_close, self.window], env=self.desktop.env,
                       check=True)

    def exit_status(self, what):
        """The status once the game has ended by itself, as it should after `what`."""
        try:
            return self.proc.wait(timeout=ENDS_IN)
        except subprocess.TimeoutExpired:
            raise Failure("still running %d s after %s" % (ENDS_IN, what))

    def kill(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait(timeout=10)


def write_settings(desktop, text):
    with open(desktop.settings_path(), "w", newline="") as f:
        f.write(text)


def read_settings(desktop):
    with open(desktop.settings_path(), newline="") as f:
        return f.read()


def started_to_title(desktop, **how):
    game = Game(desktop, **how).wait_window()
    wait_screen(desktop, "title page 0", title_page0)
    return game


def game_boxes(desktop, game):
    """The message boxes on the screen besides the game's window."""
    own = int(game.window, 0) if game.window else None
    return [w for w, title in desktop.top_level_windows()
            if title == "VELDRAN" and int(w, 16) != own and desktop.viewable(w)]


# --- scenarios --------------------------------------------------------------

def closed_standard_streams(desktop):
    # A message makes the game write to standard error; with 2 closed, that
    # used to go into the X connection and hang the game at exit.
    write_settings(desktop, "[Game]\nHighScore=abc\n")
    game = Game(desktop, close_streams=True)
    e2e.answer_message_box(desktop, None, game, ends_process=False)
    game.wait_window()
    wait_screen(desktop, "title page 0", title_page0)
    streams = [os.readlink("/proc/%d/fd/%d" % (game.proc.pid, fd)) for fd in (0, 1, 2)]
    game.close_window()
    check(game.exit_status("the close") == 0, "the close failed")
    check("Left=65" in read_settings(desktop), "settings not written")
    check(streams == ["/dev/null"] * 3, "descriptors 0, 1, 2 were %s" % streams)


def hangup_saves(desktop):
    game = started_to_title(desktop)
    game.key("s")  # key configuration: Left, Down, Right, Down2, Rotate
    wait_screen(desktop, "key configuration", lambda s: s.has_text(10, 10, 91, 13))
    game.key("h", "k", "l", "u", "i")
    wait_screen(desktop, "back on title page 0", title_page0)
    game.proc.send_signal(signal.SIGHUP)
    check(game.exit_status("SIGHUP") == 0, "exit status not 0 after SIGHUP")
    text = read_settings(desktop)
    check("Left=72" in text and "Rotate=73" in text, "this session's keys not saved:\n" + text)


def terminate_with_unsaveable_settings(desktop):
    write_settings(desktop, "[Game]\nHighScore=120\n")
    os.chmod(desktop.settings_path(), 0o444)
    game = started_to_title(desktop)
    game.proc.send_signal(signal.SIGTERM)
    status = game.exit_status("SIGTERM with a read-only settings file")
    check(status == 1, "exit status %s, not 1, after a failed save" % status)
    check(desktop.settings_path() in game.stderr_text()
          and "could not be saved" in game.stderr_text(),
          "the failed save is not on standard error:\n" + game.stderr_text())
    check(read_settings(desktop) == "[Game]\nHighScore=120\n", "the settings file changed")


def player_close_with_unsaveable_settings(desktop):
    write_settings(desktop, "[Game]\nHighScore=120\n")
    os.chmod(desktop.settings_path(), 0o444)
    game = started_to_title(desktop)
    game.close_window()
    # The player is at the screen: the box tells them, then the game ends.
    status = e2e.answer_message_box(desktop, game.window, game)
    check(status == 1, "exit status %s, not 1, after a failed save" % status)
    check(read_settings(desktop) == "[Game]\nHighScore=120\n", "the settings file changed")


def broken_pipe(desktop):
    # The message goes to standard error, whose reader is gone, and then to a box.
    write_settings(desktop, "[Game]\nHighScore=abc\n")
    game = Game(desktop, stderr_pipe=True)
    e2e.answer_message_box(desktop, None, game, ends_process=False)
    check(game.alive(), "the game died on a broken pipe")
    game.wait_window()
    wait_screen(desktop, "title page 0", title_page0)
    game.close_window()
    check(game.exit_status("the close") == 0, "the close failed")


def x_server_goes_away(desktop):
    game = started_to_title(desktop)
    game.key("s")
    wait_screen(desktop, "key configuration", lambda s: s.has_text(10, 10, 91, 13))
    game.key("h", "k", "l", "u", "i")
    wait_screen(desktop, "back on title page 0", title_page0)
    desktop.xvfb.kill()
    desktop.xvfb.wait(timeout=10)
    status = game.exit_status("the X server went away")
    check(status != 0, "exit status 0 without a display")
    text = read_settings(desktop) if os.path.exists(desktop.settings_path()) else ""
    check("Left=72" in text and "Rotate=73" in text, "this session's keys not saved:\n" + text)


def fifo_settings(desktop):
    os.mkfifo(desktop.settings_path())
    game = Game(desktop)
    wait_until("the FIFO message", lambda: "named pipe (FIFO)" in game.stderr_text(),
               timeout=ENDS_IN)
    check(desktop.settings_path() in game.stderr_text(), "the message does not name the file")
    e2e.answer_message_box(desktop, None, game, ends_process=False)
    game.wait_window()
    wait_screen(desktop, "title page 0", title_page0)
    game.close_window()
    check(game.exit_status("the close") == 0, "the close failed")
    check(stat.S_ISFIFO(os.stat(desktop.settings_path()).st_mode), "the FIFO was replaced")


def leftover_temporary_files(desktop):
    leftovers = ["veldran.ini.tmp-4242-0", "veldran.ini.tmp-1-17"]
    others = ["veldran.ini.tmp-4242", "notes.tmp-1-0", "veldran.ini.bak"]
    for name in leftovers + others:
        with open(os.path.join(desktop.game_dir, name), "w") as f:
            f.write("[Game]\nHighScore=")
    game = started_to_title(desktop)
    names = set(os.listdir(desktop.game_dir))
    check(not names & set(leftovers), "leftovers still there: %s" % sorted(names))
    check(set(others) <= names, "a file that is no leftover went: %s" % sorted(names))
    game.close_window()
    check(game.exit_status("the close") == 0, "the close failed")


SCENARIOS = {f.__name__: f for f in [
    closed_standard_streams, hangup_saves, terminate_with_unsaveable_settings,
    player_close_with_unsaveable_settings, broken_pipe, x_server_goes_away, fifo_settings,
    leftover_temporary_files]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--tiles", required=True)
    parser.add_argument("--x-close", required=True)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()
    desktop = Desktop(args)
    try:
        SCENARIOS[args.scenario](desktop)
    except Failure as failure:
        print("FAIL %s: %s" % (args.scenario, failure))
        for game in desktop.games:
            print("game stderr:", game.stderr_text())
        return 1
    finally:
        desktop.close()
    print("PASS " + args.scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
