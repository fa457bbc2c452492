#!/usr/bin/env python3
"""The game's window on a desktop: the pause, the focus, the full screen, the scale.

A running game paused and resumed with its keys (the board hidden, the clock
standing), paused by a lost focus and staying so when the focus comes back,
the key configuration left with Escape, F11 and Alt+Enter under a window
manager (openbox) with the picture centred at the largest whole scale, the
window back in its place after full-screen round trips under openbox, xfwm4
and none, the full-screen choice remembered and overridden for one run, a
fixed scale too large for the screen cut down, and displays of every depth.
Each scenario has an X server of its own, and each game its own network
namespace where that can be had, so its single-instance guard meets no other
game's.
With tests/harness on PYTHONPATH, as CMake's tests run it:
  window_e2e.py --list
  window_e2e.py --game BIN --tiles BMP --x-close BIN --facts BIN NAME
"""

import re
import sys
import time

import veldran_harness as vh
from veldran_harness import (check, cursor_at, key_config, piece_cells, start_game_from_title,
                             title_page0, wait_piece, wait_until)

# 1080 lines: the window opens at scale 1 (auto keeps 640 x 480 up to 1440
# lines), the full screen shows the picture at scale 2.
FULL_HD = (1920, 1080)
# Where the 640 x 480 picture stands over a whole screen of that size: the
# largest whole scale that fits, centred.
FULLSCREEN_PLACEMENT = {FULL_HD: (2, 320, 60)}
# Room beside a window at scale 1 for another program's window.
ROOMY = (1280, 1024)
# The remaining time of a ten-minute game, "TIME : mm:ss" at (232, 150) in
# the status panel: (x, y, w, h).
TIME_LINE = (232, 146, 200, 22)
# The time shown stands for a whole second of play: a clock that stood
# still while paused shows, right after the resume, what it showed at the
# pause only if the game ran less than that in between.
RUNNING_BUDGET_S = 0.8
PAUSED_S = 3.0

scenario = vh.Scenarios(__doc__, own_network=True)


def section(text, name):
    """The entries of one section of a settings file, as a dict."""
    entries, inside = {}, False
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("["):
            inside = line == "[%s]" % name
        elif inside and "=" in line:
            key, value = line.split("=", 1)
            entries[key] = value
    return entries


# --- the play screen in the window's own picture -----------------------------

def board_box(s):
    """The board's rectangle, which a pause covers: (x1, y1, x2, y2), excluded."""
    left, top = s.facts.board_origin
    return left, top, s.facts.panel_left, top + s.facts.tile * s.facts.board_size[1]


def board_paused(s):
    """Nothing of the board, its tiles or its limit line: only black and the
    white (anti-aliased, so grey) pause texts."""
    x1, y1, x2, y2 = board_box(s)
    return (all(r == g == b for r, g, b in s.colours(x1, y1, x2, y2))
            and s.has_text(x1, y1, x2 - x1, y2 - y1))


def board_back(s):
    """The board in sight: most of its limit line, which a piece crossing it
    covers in part."""
    x1, y1, x2, y2 = s.facts.limit_line
    return s.count(x1, y1, x2, y2, s.facts.limit_colour) * 2 > (x2 - x1) * (y2 - y1)


def outside_board(s):
    """Every pixel of the picture but the board's rectangle."""
    x1, y1, x2, y2 = board_box(s)
    w, h = s.facts.picture_size
    return (s.box(0, 0, w, y1), s.box(0, y1, x1, y2 - y1), s.box(x2, y1, w - x2, y2 - y1),
            s.box(0, y2, w, h - y2))


def piece_column(s):
    """The one column the falling piece stands in; None without a piece."""
    columns = {c for c, _ in piece_cells(s)}
    return columns.pop() if len(columns) == 1 else None


def asleep(game):
    """The game waits for events alone: no tick runs."""
    return game.wake_ups(0.3) <= 1


def ticking(game):
    """The game's ticks run: it wakes at least for each step of the piece
    (550 ms apart at the start), sleeping through the ticks between."""
    return game.wake_ups(1.5) >= 2


# --- pause ------------------------------------------------------------------

# The key that pauses a running game, and the one that resumes it: either does both.
PAUSE_KEYS = [("Escape", "Pause"), ("Pause", "Escape")]


@scenario()
def pause_hides_the_board(desktop):
    game = desktop.start_game().wait_window()
    start_game_from_title(game, board=board_back)
    for pause, resume in PAUSE_KEYS:
        what = "paused with %s, resumed with %s" % (pause, resume)
        before = wait_piece(game)
        x1, y1, x2, y2 = board_box(before)
        check(any(r != g or g != b for r, g, b in before.colours(x1, y1, x2, y2)),
              "no colour on the board before the pause: the check below would prove nothing")
        game.key(pause)
        paused = game.wait_picture("the board hidden (%s)" % what, board_paused)
        desktop.keep_picture("paused", game.origin + desktop.facts.picture_size)
        # The endless game's panel (score, high score, blocks) has no reason to
        # change: all around the board stays as it was.
        check(outside_board(paused) == outside_board(before),
              "the pause changed the picture outside the board (%s)" % what)
        # No tick runs: the game sleeps. Its keys do nothing.
        wait_until("the paused game to sleep (%s)" % what, lambda: asleep(game), timeout=5)
        game.key("a", "w", "j")
        check(asleep(game), "the paused game keeps waking up (%s)" % what)
        check(game.picture().raw == paused.raw, "the paused picture changed (%s)" % what)
        game.key(resume)
        after = game.wait_picture("the board back (%s)" % what,
                                  lambda s: board_back(s) and piece_cells(s))
        cells, cells_before = piece_cells(after), piece_cells(before)
        # The piece may have fallen a row between the first picture and the pause.
        check({c for c, _ in cells} == {c for c, _ in cells_before}
              and 0 <= min(r for _, r in cells) - min(r for _, r in cells_before) <= 1,
              "after the resume the piece stands at %s, before the pause at %s (%s)"
              % (cells, cells_before, what))
        check(outside_board(after) == outside_board(before),
              "the resume changed the picture outside the board (%s)" % what)
        game.key("d")  # keys act again
        wait_until("the piece to move right after the resume (%s)" % what,
                   lambda: piece_column(game.picture()) == piece_column(after) + 1)
        game.key("a")


@scenario()
def held_key_across_the_pause(desktop):
    """A key held at the pause is let go, and one still held at the resume
    does nothing until it is pressed again."""
    game = desktop.start_game().wait_window()
    start_game_from_title(game, board=board_back)
    wait_piece(game)
    # Held before the pause: its press moves the piece once, the pause comes
    # before its own repeat would (four ticks later).
    desktop.xdotool("keydown", "d", "key", "Escape")
    game.wait_picture("the pause", board_paused)
    time.sleep(0.5)
    game.key("Escape")
    column = piece_column(game.wait_picture("the board back", board_back))
    check(column == 4, "the piece in column %s, not 4, after one press of Right" % column)
    # Still held: had the game kept it, the piece would reach column 6 within
    # a few ticks.
    time.sleep(0.6)
    check(piece_column(game.picture()) == 4, "a key held across the pause went on acting")
    desktop.xdotool("keyup", "d")
    # Pressed while paused and still held at the resume.
    game.key("Escape")
    game.wait_picture("the pause", board_paused)
    desktop.xdotool("keydown", "a")
    time.sleep(0.2)
    game.key("Escape")
    game.wait_picture("the board back", board_back)
    time.sleep(0.6)
    check(piece_column(game.picture()) == 4, "a key pressed during the pause acted at the resume")
    desktop.xdotool("keyup", "a")
    game.key("a")
    wait_until("a fresh press to act", lambda: piece_column(game.picture()) == 3)


@scenario()
def clock_stands_while_paused(desktop):
    game = desktop.start_game().wait_window()
    start_game_from_title(game, ten_minutes=True, board=board_back)

    def time_line(s):
        return s.box(*TIME_LINE)

    # The check needs the game to run less than a second between a change of
    # the time shown and the pause, and after the resume: a busy machine may
    # take longer, and then the round counts for nothing and is played again.
    for _ in range(5):
        # A change of the time shown: a second boundary just passed.
        boundary_after = time.monotonic()
        previous = game.picture()
        while True:
            grabbed_from = time.monotonic()
            s = game.picture()
            if time_line(s) != time_line(previous):
                break
            previous, boundary_after = s, grabbed_from
        game.key("Escape")
        ran_before = time.monotonic() - boundary_after
        shown = time_line(s)
        paused = game.wait_picture("the pause", board_paused)
        check(ran_before > RUNNING_BUDGET_S or time_line(paused) == shown,
              "the pause shows another time than the game showed %.2f s before"
              % ran_before)
        time.sleep(PAUSED_S)
        check(time_line(game.picture()) == time_line(paused), "the time changed while paused")
        resumed_at = time.monotonic()
        game.key("Escape")
        back = game.wait_picture("the board back", board_back)
        ran_after = time.monotonic() - resumed_at
        if ran_before + ran_after > RUNNING_BUDGET_S:
            continue
        check(time_line(back) == shown,
              "after %.0f s paused the time shown is no longer the time at the pause: the "
              "clock ran on" % PAUSED_S)
        # And it runs again.
        wait_until("the clock to run after the resume",
                   lambda: time_line(game.picture()) != shown, timeout=10)
        return
    raise vh.Failure("the machine was too busy: the game never ran less than %.1f s around "
                     "a pause" % RUNNING_BUDGET_S)


# --- focus ------------------------------------------------------------------

def focus_desktop(desktop):
    """Another program's window in the bottom-right corner, clear of the game's,
    and a game started to its board with the focus."""
    other = desktop.start_client("xmessage", "-title", "other", "-geometry", "-20-20",
                                 "another program", title="other")
    game = desktop.start_game().wait_window()
    desktop.activate(game.window)
    start_game_from_title(game, board=board_back)
    return other, game


# SDL reports a lost focus only once it has stayed lost for a moment, so each
# loss is seen to take effect before the focus is given back: on the picture
# while it is in sight, by the ticks while the window is minimised.
@scenario(screen=ROOMY, window_manager=True)
def focus_loss_pauses(desktop):
    other, game = focus_desktop(desktop)
    wait_piece(game)
    desktop.activate(other)
    game.wait_picture("the pause when another window is activated", board_paused)
    desktop.activate(game.window)
    # The focus is back, and the game still waits for the player.
    wait_until("the paused game to sleep", lambda: asleep(game), timeout=5)
    check(board_paused(game.picture()), "the game resumed with the focus")
    game.key("Escape")
    game.wait_picture("the board back after Escape", board_back)
    wait_piece(game)
    desktop.minimise(game.window)
    wait_until("the minimised game to stop ticking", lambda: asleep(game), timeout=5)
    desktop.activate(game.window)
    game.wait_picture("the pause after the window came back", board_paused)
    check(asleep(game), "the game ticks again with the focus")
    game.key("Escape")
    game.wait_picture("the board back after Escape", board_back)
    check(game.close_window() == 0, "the close failed")
    check("PauseOnFocusLoss" not in desktop.read_settings(), "PauseOnFocusLoss written")


@scenario(screen=ROOMY, window_manager=True)
def focus_loss_without_pause(desktop):
    desktop.write_settings("[Game]\nPauseOnFocusLoss=0\n")
    other, game = focus_desktop(desktop)
    before = wait_piece(game)
    desktop.activate(other)
    # The game goes on under the player's eyes: the piece falls.
    wait_until("the game to go on behind another window",
               lambda: piece_cells(game.picture()) not in ([], piece_cells(before)))
    check(not board_paused(game.picture()), "paused when another window was activated")
    desktop.activate(game.window)
    desktop.minimise(game.window)
    check(ticking(game), "the minimised game stopped ticking")
    desktop.activate(game.window)
    game.wait_picture("the board after the window came back", board_back)
    check(ticking(game), "the game stopped ticking")
    check(game.close_window() == 0, "the close failed")
    check(section(desktop.read_settings(), "Game").get("PauseOnFocusLoss") == "0",
          "PauseOnFocusLoss=0 was not kept")


# --- key configuration ------------------------------------------------------

@scenario()
def key_config_escape_keeps_the_keys(desktop):
    game = desktop.start_to_title()
    # Left at once, then after two keys were taken (Left and Down).
    for taken in ([], ["h", "k"]):
        game.key("s")
        asking = desktop.wait_screen("key configuration", key_config)
        for key in taken:
            game.key(key)
            # Each step asks for its action by name.
            asking = desktop.wait_screen("the key %s taken" % key,
                                         lambda s: key_config(s) and s.raw != asking.raw)
        game.key("Escape")
        desktop.wait_screen("back on title page 0 after %d key(s)" % len(taken), title_page0)
    # K, taken for Down, would open the key configuration from the title.
    game.key("k")
    time.sleep(0.3)
    check(title_page0(desktop.screenshot()), "a key taken before Escape acts")
    game.key("j")
    desktop.wait_screen("the mode selection by J", cursor_at(140))
    game.key("s")
    desktop.wait_screen("the cursor moved by S", cursor_at(200))
    check(game.close_window() == 0, "the close failed")
    keys = section(desktop.read_settings(), "KeyN")
    expected = {"Left": "65", "Down": "83", "Right": "68", "Down2": "87", "Rotate": "74"}
    check({k: keys.get(k) for k in expected} == expected,
          "the keys saved are not the defaults: %s" % keys)


# --- full screen ------------------------------------------------------------

def fullscreen_title(desktop, game, title):
    """Waits for the title over the whole screen: at the largest whole scale,
    centred, black around, no pointer."""
    scale, x, y = FULLSCREEN_PLACEMENT[(desktop.width, desktop.height)]
    w, h = desktop.facts.picture_size
    expected = vh.enlarged(title, w, h, scale)
    game.wait_fullscreen()
    last = [None]

    def shown():
        last[0] = desktop.screenshot()
        return last[0].box(x, y, w * scale, h * scale) == expected
    try:
        wait_until("the title at scale %d at %d,%d" % (scale, x, y), shown)
    except vh.Failure:
        got = last[0].box(x, y, w * scale, h * scale)
        raise vh.Failure("the picture at %d,%d differs from the title at scale %d in %d pixels"
                         % (x, y, scale, vh.differing_pixels(got, expected)))
    check(last[0].black_outside(x, y, w * scale, h * scale),
          "the screen around the picture is not black")
    check(desktop.cursor_pixels() == 0, "the mouse pointer shows over the full screen")
    return last[0]


def windowed_title(desktop, game, title):
    game.wait_windowed()
    game.wait_picture("the title in the window", lambda s: s.raw == title)
    check(desktop.cursor_pixels() > 0, "no mouse pointer over the window")


# Each pair of presses goes to the full screen and back.
FULLSCREEN_KEYS = ["F11", "alt+Return", "alt+KP_Enter"]


@scenario(screen=FULL_HD, window_manager=True)
def fullscreen_keys(desktop):
    game = desktop.start_game().wait_window()
    w, h = desktop.facts.picture_size
    title = desktop.settled("the title", *game.origin, w, h)
    check(desktop.cursor_pixels() > 0, "no mouse pointer over the window")
    for key in FULLSCREEN_KEYS:
        game.key(key)
        fullscreen_title(desktop, game, title)
        desktop.keep_picture("fullscreen-1920x1080")
        game.key(key)
        windowed_title(desktop, game, title)
    # The game's keys reach the full screen, and it leaves on what it shows then.
    game.key("F11")
    fullscreen_title(desktop, game, title)
    game.key("j")
    scale, x, y = FULLSCREEN_PLACEMENT[FULL_HD]
    wait_until("the mode selection over the full screen",
               lambda: desktop.grab(x, y, w * scale, h * scale) != vh.enlarged(title, w, h, scale))
    game.key("F11")
    game.wait_windowed()
    game.wait_picture("the mode selection in the window", cursor_at(140))
    check(game.close_window() == 0, "the close failed")
    check(section(desktop.read_settings(), "Display").get("Fullscreen") == "0",
          "the last choice, a window, was not saved:\n" + desktop.read_settings())


# Starts one after the other: the command line, what the settings file's
# [Display] Fullscreen says before the start (None: as the last start left
# it), whether F11 is pressed, whether the game starts over the full screen,
# and Fullscreen in the file after the close.
FULLSCREEN_STARTS = [
    ([], None, True, False, "1"),                # F11 is remembered
    ([], None, False, True, "1"),                # and applies at the next start
    (["--windowed"], None, False, False, "1"),   # for this run only
    (["--fullscreen"], "0", False, True, "0"),   # likewise
    ([], None, True, False, "1"),                # windowed as saved; F11 saves anew
]


@scenario(screen=FULL_HD, window_manager=True)
def fullscreen_remembered(desktop):
    w, h = desktop.facts.picture_size
    title = None
    for args, saved, toggle, full, after in FULLSCREEN_STARTS:
        what = "started with %s, Fullscreen=%s" % (args, saved)
        if saved is not None:
            desktop.write_settings(re.sub(r"(?m)^Fullscreen=.*$", "Fullscreen=" + saved,
                                          desktop.read_settings()))
        game = desktop.start_game(args=args).wait_window(fullscreen=full)
        if title is None:
            title = desktop.settled("the title", *game.origin, w, h)
        if full:
            fullscreen_title(desktop, game, title)
        else:
            windowed_title(desktop, game, title)
        if toggle:
            game.key("F11")
            if full:
                windowed_title(desktop, game, title)
            else:
                fullscreen_title(desktop, game, title)
        check(game.close_window() == 0, "the close failed (%s)" % what)
        display = section(desktop.read_settings(), "Display")
        check(display.get("Fullscreen") == after, "[Display] holds %s, not Fullscreen=%s (%s)"
              % (display, after, what))


# --- scale ------------------------------------------------------------------

# A fixed scale asked for, and the settings file: 1280 x 1024 holds scale 2 at most.
TOO_LARGE = [(["--scale", "4"], None, 4), ([], "[Display]\nScale=3\n", 3)]


@scenario(screen=ROOMY)
def scale_too_large_is_cut(desktop):
    w, h = desktop.facts.picture_size
    game = desktop.start_game(args=["--scale", "1"]).wait_window(scale=1)
    title = vh.enlarged(desktop.settled("the title", *game.origin, w, h), w, h, 2)
    check(game.close_window() == 0, "the close failed")
    for args, settings, asked in TOO_LARGE:
        if settings:
            desktop.write_settings(settings)
        # Without a window manager: 1280 x 960, centred.
        game = desktop.start_game(args=args).wait_window(scale=2)
        said = game.stderr_text()
        check("scale %d does not fit" % asked in said and "1280 x 1024" in said
              and "takes scale 2" in said, "stderr does not say why the scale is 2:\n" + said)
        wait_until("the title at scale 2",
                   lambda: desktop.grab(*game.origin, 2 * w, 2 * h) == title)
        check(game.close_window() == 0, "the close failed")
    check(desktop.read_settings().startswith("[Display]\nScale=3\n"), "the Scale entry was changed")


# Under each window manager, and with none, a window that went to the full
# screen and back stands where it stood, at its size, however often.
ROUND_TRIPS = 4


@scenario()
def fullscreen_round_trips_keep_the_place(desktop):
    w, h = desktop.facts.picture_size
    for manager in (False, "openbox", "xfwm4"):
        x = vh.Desktop(desktop.tools, FULL_HD, window_manager=manager, options=desktop.options,
                       game_prefix=desktop.game_prefix)
        try:
            game = x.start_game().wait_window()
            x.wait_screen("title page 0", title_page0)
            place = x.window_geometry(game.window)
            for trip in range(ROUND_TRIPS):
                game.key("F11")
                if manager:
                    game.wait_fullscreen()
                else:
                    # The window keeps its size and shows the top-left part of
                    # a screen-sized picture, where the title is not.
                    x.wait_screen("the full screen's picture",
                                  lambda s: not title_page0(s), box=place[0] + (w, h))
                game.key("F11")
                if manager:
                    game.wait_windowed()
                x.wait_screen("title page 0 after round trip %d" % (trip + 1), title_page0,
                              box=place[0] + (w, h))
                last = [None]

                def back():
                    last[0] = x.window_geometry(game.window)
                    return last[0] == place
                try:
                    wait_until("the window back in its place", back, timeout=5)
                except vh.Failure:
                    raise vh.Failure("under %s, round trip %d left the window at %s, not %s"
                                     % (manager or "no window manager", trip + 1, last[0],
                                        place))
            check(game.close_window() == 0, "the close failed")
        finally:
            x.close()


# Every depth an X display may have: where the window surface takes the
# display's pixels, and a deep-colour one where only a renderer reaches them,
# the title shows and answers a key; on a palette display nothing of SDL's can
# show the picture, and the game says so instead of showing a blank window.
DISPLAY_DEPTHS = ((8, False), (15, True), (16, True), (24, True), (30, True))


@scenario()
def every_display_depth(desktop):
    for depth, shows in DISPLAY_DEPTHS:
        x = vh.Desktop(desktop.tools, depth=depth, options=desktop.options,
                       game_prefix=desktop.game_prefix)
        try:
            game = x.start_game()
            if shows:
                game.wait_window()
                game.wait_picture("title page 0 at depth %d" % depth, title_page0)
                game.key("j")
                game.wait_picture("mode selection at depth %d" % depth, cursor_at(140))
                status = game.close_window()
                check(status == 0, "the close failed at depth %d (status %s): %s"
                      % (depth, status, game.stderr_text()))
                continue
            wait_until("the message at depth %d" % depth,
                       lambda: "cannot be shown on this display" in game.stderr_text())
            status = x.answer_message_box(game)
            check(status == 1, "exit status %s, not 1, at depth %d" % (status, depth))
        finally:
            x.close()


if __name__ == "__main__":
    sys.exit(scenario.main())
