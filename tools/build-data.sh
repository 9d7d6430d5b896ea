#!/usr/bin/env bash
# Brings the game's data folder (the folder "Data" beside the executable) up to date: copies the committed files of
# data/ that are newer than their copies, keeping their times so that caches built from them stay valid, and
# removes copies of files that data/ no longer holds; then renders the artwork, sound effects and music from their
# sources in tools/, side by side, each piece only where its source changed, and gives the copied rounds of the
# bundled round sets their thumbnails.
set -euo pipefail
TOOLS="$(cd "$(dirname "$0")" && pwd)"
DATA="${1:?usage: build-data.sh DATA_FOLDER}"
mkdir -p "$DATA"
cp -R -p -u "$TOOLS/../data/." "$DATA/"
# Copies of committed files that were since removed from data/ go too (the list of the last copy says which).
committed="$(cd "$TOOLS/../data" && find . -type f | LC_ALL=C sort)"
if [ -f "$DATA/.committed-files" ]; then
    LC_ALL=C comm -23 "$DATA/.committed-files" <(printf '%s\n' "$committed") | while IFS= read -r gone; do
        rm -f "$DATA/$gone"
    done
fi
printf '%s\n' "$committed" >"$DATA/.committed-files"
pids=()
for tool in make-art.py make-sounds.py make-music.py; do
    python3 "$TOOLS/$tool" "$DATA" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
# The rounds' thumbnails are drawn from the rendered artwork.
python3 "$TOOLS/make-thumbnails.py" "$DATA" || status=1
exit $status
