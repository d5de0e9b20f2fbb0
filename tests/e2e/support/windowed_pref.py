#!/usr/bin/env python3
"""Writes a player's file ("pref.dat") with the first start's settings but a window in place of
the full screen: the end-to-end tests look at a 1024x768 window, and a first start without the
file opens the full screen."""
import os
import struct
import sys

# The game edition's signature, as the game writes it.
SIGNATURE = bytes([0xE4, 0x91, 0x3C, 0x7A, 0x2D, 0x5B, 0x08, 0x4F, 0x9C, 0x61, 0x2E, 0x8D, 0x4A, 0x17, 0xB3, 0xF5])


def main():
    path = sys.argv[1]
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    volumes = struct.pack("<7i", 3, 60, 60, 60, 60, 100, 100)
    window_and_mute = bytes([1, 0, 0, 0])
    with open(path, "wb") as out:
        out.write(SIGNATURE + volumes + window_and_mute + struct.pack("<ii", -1, 0))


if __name__ == "__main__":
    main()
