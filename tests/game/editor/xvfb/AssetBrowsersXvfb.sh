#!/usr/bin/env bash
# The asset browsers on a real X display (Xvfb), driven as a person would: in the level editor B opens the image
# browser over the bundled pictures; the backgrounds' folder is opened with the arrow keys and Enter, and its last
# picture opens the object editor on that frame with its preview; the object editor's Edit > Brows Asset
# Dependencies searches every asset for what uses the frame, with its progress shown while the frames go on, and
# lists the users when it is done (every picture of that folder is the image of a background definition); a double
# click on the first user shows what that background definition uses. The game runs as a developer copy (no credits
# file), which offers the browsers. The pictures stay in BUILD/screenshots/asset-browsers for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: AssetBrowsersXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: AssetBrowsersXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=asset-browsers
before_launch() { rm -f "$WORK/game/Data/Credits.txt"; }
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
open_editor || exit 1
press 560 560
sleep 1
shot 03-editor

BROWSER=560x360+30+50     # the image browser's folder column and grid
GRID=430x320+165+55       # its grid of pictures
TITLE=480x30+0+0          # the object editor's title
PREVIEW=600x400+100+100   # the frame's preview on the object editor's page
REFERRERS=480x130+10+40   # the dependency browser's rows of the frame's users
REFERENCES=480x130+10+375 # its rows of what the chosen item uses
PROGRESS=200x24+280+518   # its progress line

# still PICTURE GEOMETRY: two shots a third of a second apart agree in the region (what was being drawn has
# settled); the second stays in PICTURE.
still() {
    probe || return 1
    cp "$WORK/probe.png" "$WORK/still.png"
    sleep 0.3
    probe && alike "$WORK/still.png" "$WORK/probe.png" "$2" 20 && cp "$WORK/probe.png" "$1"
}

# rows_shown PICTURE GEOMETRY: a list's region holds rows of text: an empty list is its plain ground and frame, a
# few dozen colours; rows of anti-aliased text bring well over a hundred.
rows_shown() {
    local colours
    colours=$(convert "$1" -crop "$2" +repage -format '%k' info: 2>/dev/null) || return 1
    [ "${colours:-0}" -gt 80 ]
}

# B opens the image browser.
key b
poll 30 probe_differs "$SHOTS/03-editor.png" "$BROWSER" 20000
poll 30 still "$SHOTS/04-image-browser.png" "$GRID"
check "B in the level editor opens the image browser" differs "$SHOTS/03-editor.png" \
    "$SHOTS/04-image-browser.png" "$BROWSER" 20000

# The first cell of the root folder is the backgrounds' folder: Left selects it, Enter opens it.
key Left
poll 10 probe_differs "$SHOTS/04-image-browser.png" "$GRID" 200
key Return
poll 30 probe_differs "$SHOTS/04-image-browser.png" "$GRID" 20000
poll 30 still "$SHOTS/05-backgrounds.png" "$GRID"
check "Enter on the folder's cell shows the folder" differs "$SHOTS/04-image-browser.png" \
    "$SHOTS/05-backgrounds.png" "$GRID" 20000

# Its last picture, chosen with the arrow keys, Enter opens the object editor on that frame with its preview.
key Right
poll 10 probe_differs "$SHOTS/05-backgrounds.png" "$GRID" 200
key Return
poll 30 probe_differs "$SHOTS/05-backgrounds.png" "$TITLE" 2000
poll 30 still "$SHOTS/06-frame-preview.png" "$PREVIEW"
check "Enter on a picture opens the object editor on the frame" differs "$SHOTS/05-backgrounds.png" \
    "$SHOTS/06-frame-preview.png" "$TITLE" 2000
check "the object editor shows the frame's preview" differs "$SHOTS/05-backgrounds.png" \
    "$SHOTS/06-frame-preview.png" "$PREVIEW" 50000

# Edit > Brows Asset Dependencies: the search runs between frames, its progress line moving, then the users show.
press 22 37
poll 10 probe_differs "$SHOTS/06-frame-preview.png" 200x60+0+40 300
press 60 58
poll 30 probe_differs "$SHOTS/06-frame-preview.png" "$REFERRERS" 3000
shot 07-searching
if rows_shown "$SHOTS/07-searching.png" "$REFERRERS"; then
    # A quick machine can end the search before the first picture of it is taken: the progress line is then not
    # seen moving (the stepped search's own tests hold it to running between frames), and the users already show.
    echo "note: the search ended before its first picture; its progress was not seen moving"
    poll 30 still "$SHOTS/09-users.png" "$REFERRERS"
else
    poll 60 probe_differs "$SHOTS/07-searching.png" "$PROGRESS" 20
    shot 08-searching
    check "frames go on while the search runs" differs "$SHOTS/07-searching.png" "$SHOTS/08-searching.png" \
        "$PROGRESS" 20
    # Every asset of the program is loaded on the way (sequences may build their caches first): the users show once
    # the search is over.
    poll 900 probe_differs "$SHOTS/07-searching.png" "$REFERRERS" 200
    poll 30 still "$SHOTS/09-users.png" "$REFERRERS"
fi
check "the dependency browser lists the frame's users" rows_shown "$SHOTS/09-users.png" "$REFERRERS"

# A double click on the first user (a background definition) shows that definition and what it uses at once. The
# row is selected by a click of its own first, and the double click comes a second later, as a person's would. The
# game tells a double click by the time between the presses as it takes them in, once a frame: a frame slower than
# that time (a sanitizer build on a busy machine) loses it, so one that brought nothing is made again.
for _ in 1 2 3; do
    press 60 60
    sleep 1
    xdotool click --repeat 2 --delay 60 1
    poll 15 probe_differs "$SHOTS/09-users.png" "$REFERENCES" 200 && break
done
poll 30 still "$SHOTS/10-user-references.png" "$REFERENCES"
check "a user's row shows what that user uses" differs "$SHOTS/09-users.png" "$SHOTS/10-user-references.png" \
    "$REFERENCES" 200
end_game

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
