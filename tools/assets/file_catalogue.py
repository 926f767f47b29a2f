"""The catalogue of every file the generator wrote: `catalogue.txt` at the
output's root, one line a file, sorted by path: its CRC-32 (as zlib computes
it) in eight hexadecimal digits, its size in bytes, and its path below the
root with forward slashes. The game checks its install against it."""

import os
import zlib

FILE_NAME = "catalogue.txt"
# Kept beside the assets by the build, not installed with them.
LEFT_OUT = {FILE_NAME, ".stamp"}


def entries(out):
    found = []
    for folder, _dirs, files in os.walk(out):
        for name in files:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, out).replace(os.sep, "/")
            if relative in LEFT_OUT:
                continue
            with open(path, "rb") as f:
                data = f.read()
            found.append((relative, zlib.crc32(data) & 0xFFFFFFFF, len(data)))
    return sorted(found)


def write_catalogue(out):
    lines = ["%08x %d %s\n" % (crc, size, path) for path, crc, size in entries(out)]
    with open(os.path.join(out, FILE_NAME), "w", encoding="utf-8", newline="\n") as f:
        f.writelines(lines)
    return len(lines)
