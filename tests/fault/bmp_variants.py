"""The tile sheet in every BMP encoding we know of, and broken ones.

Everything starts from the game's own sheet (24-bit, bottom-up), so each file
shows the same tiles however it is stored; encodings with fewer colours than
the sheet has map each pixel to the nearest colour they can hold.
"""

import struct

from veldran_harness import read_bmp

BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS, BI_JPEG, BI_PNG = 0, 1, 2, 3, 4, 5


def read_sheet(path):
    """Pixels of a 24-bit BMP, rows top to bottom, as (r, g, b) tuples."""
    width, _, rows = read_bmp(path)
    return [[tuple(row[3 * x:3 * x + 3]) for x in range(width)] for row in rows]


def file_header(info, palette, pixels, magic=b"BM"):
    offset = 14 + len(info) + len(palette)
    head = magic + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


def info_header(width, height, bpp, compression=BI_RGB, size=40, image_size=0, colours=0,
                masks=None):
    """BITMAPINFOHEADER or a longer kind: V4 and V5 carry the masks inside."""
    head = struct.pack("<IiiHHIIiiII", size, width, height, 1, bpp, compression, image_size,
                       2835, 2835, colours, 0)
    if size > 40 and masks:
        head += struct.pack("<4I", *masks)
    if size >= 108 and masks:
        head += b"BGRs"  # sRGB colour space
    return head + bytes(size - len(head))


def padded(row):
    return row + bytes(-len(row) % 4)


def stored_rows(rows, top_down):
    return rows if top_down else rows[::-1]


def direct(rows, bpp, pack, top_down=False):
    out = b""
    for row in stored_rows(rows, top_down):
        out += padded(b"".join(pack(p) for p in row))
    return out


def rgb555(p):
    return struct.pack("<H", (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3)


def rgb565(p):
    return struct.pack("<H", (p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3)


def bgr(p):
    return bytes((p[2], p[1], p[0]))


def bgr0(p):
    return bytes((p[2], p[1], p[0], 0))


def bgra(p):
    return bytes((p[2], p[1], p[0], 255))


def palette_of(rows, limit):
    """The `limit` most used colours, and every pixel as an index into them."""
    counts = {}
    for row in rows:
        for p in row:
            counts[p] = counts.get(p, 0) + 1
    colours = sorted(counts, key=lambda c: -counts[c])[:limit]

    def nearest(p):
        return min(range(len(colours)), key=lambda i: sum((a - b) ** 2
                                                          for a, b in zip(p, colours[i])))
    cache = {}
    indices = [[cache.setdefault(p, nearest(p)) for p in row] for row in rows]
    return colours, indices


def pack_indices(row, bpp):
    out, bits, acc = bytearray(), 0, 0
    for i in row:
        acc, bits = acc << bpp | i, bits + bpp
        if bits == 8:
            out.append(acc)
            bits, acc = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def indexed(rows, bpp, core=False, colours_used=None):
    colours, indices = palette_of(rows, min(256, 1 << bpp) if colours_used is None
                                  else colours_used)
    entry = (lambda c: bytes((c[2], c[1], c[0]))) if core else \
        (lambda c: bytes((c[2], c[1], c[0], 0)))
    count = (1 << bpp) if colours_used is None else colours_used
    palette = b"".join(entry(c) for c in colours) + bytes((3 if core else 4) *
                                                          (count - len(colours)))
    pixels = b"".join(padded(pack_indices(r, bpp)) for r in indices[::-1])
    return palette, pixels, count


def runs(row):
    out, start = [], 0
    while start < len(row):
        end = start
        while end < len(row) and row[end] == row[start] and end - start < 255:
            end += 1
        out.append((end - start, row[start]))
        start = end
    return out


def rle8(rows):
    colours, indices = palette_of(rows, 256)
    palette = b"".join(bytes((c[2], c[1], c[0], 0)) for c in colours)
    data = b"".join(b"".join(bytes((n, i)) for n, i in runs(r)) + b"\0\0" for r in indices[::-1])
    return palette, data + b"\0\1", len(colours)


def rle4(rows):
    colours, indices = palette_of(rows, 16)
    palette = b"".join(bytes((c[2], c[1], c[0], 0)) for c in colours)
    data = b"".join(b"".join(bytes((n, i << 4 | i)) for n, i in runs(r)) + b"\0\0"
                    for r in indices[::-1])
    return palette, data + b"\0\1", len(colours)


def variants(sheet_path):
    """(name, bytes) of the sheet in each encoding SDL reads."""
    rows = read_sheet(sheet_path)
    w, h = len(rows[0]), len(rows)
    out = []

    def add(name, info, palette, pixels):
        out.append((name, file_header(info, palette, pixels)))

    add("24-bit bottom-up", info_header(w, h, 24), b"", direct(rows, 24, bgr))
    add("24-bit top-down", info_header(w, -h, 24), b"", direct(rows, 24, bgr, top_down=True))
    add("32-bit", info_header(w, h, 32), b"", direct(rows, 32, bgr0))
    masks32 = (0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    add("32-bit with masks after the header", info_header(w, h, 32, BI_BITFIELDS),
        struct.pack("<4I", *masks32), direct(rows, 32, bgra))
    add("32-bit, V4 header", info_header(w, h, 32, BI_BITFIELDS, size=108, masks=masks32), b"",
        direct(rows, 32, bgra))
    add("32-bit, V5 header, top-down",
        info_header(w, -h, 32, BI_BITFIELDS, size=124, masks=masks32), b"",
        direct(rows, 32, bgra, top_down=True))
    add("16-bit 5-5-5", info_header(w, h, 16), b"", direct(rows, 16, rgb555))
    add("16-bit 5-6-5 with masks", info_header(w, h, 16, BI_BITFIELDS),
        struct.pack("<3I", 0xF800, 0x07E0, 0x001F), direct(rows, 16, rgb565))
    for bpp in (8, 4, 1):
        palette, pixels, count = indexed(rows, bpp)
        add("%d-bit palette" % bpp, info_header(w, h, bpp, colours=count), palette, pixels)
    palette, pixels, count = indexed(rows, 8, colours_used=20)
    add("8-bit, 20-colour palette", info_header(w, h, 8, colours=count), palette, pixels)
    palette, pixels, count = rle8(rows)
    add("8-bit run-length (RLE8)", info_header(w, h, 8, BI_RLE8, image_size=len(pixels),
                                               colours=count), palette, pixels)
    palette, pixels, count = rle4(rows)
    add("4-bit run-length (RLE4)", info_header(w, h, 4, BI_RLE4, image_size=len(pixels),
                                               colours=count), palette, pixels)
    core = struct.pack("<IHHHH", 12, w, h, 1, 24)
    add("24-bit, 12-byte header", core, b"", direct(rows, 24, bgr))
    palette, pixels, _ = indexed(rows, 8, core=True)
    add("8-bit, 12-byte header", struct.pack("<IHHHH", 12, w, h, 1, 8), palette, pixels)
    add("24-bit, 64-byte header", info_header(w, h, 24, size=64), b"", direct(rows, 24, bgr))
    return out


def refused(sheet_path):
    """(name, bytes, what the refusal must say) of files the game must not use."""
    rows = read_sheet(sheet_path)
    w, h = len(rows[0]), len(rows)
    good = file_header(info_header(w, h, 24), b"", direct(rows, 24, bgr))
    out = [
        ("empty", b"", r"empty"),
        ("header cut short", good[:30], r"not a readable BMP"),
        ("no pixels", good[:54], r"not a readable BMP"),
        ("pixels cut in half", good[:54 + (len(good) - 54) // 2], r"not a readable BMP"),
        ("JPEG inside", file_header(info_header(w, h, 0, BI_JPEG, image_size=4), b"",
                                    b"\xff\xd8\xff\xd9"), r"not a readable BMP"),
        ("PNG inside", file_header(info_header(w, h, 0, BI_PNG, image_size=8), b"",
                                   b"\x89PNG\r\n\x1a\n"), r"not a readable BMP"),
        ("64-bit pixels", file_header(info_header(w, h, 64), b"", bytes(w * h * 8)),
         r"not a readable BMP"),
        ("OS/2 bitmap array", file_header(info_header(w, h, 24), b"", direct(rows, 24, bgr),
                                          magic=b"BA"), r"not a readable BMP"),
        ("text", b"[Game]\nHighScore=100\n", r"not a readable BMP"),
        ("too few tiles", file_header(info_header(64, 16, 24), b"",
                                      direct([r[:64] for r in rows], 24, bgr)),
         r"64 x 16 pixels; it needs at least 8 tiles"),
    ]
    # The sizes of the reports: a few bytes of run-length data declaring a
    # picture large enough to take gigabytes.
    for width, height, size in ((10000, 10000, 1080), (128, 2000000, 1080),
                                (128, 7208976, 6 * 1024)):
        palette = bytes(256 * 4)
        data = (b"\x00\x00" * ((size - 14 - 40 - len(palette)) // 2 - 1) + b"\x00\x01")
        out.append(("%d x %d in %d bytes" % (width, height, size),
                    file_header(info_header(width, height, 8, BI_RLE8, image_size=len(data),
                                            colours=256), palette, data),
                    r"declares %d x %d pixels; the game reads pictures of at most 2048 x 2048"
                    % (width, height)))
    return out
