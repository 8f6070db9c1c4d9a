#!/usr/bin/env python3
"""Draws the program's icon, a black badge with three yellow sectors pointing to its centre,
in the standard 16-colour palette at 32 x 32 and 16 x 16 pixels, and writes it as an .ico."""
import math
import struct
import sys

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, YELLOW, CLEAR = 0, 11, None
GRID = 32


def badge():
    """The drawing on the 32-pixel grid, rows from the top; None is transparent."""
    rows = []
    for y in range(GRID):
        row = []
        for x in range(GRID):
            dx, dy = x + 0.5 - 16, 16 - (y + 0.5)
            r = math.hypot(dx, dy)
            if r > 16:
                row.append(CLEAR)
                continue
            angle = math.degrees(math.atan2(dy, dx)) % 360
            in_sector = any(abs((angle - middle + 180) % 360 - 180) <= 30
                            for middle in (90, 210, 330))
            yellow = r <= 3 or (in_sector and 5 <= r <= 13)
            row.append(YELLOW if yellow else BLACK)
        rows.append(row)
    return rows


def at_size(rows, size):
    # Smaller versions take every other pixel, which keeps the palette.
    step = GRID // size
    return [row[::step] for row in rows[::step]]


def image(rows):
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    colour_stride = ((size * 4 + 31) // 32) * 4
    mask_stride = ((size + 31) // 32) * 4
    colours, mask = b'', b''
    for row in reversed(rows):  # bitmaps run bottom-up
        line = bytearray(colour_stride)
        bits = bytearray(mask_stride)
        for x, index in enumerate(row):
            value = 0 if index is None else index
            line[x // 2] |= value << (4 if x % 2 == 0 else 0)
            if index is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        colours += bytes(line)
        mask += bytes(bits)
    return header + palette + colours + mask


def main(path):
    drawing = badge()
    images = [image(drawing), image(at_size(drawing, 16))]
    sizes = [32, 16]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1])
