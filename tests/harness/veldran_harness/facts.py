"""What the game says about itself, and where the programs under test are."""

import json
import os
import subprocess

from .checks import Failure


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
            # The start-up messages by language code: {"en": {"already_running": ...}}.
            self.messages_in = data["languages"]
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
