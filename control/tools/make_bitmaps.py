#!/usr/bin/env python3
"""Draws the control's two pictures as Windows bitmaps.

toolbox.bmp: 16 x 16, 16 colours - a folder: teal on the left, a dark panel with a light
slot on the right. sorvane_icon.bmp: 32 x 32, 8 bits per pixel, 256-colour palette - a gold
padlock with a keyhole on a blue gradient.
Usage: make_bitmaps.py OUTPUT_FOLDER
"""
import os
import struct
import sys


def bitmap_file(width, height, bits, palette, rows):
    """rows: top row first, each a list of palette indices."""
    stride = ((width * bits + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up, as Windows bitmaps are stored
        packed = bytearray()
        if bits == 8:
            packed = bytearray(row)
        else:
            for x in range(0, width, 2):
                packed.append((row[x] << 4) | row[x + 1])
        pixels += packed + bytes(stride - len(packed))
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(palette), 0)
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + colours + pixels


def toolbox_picture():
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
               (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
               (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    background, teal, light_teal, dark, slot = 7, 6, 14, 8, 15
    rows = [[background] * 16 for _ in range(16)]
    for y in range(3, 14):
        for x in range(1, 15):
            rows[y][x] = teal if x < 8 else dark
    for x in range(1, 6):  # the folder's tab
        rows[2][x] = light_teal
    for y in range(6, 11):  # the slot in the panel
        rows[y][11] = slot
        rows[y][12] = slot
    for x in range(1, 8):  # the folder's top edge
        rows[3][x] = light_teal
    return bitmap_file(16, 16, 4, palette, rows)


def icon_picture():
    palette = [(0, 0, 0)] * 256
    for i in range(64):  # blue ramp for the background
        palette[i] = (10 + i, 40 + i * 2, 110 + i * 2)
    for i in range(64):  # gold ramp for the lock body
        palette[64 + i] = (150 + i, 110 + i, 20 + i // 2)
    palette[200] = (60, 60, 70)      # shackle
    palette[201] = (25, 25, 30)      # keyhole
    palette[202] = (255, 255, 255)   # highlight
    rows = []
    for y in range(32):
        rows.append([min(63, (x + y) * 63 // 62) for x in range(32)])
    for y in range(4, 16):  # shackle: a thick arch
        for x in range(9, 23):
            dx, dy = x - 15.5, y - 12.0
            if 20 <= dx * dx + dy * dy <= 45 and y <= 15:
                rows[y][x] = 200
    for y in range(14, 29):  # body
        for x in range(7, 25):
            rows[y][x] = 64 + min(63, (28 - y) * 4 + (x - 7))
    for x in range(8, 24):
        rows[14][x] = 202
    for y in range(18, 22):  # keyhole
        for x in range(14, 18):
            rows[y][x] = 201
    for y in range(22, 26):
        rows[y][15] = rows[y][16] = 201
    return bitmap_file(32, 32, 8, palette, rows)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "toolbox.bmp"), "wb") as f:
        f.write(toolbox_picture())
    with open(os.path.join(folder, "sorvane_icon.bmp"), "wb") as f:
        f.write(icon_picture())


if __name__ == "__main__":
    main()
