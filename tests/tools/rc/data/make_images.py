#!/usr/bin/env python3
"""Writes the images of the resource compiler's tests: test.ico (16x16 and 32x32 in 16 colours, 32x32
monochrome), test.cur (32x32 monochrome, hot spot 5,7) and test.bmp (8x4, 16 colours). Run it in this folder."""
import struct

VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]


def palette(count):
    colours = VGA if count == 16 else [(0, 0, 0), (255, 255, 255)]
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)


def rows(width, height, bits, pixel):
    """Bottom-up rows, each padded to 4 bytes."""
    stride = ((width * bits + 31) // 32) * 4
    out = b""
    for y in reversed(range(height)):
        row, acc, n = bytearray(), 0, 0
        for x in range(width):
            acc = (acc << bits) | pixel(x, y)
            n += bits
            if n == 8:
                row.append(acc)
                acc, n = 0, 0
        if n:
            row.append(acc << (8 - n))
        out += bytes(row) + b"\0" * (stride - len(row))
    return out


def dib(width, height, bits, pixel, mask):
    xor = rows(width, height, bits, pixel)
    andmask = rows(width, height, 1, mask)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    return header + palette(1 << bits) + xor + andmask


def directory(kind, entries):
    """entries: (width, height, colours, field4, field6, image)."""
    out = struct.pack("<HHH", 0, kind, len(entries))
    offset = 6 + 16 * len(entries)
    for (w, h, colours, f4, f6, image) in entries:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, f4, f6, len(image), offset)
        offset += len(image)
    return out + b"".join(e[5] for e in entries)


# The images differ so that a test can tell which one was picked.
small = dib(16, 16, 4, lambda x, y: (x + y) % 16, lambda x, y: 0)
mono = dib(32, 32, 1, lambda x, y: (x ^ y) & 1, lambda x, y: 1 if x < 4 else 0)
large = dib(32, 32, 4, lambda x, y: (x // 2) % 16, lambda x, y: 1 if y < 2 else 0)
with open("test.ico", "wb") as f:
    # The directory of the monochrome image leaves planes and bit count zero, as many files do.
    f.write(directory(1, [(16, 16, 16, 1, 4, small), (32, 32, 2, 0, 0, mono), (32, 32, 16, 1, 4, large)]))

arrow = dib(32, 32, 1, lambda x, y: 1 if x <= y else 0, lambda x, y: 0 if x <= y else 1)
with open("test.cur", "wb") as f:
    f.write(directory(2, [(32, 32, 2, 5, 7, arrow)]))

pixels = rows(8, 4, 4, lambda x, y: (x + 4 * y) % 16)
info = struct.pack("<IiiHHIIiiII", 40, 8, 4, 1, 4, 0, len(pixels), 0, 0, 16, 0) + palette(16)
with open("test.bmp", "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels)
