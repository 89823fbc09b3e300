#!/usr/bin/env python3
"""Draws Notara's icon and writes it as a Windows .ico with one image per size Windows asks for.

    make_icon.py OUTPUT.ico

The icon is a rose tile (the light theme's seed colour, deepening towards the bottom) with a cream
page on it whose top right corner is folded, and lines of text in the dark theme's mauve. Each size
is drawn on its own from the same shapes, with 8 x 8 or 4 x 4 samples per pixel, so the small sizes are not
scaled-down blurs of the large one; at 24 pixels and below the page carries fewer, thicker lines
that stay visible. Only the Python standard library is used, so the build needs nothing else, and
the output depends on nothing but this file: every build draws the same bytes.
"""
import struct
import sys
import zlib

SIZES = (16, 20, 24, 32, 40, 48, 64, 96, 128, 256)

def samples(size):
    """Samples per pixel along each axis: more where a pixel is a larger part of a shape's edge."""
    return 8 if size <= 64 else 4

TILE_TOP = (0xFF, 0xB7, 0xC5)
TILE_BOTTOM = (0xCC, 0x6E, 0x87)
PAGE = (0xFF, 0xFB, 0xF6)
FOLD = (0xF1, 0xD5, 0xDC)
INK = (0x7A, 0x53, 0x60)


def inside_rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def layout(size):
    """The shapes in unit coordinates: (test, colour) pairs, drawn in order."""
    small = size <= 24
    tile_margin = 0.0 if small else 0.03
    page_left, page_top, page_right, page_bottom = (0.2, 0.14, 0.8, 0.86) if small else (0.24, 0.16, 0.76, 0.84)
    fold = 0.2 if small else 0.16
    if small:
        lines = [(0.36, 0.46), (0.56, 0.66)]
        line_ends = [0.66, 0.58]
    else:
        lines = [(0.40, 0.45), (0.52, 0.57), (0.64, 0.69)]
        line_ends = [0.66, 0.66, 0.56]
    ink_left = page_left + (0.12 if small else 0.09)

    def tile(x, y):
        return inside_rounded_rect(x, y, tile_margin, tile_margin, 1 - tile_margin, 1 - tile_margin, 0.22)

    def page(x, y):
        if not inside_rounded_rect(x, y, page_left, page_top, page_right, page_bottom, 0.04):
            return False
        # The folded corner is cut off along the diagonal.
        return (page_right - x) + (y - page_top) >= fold

    def folded(x, y):
        # The flap: the triangle below the fold's diagonal, lying on the page.
        return x >= page_right - fold and y <= page_top + fold and x - (page_right - fold) <= y - page_top

    def line(index):
        top, bottom = lines[index]
        radius = (bottom - top) / 2

        def test(x, y):
            return inside_rounded_rect(x, y, ink_left, top, line_ends[index], bottom, radius)
        return test

    shapes = [(tile, None), (page, PAGE), (folded, FOLD)]
    shapes += [(line(i), INK) for i in range(len(lines))]
    return shapes


def render(size):
    """Straight (not premultiplied) RGBA rows, top first."""
    shapes = layout(size)
    rows = []
    n = samples(size)
    step = 1.0 / (size * n)
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                y = (py * n + sy + 0.5) * step
                tile_colour = tuple(t + (u - t) * y for t, u in zip(TILE_TOP, TILE_BOTTOM))
                for sx in range(n):
                    x = (px * n + sx + 0.5) * step
                    colour = None
                    for test, fill in shapes:
                        if test(x, y):
                            colour = fill or tile_colour
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    """An icon directory of PNG images (Windows Vista and later read PNG at every size)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, data in images:
        side = 0 if size == 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    images = [(size, png(size, render(size))) for size in SIZES]
    with open(sys.argv[1], "wb") as out:
        out.write(ico(images))


if __name__ == "__main__":
    main()
