#!/usr/bin/env python3
"""Draws the program's icon, a white rising price line on a red tile, as an .ico of 16, 32, 48 and 256 px.

Red is the colour of a rising price on the Shanghai and Shenzhen markets, as the ticker itself shows
it. The image is computed, not painted by hand, so the file is the same byte for byte on every run:
    tools/make_program_icon.py assets/ticker.ico

The three small sizes are 32-bit images with alpha (and an AND mask for systems that ignore alpha);
the 256 px size is a PNG, as Explorer expects for its large views.
"""
import struct
import sys
import zlib

SIZES = (16, 32, 48, 256)

TILE_TOP = (232, 64, 52)
TILE_BOTTOM = (178, 22, 22)
TILE_RIM = (128, 12, 12)
LINE = (255, 255, 255)

# The tile and the line in units of the icon's side, so that every size draws the same picture.
TILE_INSET = 1 / 32
TILE_CORNER = 0.19
RIM_WIDTH = 1 / 24
PRICE_LINE = [(0.20, 0.70), (0.40, 0.47), (0.56, 0.60), (0.81, 0.29)]
LINE_WIDTH = 0.09


def inside_tile(x, y, inset):
    """Whether the point (in units) lies in the rounded square, and how far it is from its edge."""
    low, high = inset, 1 - inset
    cx = min(max(x, low + TILE_CORNER), high - TILE_CORNER)
    cy = min(max(y, low + TILE_CORNER), high - TILE_CORNER)
    if cx != x or cy != y:
        corner_distance = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return corner_distance <= TILE_CORNER, TILE_CORNER - corner_distance
    return low <= x <= high and low <= y <= high, min(x - low, high - x, y - low, high - y)


def distance_to_line(x, y):
    best = float("inf")
    for (ax, ay), (bx, by) in zip(PRICE_LINE, PRICE_LINE[1:]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        best = min(best, ((x - px) ** 2 + (y - py) ** 2) ** 0.5)
    return best


def sample(x, y, inset, line_width, rim_width):
    """The colour of one point (in units), or None where the icon is transparent."""
    inside, edge_distance = inside_tile(x, y, inset)
    if not inside:
        return None
    if distance_to_line(x, y) <= line_width / 2:
        return LINE
    if edge_distance <= rim_width:
        return TILE_RIM
    t = (y - inset) / (1 - 2 * inset)
    return tuple(round(top + (bottom - top) * t) for top, bottom in zip(TILE_TOP, TILE_BOTTOM))


def draw(size):
    """Rows of (red, green, blue, alpha), top row first, each pixel the average of a grid of samples."""
    # The tile's edge falls on whole pixels, and at the small sizes the line and the rim are kept at
    # least two and one pixels wide, or they blur away.
    inset = round(TILE_INSET * size) / size
    line_width = max(LINE_WIDTH, 2.0 / size)
    rim_width = max(RIM_WIDTH, 1.0 / size)
    grid = 4 if size > 64 else 8
    rows = []
    for row in range(size):
        pixels = []
        for column in range(size):
            totals = [0, 0, 0]
            covered = 0
            for sy in range(grid):
                for sx in range(grid):
                    colour = sample((column + (sx + 0.5) / grid) / size, (row + (sy + 0.5) / grid) / size,
                                    inset, line_width, rim_width)
                    if colour is not None:
                        covered += 1
                        for i in range(3):
                            totals[i] += colour[i]
            if covered == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append(tuple(round(t / covered) for t in totals) + (round(255 * covered / grid ** 2),))
        rows.append(pixels)
    return rows


def dib_bytes(rows):
    """A 32-bit image with its AND mask, as an icon stores it: bottom row first, the height doubled."""
    size = len(rows)
    colour = b"".join(bytes((b, g, r, a)) for line in reversed(rows) for r, g, b, a in line)
    mask_row_bytes = (size + 31) // 32 * 4
    mask = b""
    for line in reversed(rows):
        bits = 0
        for *_, alpha in line:
            bits = (bits << 1) | (1 if alpha == 0 else 0)
        bits <<= mask_row_bytes * 8 - size
        mask += bits.to_bytes(mask_row_bytes, "big")
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def png_bytes(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    size = len(rows)
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in line) for line in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico_bytes(images):
    """images: (size, encoded image) pairs. A size of 256 is written as 0 in the directory."""
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    data = b""
    for size, image in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return directory + data


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_program_icon.py OUTPUT.ico")
    images = [(size, png_bytes(draw(size)) if size >= 256 else dib_bytes(draw(size))) for size in SIZES]
    with open(sys.argv[1], "wb") as out:
        out.write(ico_bytes(images))


if __name__ == "__main__":
    main()
