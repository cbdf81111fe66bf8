#!/usr/bin/env python3
"""Draws Program Manager's icons (32x32, 16 colours) and writes them as .ico files beside this script:
progman.ico (the program), progman_group.ico (a group shown as an icon), progman_dos.ico (DOS programs),
progman_window.ico (a program without an icon of its own). Run it again after changing a drawing."""
import os
import struct

BLACK, DRED, DGREEN, DYELLOW, DBLUE, DMAGENTA, DCYAN, LGREY, DGREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(16)
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]


class Icon:
    def __init__(self):
        self.pixels = [[None] * 32 for _ in range(32)]  # None: transparent

    def rect(self, left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                self.pixels[y][x] = colour

    def frame(self, left, top, right, bottom, colour):
        self.rect(left, top, right, top + 1, colour)
        self.rect(left, bottom - 1, right, bottom, colour)
        self.rect(left, top, left + 1, bottom, colour)
        self.rect(right - 1, top, right, bottom, colour)

    def window(self, left, top, right, bottom, caption=DBLUE):
        """A window: black frame, coloured caption with a grey system box, white client area."""
        self.rect(left, top, right, bottom, WHITE)
        self.frame(left, top, right, bottom, BLACK)
        self.rect(left + 1, top + 1, right - 1, top + 5, caption)
        self.rect(left + 1, top + 1, left + 5, top + 5, LGREY)
        self.rect(left, top + 5, right, top + 6, BLACK)

    def text(self, x, y, glyphs, colour):
        for glyph in glyphs:
            for row, line in enumerate(FONT[glyph]):
                for col, ch in enumerate(line):
                    if ch == '#':
                        self.pixels[y + row][x + col] = colour
            x += len(FONT[glyph][0]) + 1

    def ico(self):
        xor = bytearray()
        mask = bytearray()
        for y in reversed(range(32)):  # bottom-up rows
            row = self.pixels[y]
            for x in range(0, 32, 2):
                hi = row[x] if row[x] is not None else 0
                lo = row[x + 1] if row[x + 1] is not None else 0
                xor.append((hi << 4) | lo)
            bits = 0
            for x in range(32):
                bits = (bits << 1) | (1 if row[x] is None else 0)
            mask += struct.pack('>I', bits)
        palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
        header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
        image = header + palette + bytes(xor) + bytes(mask)
        return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, len(image), 22) + image


FONT = {
    'C': ['###', '#..', '#..', '#..', '###'],
    ':': ['.', '#', '.', '#', '.'],
    '\\': ['#..', '#..', '.#.', '..#', '..#'],
    '>': ['#..', '.#.', '..#', '.#.', '#..'],
    '_': ['...', '...', '...', '...', '###'],
    'D': ['##.', '#.#', '#.#', '#.#', '##.'],
    'O': ['###', '#.#', '#.#', '#.#', '###'],
    'S': ['###', '#..', '###', '..#', '###'],
}


def small_icons(icon, left, top, columns, rows, colours):
    """A grid of the tiny coloured squares a group window shows."""
    i = 0
    for r in range(rows):
        for c in range(columns):
            x, y = left + c * 7, top + r * 7
            icon.rect(x, y, x + 5, y + 5, colours[i % len(colours)])
            icon.frame(x, y, x + 5, y + 5, BLACK)
            i += 1


def progman():
    icon = Icon()
    icon.window(0, 2, 24, 22, DBLUE)
    icon.window(7, 10, 32, 31, DBLUE)
    small_icons(icon, 10, 18, 3, 2, [RED, YELLOW, GREEN, CYAN, MAGENTA, BLUE])
    return icon


def group():
    icon = Icon()
    icon.window(1, 3, 31, 29, DCYAN)
    small_icons(icon, 5, 12, 3, 2, [YELLOW, RED, GREEN, BLUE, MAGENTA, CYAN])
    icon.rect(27, 12, 29, 27, LGREY)
    return icon


def dos():
    icon = Icon()
    icon.rect(1, 2, 31, 30, LGREY)
    icon.frame(1, 2, 31, 30, BLACK)
    icon.rect(3, 4, 29, 26, BLACK)
    icon.text(5, 7, 'DOS', WHITE)
    icon.text(5, 15, 'C:\\>', LGREY)
    icon.rect(22, 19, 25, 20, WHITE)
    icon.rect(10, 27, 22, 29, DGREY)
    return icon


def window():
    icon = Icon()
    icon.window(2, 4, 30, 28, DBLUE)
    icon.rect(3, 10, 29, 11, LGREY)
    return icon


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in [('progman', progman), ('progman_group', group), ('progman_dos', dos), ('progman_window', window)]:
        with open(os.path.join(here, name + '.ico'), 'wb') as f:
            f.write(draw().ico())
