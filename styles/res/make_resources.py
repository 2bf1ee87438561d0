#!/usr/bin/env python3
"""Draws the library's own cursors and the bad-picture bitmap into this folder.

Run after changing a drawing; the files it writes are committed beside it.
Cursor art: '#' black, '.' white, anything else transparent; 32 x 32, hot spot marked 'X'
(drawn black) or given.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

JUMP = """
.............X..
............#.#.
............#.#.
............#.#.
............#.#...
............#.#.#.#...
............#.#.#.#.#.#.
.........##.#.#.#.#.#.#.#
........#..##.........#.#
........#..#..........#.#
.........#............#.#
..........#...........#.
..........#..........#.
...........#.........#.
...........#........#.
............#.......#.
............#########.
"""

FLIP_ARROW = """
X###########
.#........#.
..#......#.
...#.....#.
....#....#.
.....#...#.
....#....#.
...#..##.#.
..#..#..##.
.#..#....#.
#..#......
.##.......
"""

LAYING_IBEAM = """
.##...............##.
#..#.............#..#
#...#############...#
#.........X.........#
#...#############...#
#..#.............#..#
.##...............##.
"""

SELECT_COL = """
..#####..
..#...#..
..#...#..
..#...#..
..#...#..
###...###
#.......#
.#.....#.
..#...#..
...#.#...
....X....
"""

SELECT_ROW = """
.....#....
.....##...
######.#..
#.......#.
#........#
#........X
#........#
#.......#.
######.#..
.....##...
.....#....
"""


def parse(art):
    lines = [l for l in art.strip("\n").split("\n")]
    hot = (0, 0)
    pixels = {}
    for y, line in enumerate(lines):
        for x, ch in enumerate(line):
            if ch == "X":
                hot = (x, y)
                pixels[(x, y)] = "#"
            elif ch in "#.":
                pixels[(x, y)] = ch
    return pixels, hot


def write_cursor(name, art, offset=(0, 0)):
    """A monochrome 32 x 32 cursor; the art is placed at offset."""
    pixels, hot = parse(art)
    size = 32
    xor_rows, and_rows = [], []
    for y in range(size - 1, -1, -1):  # bottom-up
        xor_bits = and_bits = 0
        for x in range(size):
            p = pixels.get((x - offset[0], y - offset[1]))
            bit = 1 << (31 - x)
            if p is None:
                and_bits |= bit
            elif p == ".":
                xor_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    hx, hy = hot[0] + offset[0], hot[1] + offset[1]
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hx, hy, len(image), 6 + 16)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(directory + entry + image)


def write_bad_picture(name):
    """A 24-bit 20 x 20 bitmap: a grey frame on white with a red cross."""
    w = h = 20
    rows = []
    for y in range(h - 1, -1, -1):  # bottom-up
        row = b""
        for x in range(w):
            if x in (0, w - 1) or y in (0, h - 1):
                bgr = (0x80, 0x80, 0x80)
            elif 4 <= x <= 15 and (abs(x - y) <= 1 or abs(x - (w - 1 - y)) <= 1):
                bgr = (0x00, 0x00, 0xE0)
            else:
                bgr = (0xFF, 0xFF, 0xFF)
            row += bytes(bgr)
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(row)
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + 40)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(file_header + info + pixels)


write_cursor("LMJump.cur", JUMP, (6, 4))
write_cursor("LMFlipArrow.cur", FLIP_ARROW, (8, 2))
write_cursor("LMLayingIBeam.cur", LAYING_IBEAM, (5, 12))
write_cursor("LMSelectCol.cur", SELECT_COL, (11, 10))
write_cursor("LMSelectRow.cur", SELECT_ROW, (10, 10))
write_bad_picture("LMBadPicture.bmp")
