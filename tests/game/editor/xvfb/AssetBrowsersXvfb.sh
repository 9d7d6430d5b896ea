#!/usr/bin/env bash
# The asset browsers on a real X display (Xvfb), driven as a person would: in the level editor B opens the image
# browser over the bundled pictures; a picture chosen with the arrow keys and Enter opens the object editor on that
# frame with its preview; the object editor's Edit > Brows Asset Dependencies searches every asset for what uses
# the frame, with its progress shown while the frames go on, and lists the users when it is done. The game runs as
# a developer copy (no credits file), which offers the browsers. The pictures stay in
# BUILD/screenshots/asset-browsers for review.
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
TITLE=480x30+0+0          # the object editor's title
PREVIEW=600x400+100+100   # the frame's preview on the object editor's page
REFERRERS=480x130+10+40   # the dependency browser's rows of the frame's users
PROGRESS=200x24+280+518   # its progress line

# B opens the image browser.
key b
poll 30 probe_differs "$SHOTS/03-editor.png" "$BROWSER" 20000
sleep 4
shot 04-image-browser
check "B in the level editor opens the image browser" differs "$SHOTS/03-editor.png" \
    "$SHOTS/04-image-browser.png" "$BROWSER" 20000

# The last picture chosen with the arrow keys, Enter opens the object editor on that frame with its preview.
key Right
sleep 1
key Return
poll 30 probe_differs "$SHOTS/04-image-browser.png" "$TITLE" 2000
sleep 2
shot 05-frame-preview
check "Enter on a picture opens the object editor on the frame" differs "$SHOTS/04-image-browser.png" \
    "$SHOTS/05-frame-preview.png" "$TITLE" 2000
check "the object editor shows the frame's preview" differs "$SHOTS/04-image-browser.png" \
    "$SHOTS/05-frame-preview.png" "$PREVIEW" 50000

# Edit > Brows Asset Dependencies: the search runs between frames, its progress line moving, then the users show.
press 22 37
sleep 1
press 60 58
poll 30 probe_differs "$SHOTS/05-frame-preview.png" "$REFERRERS" 3000
sleep 1
shot 06-searching
sleep 3
shot 07-searching
check "frames go on while the search runs" differs "$SHOTS/06-searching.png" "$SHOTS/07-searching.png" \
    "$PROGRESS" 20
# Every asset of the program is loaded on the way (sequences may build their caches first): the users show once
# the search is over.
poll 600 probe_differs "$SHOTS/06-searching.png" "$REFERRERS" 200
sleep 1
shot 08-users
check "the dependency browser lists the frame's users" differs "$SHOTS/06-searching.png" "$SHOTS/08-users.png" \
    "$REFERRERS" 200
end_game

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 3x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
