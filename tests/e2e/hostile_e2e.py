#!/usr/bin/env python3
"""The real game against what a hostile or unlucky desktop hands it.

Replay files that claim too much (a flood of inputs at one tick, more ticks
than their game ran, a number of more than 64 bits), file names full of
terminal escapes, a shelf of replays dated in the future, a controller
database of tens of thousands of pads, a storm of full-screen presses with no
window manager, a game stopped and continued, and the screensaver while a game
is played. Each scenario has an X server of its own, and each game its own
network namespace where that can be had.
With tests/harness on PYTHONPATH, as CMake's tests run it:
  hostile_e2e.py --list
  hostile_e2e.py --game BIN --tiles BMP --x-close BIN --facts BIN NAME
"""

import os
import signal
import subprocess
import sys
import time
import zlib

import veldran_harness as vh
from veldran_harness import check, cursor_at, title_page0, wait_until

# How soon the window must answer once the hostile input is over, or end once
# asked to; the game takes a small part of this even under the sanitizers.
ANSWERS_IN = 1.0
# A clock's check needs the game to run less than this around it.
RUNNING_BUDGET_S = 0.8

scenario = vh.Scenarios(__doc__, own_network=True)

# The replay file, as docs/replay-format.md lays it out.
MAGIC = b"VRPL\r\n\x1a\n"
ROTATE, DOWN2, RELEASE, PAUSE, RESUME = 4, 5, 6, 8, 9


def varint(value):
    out = bytearray()
    while value >= 0x80:
        out.append(value & 0x7F | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def replay_bytes(records, ticks, finished=False, raw_records=b"", count=None):
    """A replay of an endless game dealt from seed 7: `records` as (tick,
    input) pairs, then `raw_records` as they stand, sealed with its CRC-32."""
    version = b"0.14"
    body = bytearray(MAGIC + bytes([1, 1, len(version)]) + version + bytes([0]))
    body += (7).to_bytes(8, "little") + bytes([1 if finished else 0])
    body += (0).to_bytes(4, "little") + (0).to_bytes(4, "little") + ticks.to_bytes(4, "little")
    body += (len(records) if count is None else count).to_bytes(4, "little")
    at = 0
    for tick, kind in records:
        body += varint((tick - at) << 4 | kind)
        at = tick
    body += raw_records
    return bytes(body) + zlib.crc32(bytes(body)).to_bytes(4, "little")


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


def seconds_to_end(game, what, act):
    """How long the game takes to end after `act`; a Failure if it does not."""
    started = time.monotonic()
    act()
    game.exit_status(what, timeout=20)
    return time.monotonic() - started


# --- replays ----------------------------------------------------------------

@scenario()
def replay_flood_keeps_answering(desktop):
    """A valid file of two million pauses and resumes at its first tick: the
    viewer works it off a frame at a time and ends at once on Escape, the close
    button, SIGTERM and SIGINT."""
    pairs = 2_000_000
    flood = b"".join([varint(PAUSE), varint(RESUME)]) * pairs
    path = write(os.path.join(desktop.tmp, "flood.vreplay"),
                 replay_bytes([], 5, raw_records=flood, count=2 * pairs))
    out = desktop.run_game(["--verify-replay", path], timeout=60)
    check(out.returncode == 0, "--verify-replay: %d %r" % (out.returncode, out.stderr))
    ways = [("Escape", lambda g: g.key("Escape")),
            ("the close button", lambda g: g.close_window(wait=False)),
            ("SIGTERM", lambda g: g.proc.send_signal(signal.SIGTERM)),
            ("SIGINT", lambda g: g.proc.send_signal(signal.SIGINT))]
    for name, act in ways:
        viewer = desktop.start_game(args=["--replay", path]).wait_window()
        viewer.point_at()
        time.sleep(1.0)  # well inside the flood
        took = seconds_to_end(viewer, name, lambda: act(viewer))
        print("the viewer ended %.3f s after %s" % (took, name))
        check(took < ANSWERS_IN, "%s ended the viewer only after %.1f s" % (name, took))


@scenario()
def replay_claiming_more_ticks_ends(desktop):
    """A game that ends at its hundredth tick or so, in a file that claims a
    day of ticks: the viewer shows the game-over pause, never the title, and
    ends with status 1, saying that the file does not play to its result."""
    records = [(0, RELEASE)]  # the start's Rotate let go, as every recorded game begins
    for tick in range(0, 400, 2):
        records += [(tick, DOWN2), (tick, RELEASE)]
    path = write(os.path.join(desktop.tmp, "claims.vreplay"), replay_bytes(records, 24 * 72000))
    viewer = desktop.start_game(args=["--replay", path]).wait_window()
    deadline = time.monotonic() + 60
    while viewer.alive():
        check(time.monotonic() < deadline, "the viewer still runs after 60 s")
        picture = viewer.picture()
        check(picture.board_shown() or not title_page0(picture),
              "the viewer went back to the title")
        time.sleep(0.2)
    status = viewer.exit_status("the end of the recorded game")
    check(status == 1, "the viewer ended with status %d, not 1" % status)
    check("desync at tick " in viewer.stderr_text(),
          "no word of the desync:\n" + viewer.stderr_text())


@scenario()
def replay_names_are_quoted(desktop):
    """A replay file's name reaches standard error quoted, whatever bytes it
    holds: no escape, bell or line break of it reaches the terminal."""
    hostile = "gone\x1b]0;owned\x07\x1b[2J\n.vreplay"
    damaged = os.path.join(desktop.tmp, os.fsdecode(b"bad\x1b[31m\xff.vreplay"))
    write(damaged, b"not a replay")
    for option in ("--verify-replay", "--replay"):
        for name, reason in [(hostile, "there is no such file"), (damaged, "not a VELDRAN replay")]:
            out = subprocess.run([desktop.game_path, option, name], env=desktop.env,
                                 cwd=desktop.tmp, capture_output=True, timeout=20)
            said = out.stderr
            check(out.returncode == 2, "%s: status %d, not 2" % (option, out.returncode))
            check(b"\x1b" not in said and b"\x07" not in said and said.count(b"\n") == 1,
                  "%s echoes raw bytes: %r" % (option, said))
            check(reason.encode() in said and b"\\x1B" in said,
                  "%s: the complaint lacks the quoted name or the reason: %r" % (option, said))


@scenario()
def replay_number_past_64_bits(desktop):
    """A record written as a number of 65 bits is damage, not a record with its
    high bits dropped."""
    record = bytes([0x90] + [0x80] * 8 + [0x7E])
    path = write(os.path.join(desktop.tmp, "long.vreplay"),
                 replay_bytes([], 12001, raw_records=record, count=1))
    out = desktop.run_game(["--verify-replay", path])
    check(out.returncode == 2, "status %d, not 2: %r %r" % (out.returncode, out.stdout, out.stderr))
    check("too long a number" in out.stderr, "no reason given: %r" % out.stderr)


@scenario()
def shelf_keeps_the_game_just_played(desktop):
    """111 replays named like the game's own, dated 2099 and better than any
    new game (ten of them kept for ever as the best by their names, which
    cannot be proven): the replay of the game just played stays on the
    shelf, and the oldest of the others goes."""
    shelf = os.path.join(desktop.game_dir, "replays")
    os.makedirs(shelf, mode=0o700)
    for i in range(111):
        name = "2099%02d01T000000.%03dZ-endless-%012d.vreplay" % (i % 12 + 1, i, 10**10 + i)
        write(os.path.join(shelf, name), b"x")
    game = desktop.start_to_title()
    vh.start_game_from_title(game)

    def kept():
        game.key("w")
        return [n for n in os.listdir(shelf) if not n.startswith("2099")]
    new = wait_until("the game's end and its replay", kept, timeout=90, interval=0.15)
    time.sleep(0.5)
    check(len(new) == 1 and os.path.exists(os.path.join(shelf, new[0])),
          "the new game's replay is not on the shelf: %r" % new)
    check(len(os.listdir(shelf)) == 111, "the shelf holds %d replays, not 111"
          % len(os.listdir(shelf)))
    check(game.close_window() == 0, "the game did not close cleanly")


# --- start-up, the full screen, stops and the screensaver ---------------------

@scenario()
def big_controller_database(desktop):
    """A 4 MB gamecontrollerdb.txt of 60,000 distinct pads: the window answers
    as soon as it is there, and the game says how much of the file it read."""
    with open(os.path.join(desktop.game_dir, "gamecontrollerdb.txt"), "w") as f:
        i = 0
        while f.tell() < 4 * 1024 * 1024 - 100:
            f.write("%032x,Pad %d,a:b0,b:b1,dpup:h0.1,platform:Linux,\n" % (i, i))
            i += 1
    game = desktop.start_game().wait_window()
    game.wait_picture("title page 0", title_page0)
    game.point_at()
    started = time.monotonic()
    game.key("j")
    game.wait_picture("the mode selection", cursor_at(140), timeout=20)
    took = time.monotonic() - started
    print("the title answered a key in %.3f s" % took)
    check(took < ANSWERS_IN, "the title answered its first key only after %.1f s" % took)
    wait_until("the word on the database",
               lambda: "the game reads the first" in game.stderr_text())
    check(game.close_window() == 0, "the game did not close cleanly")


@scenario()
def fullscreen_storm_without_window_manager(desktop):
    """100 full-screen presses in 2 s with no window manager (where each switch
    keeps SDL waiting for an answer that never comes): the window answers
    within a second of the last, and the choice saved is what it shows."""
    game = desktop.start_to_title()
    game.point_at()
    game.key(*(["F11"] * 100), delay_ms=20)
    started = time.monotonic()
    game.key("j")
    # Without a window manager the window keeps its size: over the full
    # screen the game centres its picture in a surface of the screen's size,
    # of which the window shows the top-left part. Presses close enough
    # together are taken for the keyboard's own repeats, so which of the two
    # the storm ends in is not known beforehand.
    w, h = desktop.facts.picture_size
    places = {"window": (0, 0, w, h),
              "full screen": ((desktop.width - w) // 2, (desktop.height - h) // 2, w, h)}

    def answered():
        return next((name for name, box in places.items()
                     if cursor_at(140)(desktop.screenshot(box))), None)
    wait_until("the mode selection", answered, timeout=30, interval=0.02)
    took = time.monotonic() - started
    print("the window answered %.3f s after the storm" % took)
    check(took < ANSWERS_IN, "the window answered only %.1f s after the storm" % took)
    # The key may come in the middle of the last presses: what the window
    # shows once they are all taken is what it saves.
    time.sleep(1)
    shown = answered()
    check(shown, "the mode selection is gone")
    check(game.close_window() == 0, "the game did not close cleanly")
    saved = "Fullscreen=%d" % (shown == "full screen")
    check(saved in desktop.read_settings(), "the %s saved as another:\n%s"
          % (shown, desktop.read_settings()))


@scenario()
def stopped_game_loses_no_time(desktop):
    """A ten-minute game stopped for five seconds (SIGSTOP) and continued
    (SIGCONT) goes on paused, and its clock shows what it showed at the stop."""
    game = desktop.start_to_title()
    vh.start_game_from_title(game, ten_minutes=True)
    time_box = (232, 150, 100, 13)
    # The check needs the game to run less than a second between a turn of
    # the clock's second and the stop, and from the continue to the pause
    # and from the resume to the picture: on a busy machine a round that
    # took longer counts for nothing and is played again.
    for _ in range(5):
        boundary_after = time.monotonic()
        previous = game.picture()
        while True:
            grabbed_from = time.monotonic()
            turned = game.picture()
            if turned.box(*time_box) != previous.box(*time_box):
                break
            previous, boundary_after = turned, grabbed_from
        game.proc.send_signal(signal.SIGSTOP)
        ran = time.monotonic() - boundary_after
        time.sleep(5)
        continued = time.monotonic()
        game.proc.send_signal(signal.SIGCONT)
        game.wait_picture("the pause after the stop", lambda s: not s.board_shown())
        ran += time.monotonic() - continued
        escaped = time.monotonic()
        game.key("Escape")
        resumed = game.wait_picture("the game again", vh.Screen.board_shown)
        ran += time.monotonic() - escaped
        if ran > RUNNING_BUDGET_S:
            continue
        check(resumed.box(*time_box) == turned.box(*time_box),
              "the clock lost the time the game was stopped")
        break
    else:
        raise vh.Failure("the machine was too busy: the game never ran less than %.1f s "
                         "around the stop" % RUNNING_BUDGET_S)
    check(game.close_window() == 0, "the game did not close cleanly")


@scenario()
def screensaver_only_while_playing(desktop):
    """The screensaver comes on over the title and a paused game, never over a
    game being played (a pad player sends the desktop no sign of life); a
    player's own SDL_VIDEO_ALLOW_SCREENSAVER=1 lets it come on in a game too."""
    probe = vh.ScreenSaverProbe(desktop.display, timeout_s=1)
    try:
        def comes_on(what, on):
            # It comes on a second after the last key; held off, it stays
            # off however long the test looks.
            if on:
                wait_until("the screensaver to come on " + what, probe.on, timeout=10)
            else:
                time.sleep(2.5)
                check(not probe.on(), "the screensaver is on " + what)

        game = desktop.start_to_title()
        comes_on("over the title", True)
        vh.start_game_from_title(game)
        comes_on("in a game", False)
        game.key("Escape")
        comes_on("in a pause", True)
        game.key("Escape")
        comes_on("in the game again", False)
        check(game.close_window() == 0, "the game did not close cleanly")

        env = dict(desktop.env, SDL_VIDEO_ALLOW_SCREENSAVER="1")
        game = desktop.start_game(env=env).wait_window()
        vh.start_game_from_title(game)
        comes_on("in a game, allowed by the player", True)
        check(game.close_window() == 0, "the game did not close cleanly")
    finally:
        probe.close()


@scenario(extensions_off=("MIT-SCREEN-SAVER",))
def no_screensaver_extension(desktop):
    """On an X server without the screensaver's extension (Xwayland has none)
    the game plays, pauses and closes as anywhere, and Xlib has nothing to
    say about the missing extension."""
    game = desktop.start_to_title()
    vh.start_game_from_title(game)
    game.key("Escape")
    game.wait_picture("the pause", lambda s: not s.board_shown())
    game.key("Escape")
    game.wait_picture("the game again", vh.Screen.board_shown)
    check(game.close_window() == 0, "the game did not close cleanly")
    said = game.stderr_text()
    check("MIT-SCREEN-SAVER" not in said, "Xlib complained: %r" % said)


if __name__ == "__main__":
    sys.exit(scenario.main())
