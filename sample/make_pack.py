#!/usr/bin/env python3
"""Builds one data pack: every file under a folder, as a ZIP archive with paths relative to it.

Usage: make_pack.py <pack> <folder>

Entries are sorted and carry one fixed time, so the same files always give the same pack. The
pack is written beside its final name and renamed over it, so a failed build never leaves a
broken pack behind.
"""
import os
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def main():
    pack, folder = sys.argv[1], sys.argv[2]
    files = []
    for root, _dirs, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            files.append((os.path.relpath(path, folder).replace(os.sep, "/"), path))
    files.sort()

    partial = pack + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as archive:
        for entry, path in files:
            info = zipfile.ZipInfo(entry, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(path, "rb") as source:
                archive.writestr(info, source.read())
    os.replace(partial, pack)


if __name__ == "__main__":
    main()
