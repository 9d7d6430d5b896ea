#!/usr/bin/env bash
# Renders the drawn artwork (tools/art/*.svg) into the data folder as the TGA images the game loads:
# tools/art/<name>.svg becomes <data folder>/Resources/<name>.tga. Only images older than their drawing are
# rendered again.
set -euo pipefail
ART="$(cd "$(dirname "$0")/art" && pwd)"
OUT="${1:?usage: render-art.sh DATA_FOLDER}/Resources"
mkdir -p "$OUT"
for svg in "$ART"/*.svg; do
    name="$(basename "$svg" .svg)"
    tga="$OUT/$name.tga"
    if [ ! -e "$tga" ] || [ "$svg" -nt "$tga" ]; then
        png="$(mktemp --suffix=.png)"
        rsvg-convert "$svg" -o "$png"
        # ImageMagick tags TGAs as bottom-left without turning their rows, which other readers (and ours) show
        # upside down: a top-left origin stores the rows as they are.
        convert "$png" -alpha off -orient TopLeft -compress RLE "$tga"
        rm -f "$png"
        echo "Rendered $name"
    fi
done
