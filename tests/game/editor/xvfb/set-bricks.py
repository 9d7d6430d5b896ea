#!/usr/bin/env python3
"""The bricks of one round of a level set file as the game wrote it (plain text or the game's compressed form:
a byte 1, the compressed and the plain length as 32-bit little-endian numbers, then a zlib stream), one line per
brick in the file's order: its class, its position, its name and its "Scale X" (empty when the file leaves it at
its default), separated by "|".

Usage: set-bricks.py SET_FILE ROUND_INDEX
"""
import struct
import sys
import zlib


def read_text(path):
    # Byte for byte: a round's thumbnail is written as escaped binary that holds any byte above 127.
    with open(path, "rb") as f:
        data = f.read()
    if data[:1] == b"\x01":
        compressed, _ = struct.unpack("<II", data[1:9])
        data = zlib.decompress(data[9:9 + compressed])
    return data.decode("latin-1")


def rounds(lines):
    """Yields the lines of each "Round=" block of the set's round list, without its braces."""
    depth = 0
    block = None
    block_depth = 0
    for raw in lines:
        line = raw.strip()
        if block is not None:
            if line == "{":
                depth += 1
                if depth > block_depth + 1:
                    block.append(line)
                continue
            if line == "}":
                depth -= 1
                if depth == block_depth:
                    yield block
                    block = None
                else:
                    block.append(line)
                continue
            block.append(line)
            continue
        if line == "{":
            depth += 1
        elif line == "}":
            depth -= 1
        elif line.startswith("Round=") and depth == 2:
            block = []
            block_depth = depth


def bricks(round_lines):
    """The bricks of a round's "Bricks" array, each a dictionary, in order."""
    found = []
    depth = 0
    in_bricks = False
    current = None
    for line in round_lines:
        if line == "{":
            depth += 1
            continue
        if line == "}":
            depth -= 1
            if in_bricks and current is not None and depth == 1:
                found.append(current)
                current = None
            if in_bricks and depth == 0:
                in_bricks = False
            continue
        if depth == 0 and line.startswith("Bricks=Array"):
            in_bricks = True
            continue
        if in_bricks and depth == 1 and line.startswith("Brick="):
            current = {"class": line[len("Brick="):], "position": "", "name": "", "scale": ""}
            continue
        if in_bricks and current is not None and depth == 2:
            key, _, value = line.partition("=")
            if key == "Brick Position":
                current["position"] = value
            elif key == "Name":
                current["name"] = value
            elif key == "Scale X":
                current["scale"] = value
    return found


def main():
    path, index = sys.argv[1], int(sys.argv[2])
    for number, block in enumerate(rounds(read_text(path).splitlines())):
        if number == index:
            for brick in bricks(block):
                print("%s|%s|%s|%s" % (brick["class"], brick["position"], brick["name"], brick["scale"]))
            return 0
    print("no round %d in %s" % (index, path), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
