#!/usr/bin/env python3
"""Writes the programs' icons (32x32, 16 colours) from the pictures below: one character per pixel,
'.' transparent. Run it after changing a picture: python3 make_icons.py [PICTURES]
(icons.txt beside this script by default; the icons are written beside the pictures file)."""
import struct
import sys
from pathlib import Path

PALETTE = {  # character: (index, (r, g, b))
    'k': (0, (0x00, 0x00, 0x00)), 'R': (1, (0x80, 0x00, 0x00)), 'E': (2, (0x00, 0x80, 0x00)),
    'Y': (3, (0x80, 0x80, 0x00)), 'B': (4, (0x00, 0x00, 0x80)), 'M': (5, (0x80, 0x00, 0x80)),
    'C': (6, (0x00, 0x80, 0x80)), 'G': (7, (0x80, 0x80, 0x80)), 'g': (8, (0xC0, 0xC0, 0xC0)),
    'r': (9, (0xFF, 0x00, 0x00)), 'e': (10, (0x00, 0xFF, 0x00)), 'y': (11, (0xFF, 0xFF, 0x00)),
    'b': (12, (0x00, 0x00, 0xFF)), 'm': (13, (0xFF, 0x00, 0xFF)), 'c': (14, (0x00, 0xFF, 0xFF)),
    'w': (15, (0xFF, 0xFF, 0xFF)),
}


def icon_bytes(rows):
    if len(rows) != 32 or any(len(r) != 32 for r in rows):
        raise ValueError("a picture is 32 rows of 32 characters")
    colours = [0] * 16
    for index, rgb in PALETTE.values():
        colours[index] = rgb
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, 32 * 16 + 32 * 4, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in colours)
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # DIB rows go bottom-up
        for x in range(0, 32, 2):
            hi = PALETTE.get(row[x], (0, None))[0]
            lo = PALETTE.get(row[x + 1], (0, None))[0]
            xor.append(hi << 4 | lo)
        bits = 0
        for x in range(32):
            bits = bits << 1 | (1 if row[x] == '.' else 0)
        mask += struct.pack('>I', bits)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, len(image), 22)
    return directory + image


def pictures(source):
    """Reads the pictures: a line 'name.ico' and then its 32 rows; lines before the first name are comments."""
    text = source.read_text()
    result = {}
    name = None
    for line in text.splitlines():
        if line.endswith('.ico'):
            name = line.strip()
            result[name] = []
        elif name and line.strip():
            result[name].append(line.rstrip('\n'))
    return result


def main():
    source = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent / 'icons.txt'
    for name, rows in pictures(source).items():
        (source.parent / name).write_bytes(icon_bytes(rows))
    return 0


if __name__ == '__main__':
    sys.exit(main())
