#!/usr/bin/python3.11
"""Prints what a player's file ("pref.dat") holds, one "name=value" per line: the volumes, the
window mode, the current profile and the profiles' names. Refuses a file it cannot read whole."""
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    if len(data) < 56:
        sys.exit("pref.dat is %d bytes, shorter than its header" % len(data))
    version, music, ui, game, ambient, sfx_master, music_master = struct.unpack_from("<7i", data, 16)
    windowed, mute = data[44], data[45]
    current, count = struct.unpack_from("<ii", data, 48)
    names, at = [], 56
    for _ in range(count):
        if at + 264 > len(data):
            sys.exit("pref.dat ends inside a profile")
        names.append(data[at:at + 256].decode("utf-16-le").split("\0", 1)[0])
        size = struct.unpack_from("<I", data, at + 260)[0]
        at += 264 + size
    print("version=%d" % version)
    print("music_master=%d" % music_master)
    print("sfx_master=%d" % sfx_master)
    print("windowed=%d" % windowed)
    print("current=%d" % current)
    print("players=%s" % ",".join(names))


if __name__ == "__main__":
    main()
