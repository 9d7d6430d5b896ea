#!/usr/bin/env python3
"""Cuts a level set file as the game wrote it (plain text or the game's compressed form, see set-bricks.py) down to
its first COUNT rounds and writes it back in the form it had, so that a test can play a set of the maker's own to
its end without playing all ten rounds a new set starts with.

Usage: set-keep-rounds.py SET_FILE COUNT
"""
import struct
import sys
import zlib


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    with open(path, "rb") as f:
        data = f.read()
    compressed = data[:1] == b"\x01"
    if compressed:
        size, _ = struct.unpack("<II", data[1:9])
        data = zlib.decompress(data[9:9 + size])
    # Byte for byte, so that the file is written back as it was: a round's thumbnail holds any byte above 127.
    lines = data.decode("latin-1").split("\r\n")
    kept = []
    depth = 0
    rounds = 0
    skipping_from = None  # the depth of the round block being left out
    for raw in lines:
        line = raw.strip()
        if skipping_from is None and line.startswith("Round=") and depth == 2:
            rounds += 1
            if rounds > count:
                skipping_from = depth
                continue
        if line == "{":
            depth += 1
        elif line == "}":
            depth -= 1
            if skipping_from is not None and depth == skipping_from:
                skipping_from = None
                continue
        if skipping_from is None:
            kept.append(raw)
    if rounds < count:
        print("%s holds %d rounds, fewer than %d" % (path, rounds, count), file=sys.stderr)
        return 1
    text = "\r\n".join(kept).encode("latin-1")
    if compressed:
        packed = zlib.compress(text)
        text = b"\x01" + struct.pack("<II", len(packed), len(text)) + packed
    with open(path, "wb") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
