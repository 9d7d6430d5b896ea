#!/usr/bin/env bash
# Brings the game's data folder (the folder "Data" beside the executable) up to date: copies the committed files of
# data/ that are newer than their copies, keeping their times so that caches built from them stay valid, then
# renders the artwork, sound effects and music from their sources in tools/, side by side, each piece only where
# its source changed.
set -euo pipefail
TOOLS="$(cd "$(dirname "$0")" && pwd)"
DATA="${1:?usage: build-data.sh DATA_FOLDER}"
mkdir -p "$DATA"
cp -R -p -u "$TOOLS/../data/." "$DATA/"
pids=()
for tool in make-art.py make-sounds.py make-music.py; do
    python3 "$TOOLS/$tool" "$DATA" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit $status
