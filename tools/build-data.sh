#!/usr/bin/env bash
# Brings the game's data folder (the folder "Data" beside the executable) up to date: copies the committed files of
# data/ that are newer than their copies, keeping their times so that caches built from them stay valid, then
# renders the artwork, sound effects and music from their sources in tools/, each only where its source changed.
set -euo pipefail
TOOLS="$(cd "$(dirname "$0")" && pwd)"
DATA="${1:?usage: build-data.sh DATA_FOLDER}"
mkdir -p "$DATA"
cp -R -p -u "$TOOLS/../data/." "$DATA/"
python3 "$TOOLS/make-art.py" "$DATA"
python3 "$TOOLS/make-sounds.py" "$DATA"
python3 "$TOOLS/make-music.py" "$DATA"
