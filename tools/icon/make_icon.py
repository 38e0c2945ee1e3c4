#!/usr/bin/env python3
"""Draws the game's icon: a 3 x 3 board of letter tiles with a traced path across five of them.

Writes packaging/letterpath.svg (the scalable icon) and packaging/letterpath-256.png (the same
shapes rasterised with 4 x 4 supersampling, for desktops that want a bitmap). Needs only Python.
Usage: make_icon.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import zlib

Size = 256
Background = (0x2B, 0x2F, 0x6B)
BackgroundLow = (0x17, 0x1A, 0x40)
Tile = (0xF4, 0xE9, 0xD8)
Traced = (0xFF, 0x9F, 0x43)
Line = (0xE8, 0x6A, 0x1C)
Corner = 44        # corner radius of the whole icon
TileSide = 60
TileGap = 12
TileCorner = 12
LineWidth = 16
Path = [(0, 0), (0, 1), (1, 1), (2, 1), (2, 2)]  # (column, row) from the top left


def tile_origin(column, row):
    board = 3 * TileSide + 2 * TileGap
    start = (Size - board) / 2
    return start + column * (TileSide + TileGap), start + row * (TileSide + TileGap)


def tile_centre(column, row):
    x, y = tile_origin(column, row)
    return x + TileSide / 2, y + TileSide / 2


def in_rounded(px, py, x, y, w, h, r):
    if px < x or py < y or px > x + w or py > y + h:
        return False
    cx = min(max(px, x + r), x + w - r)
    cy = min(max(py, y + r), y + h - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def near_segment(px, py, a, b, half):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return (px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2 <= half * half


def colour_at(px, py):
    """The colour at a point, or None outside the icon."""
    if not in_rounded(px, py, 0, 0, Size, Size, Corner):
        return None
    t = py / Size
    colour = tuple(round(Background[i] * (1 - t) + BackgroundLow[i] * t) for i in range(3))
    for column in range(3):
        for row in range(3):
            x, y = tile_origin(column, row)
            if in_rounded(px, py, x, y, TileSide, TileSide, TileCorner):
                colour = Traced if (column, row) in Path else Tile
    centres = [tile_centre(*cell) for cell in Path]
    for a, b in zip(centres, centres[1:]):
        if near_segment(px, py, a, b, LineWidth / 2):
            colour = Line
    return colour


def write_png(path):
    rows = []
    samples = 4
    for y in range(Size):
        row = bytearray([0])
        for x in range(Size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                    if c is not None:
                        total[0] += c[0]
                        total[1] += c[1]
                        total[2] += c[2]
                        total[3] += 255
            covered = total[3] // 255
            if covered == 0:
                row += bytes(4)
            else:
                row += bytes([total[0] // covered, total[1] // covered, total[2] // covered,
                              total[3] // (samples * samples)])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", Size, Size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def hex_colour(c):
    return "#%02X%02X%02X" % c


def write_svg(path):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (Size, Size, Size, Size),
             '<defs><linearGradient id="back" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
             '</linearGradient></defs>' % (hex_colour(Background), hex_colour(BackgroundLow)),
             '<rect width="%d" height="%d" rx="%d" fill="url(#back)"/>' % (Size, Size, Corner)]
    for column in range(3):
        for row in range(3):
            x, y = tile_origin(column, row)
            fill = Traced if (column, row) in Path else Tile
            parts.append('<rect x="%g" y="%g" width="%d" height="%d" rx="%d" fill="%s"/>'
                         % (x, y, TileSide, TileSide, TileCorner, hex_colour(fill)))
    points = " ".join("%g,%g" % tile_centre(*cell) for cell in Path)
    parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%d" '
                 'stroke-linecap="round" stroke-linejoin="round"/>'
                 % (points, hex_colour(Line), LineWidth))
    parts.append("</svg>")
    with open(path, "w") as out:
        out.write("\n".join(parts) + "\n")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")
    write_svg(os.path.join(folder, "letterpath.svg"))
    write_png(os.path.join(folder, "letterpath-256.png"))


if __name__ == "__main__":
    main()
