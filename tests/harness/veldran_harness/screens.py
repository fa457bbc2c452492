"""Pictures of the screen, and how the game's screens look in them; the BMP
and PNG files of the game's own tools read back."""

import struct
import zlib


class Screen:
    """One picture of the whole virtual screen, or of a box of it, RGB, rows
    top first."""

    def __init__(self, raw, width, facts=None):
        self.raw = raw
        self.width = width
        self.height = len(raw) // (3 * width) if width else 0
        self.facts = facts

    def box(self, x, y, w, h):
        """The RGB bytes of the box from (x, y), w x h, row by row."""
        return b"".join(self.raw[((y + row) * self.width + x) * 3:
                                 ((y + row) * self.width + x + w) * 3] for row in range(h))

    def part(self, x, y, w, h):
        """The box as a Screen of its own, for checks that count from its corner."""
        return Screen(self.box(x, y, w, h), w, self.facts)

    def colours(self, x1, y1, x2, y2):
        """The distinct colours in the box from (x1, y1) up to (x2, y2), excluded."""
        return {self.pixel(x, y) for y in range(y1, y2) for x in range(x1, x2)}

    def black_outside(self, x, y, w, h):
        """True when every pixel outside the box from (x, y), w x h, is black."""
        row_bytes = self.width * 3
        black = bytes(row_bytes)
        for row in range(self.height):
            line = self.raw[row * row_bytes:(row + 1) * row_bytes]
            if y <= row < y + h:
                if line[:x * 3] != black[:x * 3] or line[(x + w) * 3:] != black[(x + w) * 3:]:
                    return False
            elif line != black:
                return False
        return True

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def count(self, x1, y1, x2, y2, colour):
        """Pixels of `colour` in the box from (x1, y1) up to (x2, y2), excluded."""
        return sum(1 for y in range(y1, y2) for x in range(x1, x2) if self.pixel(x, y) == colour)

    def has_text(self, x, y, w, h):
        """Glyphs are anti-aliased: any light grey pixel is text on the black ground."""
        return any(min(self.pixel(px, py)) >= 128 for py in range(y, y + h)
                   for px in range(x, x + w))

    def rows_match(self, rows, x=0, y=0):
        """True when the screen from (x, y) shows `rows` (RGB bytes each)."""
        for i, row in enumerate(rows):
            start = ((y + i) * self.width + x) * 3
            if self.raw[start:start + len(row)] != row:
                return False
        return True

    def cell(self, col, row):
        """The inner part of a board cell, at a window in the top-left corner;
        the limit line runs along the edges of the rows it separates."""
        left, top = self.facts.board_origin
        tile = self.facts.tile
        x, y = left + tile * col, top + tile * row
        return tuple(self.pixel(x + dx, y + dy) for dy in range(3, tile - 3)
                     for dx in range(3, tile - 3))

    def board_shown(self):
        """The play screen: the limit line stands whole where the game draws it."""
        x1, y1, x2, y2 = self.facts.limit_line
        return self.count(x1, y1, x2, y2, self.facts.limit_colour) == (x2 - x1) * (y2 - y1)


def enlarged(raw, w, h, scale):
    """A w x h picture (RGB bytes) with each pixel a scale x scale block, as the
    game shows its picture at that scale."""
    rows = []
    for y in range(h):
        row = raw[y * w * 3:(y + 1) * w * 3]
        wide = b"".join(row[i:i + 3] * scale for i in range(0, len(row), 3))
        rows.append(wide * scale)
    return b"".join(rows)


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


# Where the screens' texts stand in a window at the top-left corner: enough to
# tell the screens apart.
def title_page0(s):
    # The scoring heading stands only on the instructions page.
    return s.has_text(10, 10, 224, 64) and s.has_text(70, 250, 100, 21)


def cursor_at(y):
    """The mode selection page with its cursor at row `y` (140 endless, 200 ten minutes)."""
    other = 200 if y == 140 else 140
    return lambda s: (s.has_text(10, 10, 224, 64) and not s.has_text(70, 250, 100, 21)
                      and s.has_text(115, y, 13, 13) and not s.has_text(115, other, 13, 13))


def key_config(s):
    return s.has_text(10, 10, 91, 13)


def empty_cell(s):
    """The look of an empty cell: the bottom row's first, which no piece
    reaches before it has fallen all the way."""
    return s.cell(0, s.facts.board_size[1] - 1)


def piece_cells(s, empty=None):
    """The board's cells that do not look like `empty` (by default, this
    screen's empty cell): the falling piece's, on an empty board."""
    columns, rows = s.facts.board_size
    empty = empty_cell(s) if empty is None else empty
    return [(c, r) for c in range(columns) for r in range(rows) if s.cell(c, r) != empty]


def start_game_from_title(game, ten_minutes=False, board=None):
    """From the title to a running game by its keys; the window's picture
    once `board` (by default, the whole limit line) says the board is shown."""
    game.wait_picture("title page 0", title_page0)
    game.key("j")
    game.wait_picture("mode selection", cursor_at(140))
    if ten_minutes:
        game.key("s")
        game.wait_picture("ten-minute cursor", cursor_at(200))
    game.key("j")
    return game.wait_picture("the board", board or Screen.board_shown)


def falling_piece(s):
    """A falling piece on a board that is shown: the cells alone may also
    differ from an empty one on the frame that still holds the mode page
    under the game's heading, before the board is drawn and the piece enters."""
    return s.board_shown() and piece_cells(s)


def wait_piece(game):
    """The window's picture once a falling piece shows on the board."""
    return game.wait_picture("a falling piece", falling_piece)


def read_bmp(path):
    """A 24-bit BMP, bottom-up or top-down, as our BMP writer and our tile
    sheet have it: width, height and the RGB bytes of each row, top first."""
    with open(path, "rb") as f:
        data = f.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    bits = int.from_bytes(data[28:30], "little")
    if bits != 24:
        raise ValueError("%s: %d bits a pixel, not 24" % (path, bits))
    row_bytes = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        row = data[offset + y * row_bytes:offset + y * row_bytes + width * 3]
        rows.append(bytes(b for i in range(0, len(row), 3)
                          for b in (row[i + 2], row[i + 1], row[i])))
    return width, abs(height), rows if height < 0 else rows[::-1]


def _unfilter(width, height, raw, channels):
    """A PNG's scanlines with their filters undone (none, sub, up, average,
    Paeth), as the RGB(A) bytes of each row."""
    stride, rows, previous, at = channels * width, [], bytearray(channels * width), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif kind != 0:
                raise ValueError("unknown filter %d" % kind)
        rows.append(bytes(line))
        previous = line
    return rows


def read_png(path):
    """An 8-bit RGB or RGBA PNG, not interlaced: width, height, channels and
    the bytes of each row, top first. Raises ValueError on any damage (a
    checksum, the order of the chunks, the length of the pixel data)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, kinds, pixels, header = 8, [], b"", None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != int.from_bytes(data[at + 8 + length:at + 12 + length], "big"):
            raise ValueError("bad checksum in %r" % kind)
        kinds.append(kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            pixels += body
        at += 12 + length
    if not kinds or kinds[0] != b"IHDR" or kinds[-1] != b"IEND":
        raise ValueError("chunks out of order")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError("not 8-bit RGB or RGBA without interlacing")
    try:
        raw = zlib.decompress(pixels)
    except zlib.error as e:
        raise ValueError("the pixel data does not inflate: %s" % e)
    if len(raw) != height * (1 + channels * width):
        raise ValueError("pixel data of the wrong length")
    return width, height, channels, _unfilter(width, height, raw, channels)
