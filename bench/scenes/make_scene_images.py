#!/usr/bin/env python3
"""Writes the pictures of the benchmark scenes: a full-screen opaque background and a 64x64
sprite, a disc soft at its edge so that every alpha from 0 to 255 occurs.

Usage: make_scene_images.py <folder>
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    partial = path + ".part"
    with open(partial, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
    os.replace(partial, path)


def background(x, y):
    # A busy picture, so that no compositor can skip runs of equal pixels.
    v = (y * 1024 + x) * 2654435761 >> 8
    return (v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF, 255)


def sprite(x, y):
    d = math.hypot(x - 31.5, y - 31.5)
    a = 0 if d >= 32 else 255 if d <= 24 else int(255 * (32 - d) / 8)
    return (200, 120, 40, a)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "scene_bg.png"), 1024, 768, background)
    write_png(os.path.join(folder, "scene_sprite.png"), 64, 64, sprite)


if __name__ == "__main__":
    main()
