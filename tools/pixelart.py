#!/usr/bin/env python3
"""Turn the text pictures in res/*.pix into 4-bit Windows bitmaps and icons.

    pixelart.py bmp      IN.pix OUT.bmp   plain 16-colour bitmap
    pixelart.py bmp-gray IN.pix OUT.bmp   embossed grey copy for disabled buttons
    pixelart.py ico      IN.pix OUT.ico   32x32 16-colour icon, olive = transparent

A .pix file reads top to bottom:

    # comment lines (only before "pixels")
    size 16x16
    palette
      .  olive
      k  black
    pixels
    ................
    ...

Every grid row is one row of the picture, one character per pixel; the
characters are the ones named under "palette". Olive is the transparent
colour of every picture. Only the standard library is used, so the build
needs nothing beyond python3.
"""

import struct
import sys

# The 16-colour VGA palette in the order Windows uses for 4-bit images;
# the index in this list is the nibble stored in the bitmap.
PALETTE = [
    ("black", (0, 0, 0)),
    ("maroon", (128, 0, 0)),
    ("green", (0, 128, 0)),
    ("olive", (128, 128, 0)),
    ("navy", (0, 0, 128)),
    ("purple", (128, 0, 128)),
    ("teal", (0, 128, 128)),
    ("silver", (192, 192, 192)),
    ("gray", (128, 128, 128)),
    ("red", (255, 0, 0)),
    ("lime", (0, 255, 0)),
    ("yellow", (255, 255, 0)),
    ("blue", (0, 0, 255)),
    ("fuchsia", (255, 0, 255)),
    ("aqua", (0, 255, 255)),
    ("white", (255, 255, 255)),
]
INDEX = {name: i for i, (name, _) in enumerate(PALETTE)}
BLACK, OLIVE, SILVER, GRAY, WHITE = (INDEX[n] for n in ("black", "olive", "silver", "gray", "white"))

ICON_SIZE = 32


class PixError(Exception):
    pass


def parse(text, source="<pix>"):
    """Return (width, height, rows) where rows are lists of palette indices."""
    size = None
    keys = {}
    rows = []
    section = "header"
    grid_start = 0
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip()
        where = "%s:%d" % (source, number)
        if section == "pixels":
            if line:
                rows.append((where, line))
            elif rows:
                # A blank line ends the grid; only blank lines may follow.
                section = "end"
            continue
        if section == "end":
            if line:
                raise PixError("%s: text after the end of the pixel grid" % where)
            continue
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        words = stripped.split()
        if words[0] == "size" and section == "header":
            if size is not None:
                raise PixError("%s: size given twice" % where)
            try:
                w, h = (int(v) for v in "".join(words[1:]).lower().split("x"))
            except ValueError:
                raise PixError("%s: expected 'size WxH', got %r" % (where, stripped))
            if w <= 0 or h <= 0:
                raise PixError("%s: size must be positive" % where)
            size = (w, h)
        elif words[0] == "palette" and len(words) == 1 and section == "header":
            section = "palette"
        elif words[0] == "pixels" and len(words) == 1 and section in ("header", "palette"):
            section = "pixels"
            grid_start = number + 1
        elif section == "palette":
            if len(words) != 2 or len(words[0]) != 1:
                raise PixError("%s: expected '<character> <colour name>', got %r"
                               % (where, stripped))
            char, name = words[0], words[1].lower()
            if name not in INDEX:
                raise PixError("%s: unknown colour %r (use one of: %s)"
                               % (where, words[1], ", ".join(n for n, _ in PALETTE)))
            if char in keys:
                raise PixError("%s: character %r is in the palette twice" % (where, char))
            keys[char] = INDEX[name]
        else:
            raise PixError("%s: unexpected line %r" % (where, stripped))

    if size is None:
        raise PixError("%s: missing 'size WxH' line" % source)
    if section not in ("pixels", "end"):
        raise PixError("%s: missing 'pixels' line" % source)
    if not keys:
        raise PixError("%s: empty palette" % source)
    width, height = size
    if len(rows) != height:
        raise PixError("%s:%d: the grid has %d rows, size says %d"
                       % (source, grid_start, len(rows), height))
    grid = []
    for where, line in rows:
        if len(line) != width:
            raise PixError("%s: row is %d pixels wide, size says %d"
                           % (where, len(line), width))
        row = []
        for column, char in enumerate(line, 1):
            if char not in keys:
                raise PixError("%s: column %d: character %r is not in the palette"
                               % (where, column, char))
            row.append(keys[char])
        grid.append(row)
    return width, height, grid


def emboss(width, height, grid):
    """Greyed copy for the disabled state: the parts of the picture darker
    than silver (the classic button face) in gray with a white highlight one
    pixel down-right; silver and lighter parts drop out. That is how Windows
    draws disabled toolbar buttons, so ours match."""
    def luma(index):
        r, g, b = PALETTE[index][1]
        return 0.299 * r + 0.587 * g + 0.114 * b

    ink = [[c != OLIVE and luma(c) < luma(SILVER) for c in row] for row in grid]
    out = [[OLIVE] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if ink[y][x] and y + 1 < height and x + 1 < width:
                out[y + 1][x + 1] = WHITE
    for y in range(height):
        for x in range(width):
            if ink[y][x]:
                out[y][x] = GRAY
    return out


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in PALETTE)


def pack_rows(grid):
    """4-bit rows, bottom row first, left pixel in the high nibble, each row
    padded to a multiple of 4 bytes."""
    out = bytearray()
    for row in reversed(grid):
        line = bytearray()
        for x in range(0, len(row), 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < len(row) else 0
            line.append(hi << 4 | lo)
        line.extend(b"\0" * (-len(line) % 4))
        out += line
    return bytes(out)


def pack_mask(grid):
    """1-bit AND mask, bottom-up, padded to 4 bytes: 1 where transparent."""
    out = bytearray()
    for row in reversed(grid):
        line = bytearray((len(row) + 7) // 8)
        for x, c in enumerate(row):
            if c == OLIVE:
                line[x // 8] |= 0x80 >> (x % 8)
        line.extend(b"\0" * (-len(line) % 4))
        out += line
    return bytes(out)


def info_header(width, height, image_size, colours_used):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0,
                       image_size, 0, 0, colours_used, 0)


def make_bmp(width, height, grid):
    pixels = pack_rows(grid)
    offset = 14 + 40 + 16 * 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info_header(width, height, len(pixels), 16) + palette_bytes() + pixels


def make_ico(width, height, grid):
    if (width, height) != (ICON_SIZE, ICON_SIZE):
        raise PixError("an icon must be %dx%d, this picture is %dx%d"
                       % (ICON_SIZE, ICON_SIZE, width, height))
    # Transparent pixels are black in the colour image so that the AND/XOR
    # pair leaves the screen untouched there.
    colour = [[BLACK if c == OLIVE else c for c in row] for row in grid]
    xor = pack_rows(colour)
    mask = pack_mask(grid)
    # The image header counts colour and mask rows, hence twice the height.
    image = info_header(width, height * 2, len(xor) + len(mask), 0) + palette_bytes() + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main(argv):
    commands = {"bmp": make_bmp, "bmp-gray": None, "ico": make_ico}
    if len(argv) != 4 or argv[1] not in commands:
        sys.stderr.write("usage: pixelart.py bmp|bmp-gray|ico IN.pix OUT\n")
        return 2
    command, source, target = argv[1:]
    try:
        try:
            with open(source, encoding="utf-8") as f:
                text = f.read()
        except (OSError, UnicodeDecodeError) as e:
            raise PixError("%s: cannot read: %s" % (source, e))
        width, height, grid = parse(text, source)
        if command == "bmp-gray":
            data = make_bmp(width, height, emboss(width, height, grid))
        else:
            data = commands[command](width, height, grid)
    except PixError as e:
        sys.stderr.write("pixelart: %s\n" % e)
        return 1
    try:
        with open(target, "wb") as f:
            f.write(data)
    except OSError as e:
        sys.stderr.write("pixelart: %s: cannot write: %s\n" % (target, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
