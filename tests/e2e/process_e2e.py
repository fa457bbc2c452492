#!/usr/bin/env python3
"""The real game's process in a virtual X server: how it starts and how it ends.

Descriptors a launcher left closed, a hang-up, a terminate with nobody at the
screen, a broken pipe, an X server that goes away, a FIFO in place of the
settings file, leftovers of interrupted saves. Each scenario has an X server of
its own, and each game its own network namespace where that can be had, so its
single-copy lock meets no other game's.
  process_e2e.py --list
  process_e2e.py --game BIN --tiles BMP --x-close BIN --facts BIN NAME
"""

import os
import signal
import stat
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness"))
import veldran_harness as vh  # noqa: E402  found through the path set just above
from veldran_harness import check, key_config, title_page0, wait_until  # noqa: E402  likewise

ENDS_IN = 20  # seconds a game may take to end once asked; it takes well under one

scenario = vh.Scenarios(__doc__, own_network=True)


def write_settings(desktop, text):
    with open(desktop.settings_path(), "w", newline="") as f:
        f.write(text)


def read_settings(desktop):
    with open(desktop.settings_path(), newline="") as f:
        return f.read()


def started_to_title(desktop, **how):
    game = desktop.start_game(**how).wait_window()
    desktop.wait_screen("title page 0", title_page0)
    return game


# --- scenarios --------------------------------------------------------------

@scenario()
def closed_standard_streams(desktop):
    # A message makes the game write to standard error; with 2 closed, that
    # used to go into the X connection and hang the game at exit.
    write_settings(desktop, "[Game]\nHighScore=abc\n")
    game = desktop.start_game(streams="closed")
    desktop.answer_message_box(game, ends_process=False)
    game.wait_window()
    desktop.wait_screen("title page 0", title_page0)
    streams = [os.readlink("/proc/%d/fd/%d" % (game.proc.pid, fd)) for fd in (0, 1, 2)]
    game.close_window(wait=False)
    check(game.exit_status("the close", ENDS_IN) == 0, "the close failed")
    check("Left=65" in read_settings(desktop), "settings not written")
    check(streams == ["/dev/null"] * 3, "descriptors 0, 1, 2 were %s" % streams)


@scenario()
def hangup_saves(desktop):
    game = started_to_title(desktop)
    game.key("s")  # key configuration: Left, Down, Right, Down2, Rotate
    desktop.wait_screen("key configuration", key_config)
    game.key("h", "k", "l", "u", "i")
    desktop.wait_screen("back on title page 0", title_page0)
    game.proc.send_signal(signal.SIGHUP)
    check(game.exit_status("SIGHUP", ENDS_IN) == 0, "exit status not 0 after SIGHUP")
    text = read_settings(desktop)
    check("Left=72" in text and "Rotate=73" in text, "this session's keys not saved:\n" + text)


@scenario()
def terminate_with_unsaveable_settings(desktop):
    write_settings(desktop, "[Game]\nHighScore=120\n")
    os.chmod(desktop.settings_path(), 0o444)
    game = started_to_title(desktop)
    game.proc.send_signal(signal.SIGTERM)
    status = game.exit_status("SIGTERM with a read-only settings file", ENDS_IN)
    check(status == 1, "exit status %s, not 1, after a failed save" % status)
    check(desktop.settings_path() in game.stderr_text()
          and "could not be saved" in game.stderr_text(),
          "the failed save is not on standard error:\n" + game.stderr_text())
    check(read_settings(desktop) == "[Game]\nHighScore=120\n", "the settings file changed")


@scenario()
def player_close_with_unsaveable_settings(desktop):
    write_settings(desktop, "[Game]\nHighScore=120\n")
    os.chmod(desktop.settings_path(), 0o444)
    game = started_to_title(desktop)
    game.close_window(wait=False)
    # The player is at the screen: the box tells them, then the game ends.
    status = desktop.answer_message_box(game)
    check(status == 1, "exit status %s, not 1, after a failed save" % status)
    check(read_settings(desktop) == "[Game]\nHighScore=120\n", "the settings file changed")


@scenario()
def broken_pipe(desktop):
    # The message goes to standard error, whose reader is gone, and then to a box.
    write_settings(desktop, "[Game]\nHighScore=abc\n")
    game = desktop.start_game(streams="unread pipe")
    desktop.answer_message_box(game, ends_process=False)
    check(game.alive(), "the game died on a broken pipe")
    game.wait_window()
    desktop.wait_screen("title page 0", title_page0)
    game.close_window(wait=False)
    check(game.exit_status("the close", ENDS_IN) == 0, "the close failed")


@scenario()
def x_server_goes_away(desktop):
    game = started_to_title(desktop)
    game.key("s")
    desktop.wait_screen("key configuration", key_config)
    game.key("h", "k", "l", "u", "i")
    desktop.wait_screen("back on title page 0", title_page0)
    desktop.kill()
    status = game.exit_status("the X server went away", ENDS_IN)
    check(status != 0, "exit status 0 without a display")
    text = read_settings(desktop) if os.path.exists(desktop.settings_path()) else ""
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
    game = started_to_title(desktop)
    names = set(os.listdir(desktop.game_dir))
    check(not names & set(leftovers), "leftovers still there: %s" % sorted(names))
    check(set(others) <= names, "a file that is no leftover went: %s" % sorted(names))
    game.close_window(wait=False)
    check(game.exit_status("the close", ENDS_IN) == 0, "the close failed")


if __name__ == "__main__":
    sys.exit(scenario.main())
