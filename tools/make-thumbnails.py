#!/usr/bin/env python3
"""Gives every round of the bundled round sets in a rendered data folder its thumbnail, the picture the level grid
shows: the round is drawn as it stands before play (as preview-level.py draws it), the default capture rectangle
of the play area is cut out, scaled to 105 x 80 and stored as JPEG bytes in the round's "Compressed Thumbnail"
property. Only the copies in the data folder are changed, and only those without a thumbnail, so a round copied
again from data/ after a change gets a new one.

    make-thumbnails.py DATA_FOLDER
"""

import glob
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The level's default capture rectangle (centre 318, 240, width 615, kept inside the play area) and thumbnail size.
CAPTURE = (11, 10, 615, 468)
SIZE = (105, 80)
QUALITY = 90
# Bytes of one line of the property's text form; the escape character, and the codes of the bytes escaped.
BYTES_PER_LINE = 81
ESCAPE = 33
ESCAPED = {33: 34, 255: 35, 123: 36, 125: 37}
CONTROL_SHIFT = 38


def encode(data):
    """The blob property's text form of the bytes, one line per 81 bytes."""
    lines = []
    for start in range(0, len(data), BYTES_PER_LINE):
        out = bytearray()
        for byte in data[start:start + BYTES_PER_LINE]:
            code = ESCAPED.get(byte)
            if code is None and byte <= 32:
                code = byte + CONTROL_SHIFT
            if code is None:
                out.append(byte)
            else:
                out += bytes((ESCAPE, code))
        lines.append(bytes(out))
    return lines


def thumbnail(preview, data, level, work):
    picture = os.path.join(work, "level.png")
    preview.main(["preview-level.py", data, level, picture])
    jpeg = os.path.join(work, "thumbnail.jpg")
    x, y, w, h = CAPTURE
    subprocess.run(["convert", picture, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-resize",
                    "%dx%d!" % SIZE, "-quality", str(QUALITY), "-sampling-factor", "2x2", "-strip", jpeg], check=True)
    with open(jpeg, "rb") as f:
        return f.read()


def store(level, jpeg):
    with open(level, "rb") as f:
        text = f.read()
    end = text.rstrip().rfind(b"}")
    block = [b"\tCompressed Thumbnail=%d bytes of binary in ASCII esc" % len(jpeg), b"\t{"]
    block += [b"\t\t" + line for line in encode(jpeg)]
    block.append(b"\t}")
    with open(level, "wb") as f:
        f.write(text[:end] + b"\r\n".join(block) + b"\r\n" + text[end:])


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    if shutil.which("convert") is None:
        print("make-thumbnails: convert is missing; the rounds keep the default picture (install imagemagick)")
        return 0
    data = argv[1]
    spec = importlib.util.spec_from_file_location("preview_level", os.path.join(HERE, "preview-level.py"))
    preview = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(preview)
    # The rounds of the bundled round sets: every level outside the game's own "Rounds" folder.
    levels = [path for path in glob.glob(os.path.join(data, "Resources", "*", "*.Caromble"))
              if os.path.basename(os.path.dirname(path)) != "Rounds"]
    work = tempfile.mkdtemp(prefix="caromble-thumbnails-")
    try:
        for level in sorted(levels):
            with open(level, "rb") as f:
                if b"Compressed Thumbnail=" in f.read():
                    continue
            store(level, thumbnail(preview, data, level, work))
            print("Thumbnail of %s" % os.path.relpath(level, data))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
