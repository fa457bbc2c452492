#!/usr/bin/env python3
"""The game's own menus in a real window: help and the settings opened from
the title, each setting changed and saved (the entries changed written, every
other line as it was) and in effect at the next start, the pause menu's four
rows, and the title with keys of the player's own.
With tests/harness on PYTHONPATH, as CMake's tests run it:
  menus_e2e.py --list
  menus_e2e.py --game BIN --tiles BMP --x-close BIN --facts BIN NAME
"""

import sys

import veldran_harness as vh
from veldran_harness import check, cursor_at, start_game_from_title, title_page0, wait_until

FULL_HD = (1920, 1080)
# The settings screen's rows: 32 pixels apart from y = 80, the chosen one
# marked at x = 60; the values from x = 420.
ROW_Y = 80
ROW_STEP = 32

scenario = vh.Scenarios(__doc__, own_network=True)


def not_title(s):
    # The title's big name covers this box; our screens' headings do not.
    return not s.has_text(100, 30, 120, 30)


def help_screen(s):
    return not_title(s) and s.has_text(30, 45, 40, 14) and s.has_text(330, 45, 50, 14)


def settings_at(row):
    """The settings screen with row `row` chosen."""
    def shown(s):
        marks = [r for r in range(7) if s.has_text(60, ROW_Y + ROW_STEP * r + 2, 14, 12)]
        return not_title(s) and s.has_text(80, ROW_Y, 40, 16) and marks == [row]
    return shown


def settings_row(s, row):
    return s.box(0, ROW_Y + ROW_STEP * row - 4, 640, ROW_STEP)


def board_paused(s):
    left, top = s.facts.board_origin
    right, bottom = s.facts.panel_left, top + s.facts.tile * s.facts.board_size[1]
    return (all(r == g == b for r, g, b in s.colours(left, top, right, bottom))
            and s.has_text(left, top, right - left, bottom - top))


def board_back(s):
    x1, y1, x2, y2 = s.facts.limit_line
    return s.count(x1, y1, x2, y2, s.facts.limit_colour) * 2 > (x2 - x1) * (y2 - y1)


def fresh_board(s):
    """Nothing landed: the bottom row empty, as a piece leaves it only once
    it has fallen all the way."""
    columns, rows = s.facts.board_size
    bottom = [s.cell(c, rows - 1) for c in range(columns)]
    return all(cell == bottom[0] for cell in bottom)


def pause_cursor_at(row):
    """The pause menu with row `row` marked (the rows 22 pixels apart from 165)."""
    def shown(s):
        marks = [r for r in range(4) if s.has_text(106, 165 + 22 * r + 2, 12, 10)]
        return board_paused(s) and marks == [row]
    return shown


def lines(text):
    return text.splitlines(keepends=True)


KEPT = ("; my settings\n[Display]\nLanguage=ja\nScale=auto\nOdd=kept\n"
        "[Sound]\nVolume=70\n; loud enough\n[Game]\nPauseOnFocusLoss=1\nHighScore=100\n"
        "HighScore2=50\n[KeyN]\nLeft=65\nDown=83\nRight=68\nRotate=74\nDown2=87\n[Other]\nx=1\n")
CHANGED = {"Language=ja\n": "Language=en\n", "Scale=auto\n": "Scale=2\n",
           "Volume=70\n": "Volume=60\nMute=1\n", "PauseOnFocusLoss=1\n": "PauseOnFocusLoss=0\n"}


@scenario(screen=FULL_HD, window_manager=True)
def settings_saved_and_taken(desktop):
    desktop.write_settings(KEPT)
    game = desktop.start_game().wait_window()
    game.wait_picture("title page 0", title_page0)
    game.key("F1")
    game.wait_picture("help by F1", help_screen)
    game.key("Escape")
    game.wait_picture("title page 0 after help", title_page0)
    game.key("F3")
    game.wait_picture("the settings by F3", settings_at(0))
    japanese = game.picture()
    game.key("Right")  # Language: English
    english = game.wait_picture("the settings in English",
                                lambda s: settings_at(0)(s) and s.raw != japanese.raw)
    check(settings_row(english, 1) != settings_row(japanese, 1), "the rows stayed Japanese")
    game.key("Down", "Right")  # Sound off
    game.wait_picture("the sound off", lambda s: settings_row(s, 1) != settings_row(english, 1))
    game.key("Down", "Left")  # Volume 60
    game.wait_picture("volume 60", lambda s: settings_row(s, 2) != settings_row(english, 2))
    game.key("Down", "Down", "Return")  # Full screen, and back
    game.wait_fullscreen()
    game.key("Return")
    game.wait_windowed()
    game.key("Down", "Right")  # Pause on focus loss off
    game.wait_picture("pause on focus loss off",
                      lambda s: settings_row(s, 5) != settings_row(english, 5))
    game.key("Up", "Up")
    before = game.wait_picture("the window size chosen", settings_at(3))
    game.key("Right", "Right")  # 1x, 2x: at once
    game.wait_windowed(scale=2)
    game.key("Escape")
    check(game.close_window() == 0, "the close failed")
    written = desktop.read_settings()
    want = KEPT
    for old, new in CHANGED.items():
        want = want.replace(old, new)
    want = want.replace("Odd=kept\n", "Odd=kept\nFullscreen=0\n")
    check(written == want, "the settings file is not as changed:\n%s\nwanted:\n%s"
          % (written, want))

    # Everything chosen is in effect at the next start.
    game = desktop.start_game().wait_window(scale=2)
    game.key("F3")
    game.key("Down", "Down", "Down", "Left")  # 2x to 1x, for pictures at scale 1
    game.wait_windowed(scale=1)
    after = game.wait_picture("the settings again", settings_at(3))
    for row in (0, 1, 2, 4, 5, 6):
        check(settings_row(after, row) == settings_row(before, row),
              "row %d of the settings is not as it was left" % row)
    game.key("Escape")
    check(game.close_window() == 0, "the close failed")
    check("Scale=1\n" in desktop.read_settings(), "the size chosen anew was not saved")


@scenario()
def pause_menu(desktop):
    game = desktop.start_to_title()
    start_game_from_title(game, board=board_back)
    vh.wait_piece(game)
    game.key("w")  # a piece landed: the game is no longer fresh
    game.wait_picture("a piece landed", lambda s: not fresh_board(s))
    game.key("Escape")
    game.wait_picture("the pause menu", pause_cursor_at(0))
    game.key("Return")  # Resume
    game.wait_picture("the game back by Resume", board_back)
    game.key("Escape", "Down", "Return")  # Restart
    game.wait_picture("a game afresh by Restart", lambda s: board_back(s) and fresh_board(s))
    game.key("Escape", "Down", "Down", "Return")  # Settings
    game.wait_picture("the settings from the pause", settings_at(0))
    game.key("Escape")
    game.wait_picture("back to the pause menu", pause_cursor_at(2))
    wait_until("the paused game to sleep", lambda: game.wake_ups(0.3) <= 1, timeout=5)
    game.key("Up", "Up", "Return")  # Resume
    game.wait_picture("the game back", board_back)
    game.key("Escape", "Up", "Return")  # Quit to title
    game.wait_picture("the title by Quit to title", title_page0)
    check(game.close_window() == 0, "the close failed")


@scenario()
def title_with_keys_of_ones_own(desktop):
    game = desktop.start_to_title()
    default = game.picture()
    check(game.close_window() == 0, "the close failed")
    desktop.write_settings("[KeyN]\nLeft=37\nDown=40\nRight=39\nRotate=32\nDown2=38\n")
    game = desktop.start_to_title()
    own = game.picture()
    # The start line and the key lines name the keys in use; the rules
    # beside them stay as they are.
    check(own.box(50, 100, 400, 24) != default.box(50, 100, 400, 24), "the start line names J")
    check(own.box(80, 168, 135, 80) != default.box(80, 168, 135, 80), "the key lines name A..J")
    check(own.box(220, 168, 400, 50) == default.box(220, 168, 400, 50), "the rules changed")
    game.key("j")
    check(title_page0(game.picture()), "J still acts")
    game.key("space")
    game.wait_picture("the mode page by Space", cursor_at(140))
    game.key("Down")
    game.wait_picture("the cursor moved by the Down arrow", cursor_at(200))
    game.key("Escape")
    game.wait_picture("page 0 again by Escape", title_page0)
    game.key("F1")
    game.wait_picture("help", help_screen)
    game.key("Escape")
    game.wait_picture("page 0 after help", title_page0)
    check(game.close_window() == 0, "the close failed")


if __name__ == "__main__":
    sys.exit(scenario.main())
