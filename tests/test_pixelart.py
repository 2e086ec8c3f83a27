#!/usr/bin/env python3
"""Checks for tools/pixelart.py: file layouts Windows relies on, the greyed
copy, rejection of broken pictures, and that the pictures in res/ convert.

    python3 tests/test_pixelart.py
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOL = os.path.join(ROOT, "tools", "pixelart.py")
sys.path.insert(0, os.path.dirname(TOOL))
import pixelart  # noqa: E402

OLIVE, BLACK, GRAY, WHITE, RED, YELLOW = 3, 0, 8, 15, 9, 11

# 3 pixels wide: an odd width, so a row is 2 bytes plus 2 of padding.
TINY = """# test picture
size 3x2
palette
  .  olive
  r  red
  w  white
pixels
r.w
w.r
"""


def run(*args):
    return subprocess.run([sys.executable, TOOL] + list(args),
                          capture_output=True, text=True)


def icon_text(rows):
    return "size 32x32\npalette\n . olive\n k black\n y yellow\npixels\n" + "\n".join(rows) + "\n"


class Bmp(unittest.TestCase):
    def setUp(self):
        w, h, grid = pixelart.parse(TINY)
        self.data = pixelart.make_bmp(w, h, grid)

    def test_headers(self):
        d = self.data
        magic, size, _, _, offset = struct.unpack_from("<2sIHHI", d, 0)
        self.assertEqual(magic, b"BM")
        self.assertEqual(size, len(d))
        self.assertEqual(offset, 14 + 40 + 64)
        (bi_size, width, height, planes, bpp, compression, image_size,
         _, _, used, _) = struct.unpack_from("<IiiHHIIiiII", d, 14)
        self.assertEqual((bi_size, width, height, planes, bpp, compression),
                         (40, 3, 2, 1, 4, 0))
        self.assertEqual(image_size, 2 * 4)
        self.assertEqual(used, 16)
        self.assertEqual(len(d), offset + image_size)

    def test_palette_is_the_standard_order_as_bgr(self):
        quads = [tuple(self.data[54 + 4 * i:58 + 4 * i]) for i in range(16)]
        self.assertEqual(quads[0], (0, 0, 0, 0))
        self.assertEqual(quads[1], (0, 0, 128, 0))        # maroon
        self.assertEqual(quads[OLIVE], (0, 128, 128, 0))
        self.assertEqual(quads[4], (128, 0, 0, 0))        # navy
        self.assertEqual(quads[7], (192, 192, 192, 0))    # silver
        self.assertEqual(quads[RED], (0, 0, 255, 0))
        self.assertEqual(quads[12], (255, 0, 0, 0))       # blue
        self.assertEqual(quads[14], (255, 255, 0, 0))     # aqua
        self.assertEqual(quads[WHITE], (255, 255, 255, 0))

    def test_rows_bottom_up_high_nibble_first_padded(self):
        bits = self.data[118:]
        # bottom row "w.r" comes first, then the top row "r.w"
        self.assertEqual(bits[0:4], bytes([WHITE << 4 | OLIVE, RED << 4, 0, 0]))
        self.assertEqual(bits[4:8], bytes([RED << 4 | OLIVE, WHITE << 4, 0, 0]))


class Ico(unittest.TestCase):
    def test_layout_and_mask(self):
        rows = ["." * 32 for _ in range(32)]
        rows[0] = "k" + "." * 30 + "y"         # top row: black at left, yellow at right
        w, h, grid = pixelart.parse(icon_text(rows))
        d = pixelart.make_ico(w, h, grid)
        self.assertEqual(struct.unpack_from("<HHH", d, 0), (0, 1, 1))
        bw, bh, colours, _, planes, bpp, size, offset = struct.unpack_from("<BBBBHHII", d, 6)
        self.assertEqual((bw, bh, colours, planes, bpp, offset), (32, 32, 16, 1, 4, 22))
        self.assertEqual(size, len(d) - 22)
        self.assertEqual(size, 40 + 64 + 32 * 16 + 32 * 4)
        _, width, height, _, bits = struct.unpack_from("<IiiHH", d, 22)
        self.assertEqual((width, height, bits), (32, 64, 4))
        xor = d[22 + 40 + 64:][:512]
        mask = d[22 + 40 + 64 + 512:]
        top = 31  # bottom-up: the top row is stored last
        # olive pixels are black in the colour image and 1 in the mask
        self.assertEqual(xor[top * 16], BLACK << 4 | BLACK)
        self.assertEqual(xor[top * 16 + 15], BLACK << 4 | YELLOW)
        self.assertEqual(mask[top * 4:top * 4 + 4], bytes([0x7F, 0xFF, 0xFF, 0xFE]))
        self.assertEqual(mask[0:4], b"\xff\xff\xff\xff")
        self.assertEqual(set(xor[:top * 16]), {0})

    def test_icon_must_be_32_square(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "a.pix")
            with open(src, "w") as f:
                f.write(TINY)
            r = run("ico", src, os.path.join(tmp, "a.ico"))
            self.assertEqual(r.returncode, 1)
            self.assertIn("32x32", r.stderr)


class Gray(unittest.TestCase):
    def test_dark_becomes_gray_with_white_below_right(self):
        text = ("size 3x3\npalette\n . olive\n k black\n a aqua\n y yellow\n s silver\n"
                "pixels\nk.a\n..y\ns..\n")
        w, h, grid = pixelart.parse(text)
        out = pixelart.emboss(w, h, grid)
        # aqua is darker than silver: kept (its highlight falls off the edge);
        # yellow and silver are not: dropped
        self.assertEqual(out, [[GRAY, OLIVE, GRAY],
                               [OLIVE, WHITE, OLIVE],
                               [OLIVE, OLIVE, OLIVE]])

    def test_gray_overrides_highlight(self):
        w, h, grid = pixelart.parse("size 2x2\npalette\n . olive\n r red\npixels\nr.\n.r\n")
        self.assertEqual(pixelart.emboss(w, h, grid), [[GRAY, OLIVE], [OLIVE, GRAY]])


class Rejects(unittest.TestCase):
    BAD = {
        "short row": ("size 3x2\npalette\n . olive\npixels\n...\n..\n", "2 pixels wide"),
        "long row": ("size 3x2\npalette\n . olive\npixels\n....\n...\n", "4 pixels wide"),
        "unknown character": ("size 3x2\npalette\n . olive\npixels\n...\n.x.\n", "'x'"),
        "too few rows": ("size 3x3\npalette\n . olive\npixels\n...\n...\n", "2 rows"),
        "unknown colour": ("size 1x1\npalette\n . orange\npixels\n.\n", "orange"),
        "key twice": ("size 1x1\npalette\n . olive\n . black\npixels\n.\n", "twice"),
        "no size": ("palette\n . olive\npixels\n.\n", "size"),
        "rows after blank": ("size 1x1\npalette\n . olive\npixels\n.\n\n.\n", "after the end"),
    }

    def test_bad_pictures_exit_1_without_output(self):
        with tempfile.TemporaryDirectory() as tmp:
            for name, (text, message) in self.BAD.items():
                with self.subTest(name):
                    src = os.path.join(tmp, "bad.pix")
                    out = os.path.join(tmp, "bad.bmp")
                    with open(src, "w") as f:
                        f.write(text)
                    r = run("bmp", src, out)
                    self.assertEqual(r.returncode, 1)
                    self.assertIn(message, r.stderr)
                    self.assertIn("bad.pix", r.stderr)
                    self.assertFalse(os.path.exists(out))

    def test_good_picture_through_the_command_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "a.pix")
            with open(src, "w") as f:
                f.write(TINY)
            for command in ("bmp", "bmp-gray"):
                out = os.path.join(tmp, command + ".bmp")
                r = run(command, src, out)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(2), b"BM")


class Pictures(unittest.TestCase):
    def test_res_pictures_have_their_sizes(self):
        sizes = {"komorebi": (32, 32), "system": (16, 16), "set": (16, 16), "return": (16, 16)}
        for name, size in sizes.items():
            with self.subTest(name):
                with open(os.path.join(ROOT, "res", name + ".pix"), encoding="utf-8") as f:
                    w, h, grid = pixelart.parse(f.read(), name)
                self.assertEqual((w, h), size)
                self.assertIn(OLIVE, {c for row in grid for c in row})


if __name__ == "__main__":
    unittest.main()
