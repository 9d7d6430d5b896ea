#!/usr/bin/env python3
"""Draws a picture of a level as it stands before play, from a rendered data folder, without running the game:
the background of the level's background definition, every brick at its place, the score board and a ship with
its ball. Level designers use it to look at a round while they write it.

    preview-level.py DATA_FOLDER LEVEL_FILE OUT.png
"""

import os
import re
import subprocess
import sys

def read(path):
    """The file's text. A level copied into a rendered data folder also holds its thumbnail's bytes, escaped but
    not all of them Windows-1252 characters: those are kept as they are rather than refused."""
    with open(path, encoding="cp1252", errors="surrogateescape", newline="") as f:
        return f.read()


def style_picture(resources, style):
    """The first frame of the style sheet's primary sequence, with its size; None for a style that shows no picture
    in play (a position marker, a path) or whose picture is not rendered."""
    sheet = read(os.path.join(resources, "Brick Style Sheets", style + ".BrickStyleSheet"))
    found = re.search(r"Primary Sequence=([^\r\n]*)", sheet)
    if not found or not found.group(1) or found.group(1) == "!None":
        return None
    folder, _, name = found.group(1).rpartition("/")
    path = os.path.join(resources, folder, "-" + name, "0000.tga")
    if not os.path.exists(path):
        return None
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    width, height = (int(v) for v in size.stdout.split())
    return path, width, height


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    data, level, out = argv[1:]
    resources = os.path.join(data, "Resources")
    text = read(level)
    command = ["convert", "-size", "800x600", "xc:black"]
    background = re.search(r"Background Type=([^\r\n]*)", text)
    if background:
        definition = read(os.path.join(resources, background.group(1) + ".Background"))
        image = re.search(r"Background Image=([^\r\n]*)", definition)
        if image and image.group(1) and image.group(1) != "!None":
            command += [os.path.join(resources, image.group(1) + ".tga"), "-geometry", "+0+0", "-composite"]
    # A brick's stored position is the top-left of its 68 x 46 cell; the brick's picture is centred in the cell.
    pictures = {}
    for x, y, style in re.findall(r"Brick Position=([-\d.]+),([-\d.]+)\s+Style Sheet=([^\r\n]*)", text):
        if style not in pictures:
            pictures[style] = style_picture(resources, style)
        if pictures[style] is None:
            continue
        picture, width, height = pictures[style]
        command += [picture, "-gravity", "NorthWest", "-geometry",
                    "+%d+%d" % (float(x) + 34 - width // 2, float(y) + 23 - height // 2), "-composite"]
    command += [os.path.join(resources, "Score Board Frame.tga"), "-geometry", "+0+0", "-composite"]
    parts = os.path.join(resources, "Player Parts")
    command += [os.path.join(parts, "-RS Normal Shield", "0000.tga"), "-geometry", "+295+536", "-composite"]
    command += [os.path.join(resources, "-Falcon", "0004.tga"), "-geometry", "+286+544", "-composite"]
    command += [os.path.join(resources, "Balls", "-Ball", "0000.tga"), "-geometry", "+308+512", "-composite"]
    command.append(out)
    subprocess.run(command, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
