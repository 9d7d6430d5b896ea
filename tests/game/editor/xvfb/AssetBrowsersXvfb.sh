#!/usr/bin/env bash
# The asset browsers on a real X display (Xvfb), driven as a person would: in the level editor B opens the image
# browser over the bundled pictures; a cell chosen with the arrow keys and Enter opens the object editor on that
# asset (a HUD panel); the Browse button of its "Left Foo File" opens the page browser on the chosen page, whose
# "Select" closes it; the object editor's Edit > Brows Asset Dependencies shows what the panel uses, and the frames
# go on while the search over every asset runs. The game runs as a developer copy (no credits file), which offers
# the browsers and the asset buttons. The pictures stay in BUILD/screenshots/asset-browsers for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: AssetBrowsersXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: AssetBrowsersXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=asset-browsers
before_launch() { rm -f "$WORK/game/Data/Credits.txt"; }
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 01-main-menu

# A player, the main quest's first round, and Options -> Edit Level from its pause menu.
press 400 340
wait_differs "$SHOTS/01-main-menu.png" "$CENTRE" 8000
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
sleep 2
key Escape
sleep 2
rm -f "$WORK/last.png"
poll 30 menu_up
press 400 425
sleep 2
shot 02-options
press 400 368
poll 120 probe_differs "$SHOTS/02-options.png" 160x300+320+130 20000
sleep 3
key space
sleep 1.5
press 560 560
sleep 1
shot 03-editor

BROWSER=560x360+30+50     # the image browser's folder column and grid
TITLE=480x30+0+0          # the object editor's title
PAGES=400x300+170+50      # where the page browser's grid stands
ROWS=480x50+10+375        # the dependency browser's rows of what the panel uses
PROGRESS=200x24+280+518   # its progress line

# B opens the image browser.
key b
poll 30 probe_differs "$SHOTS/03-editor.png" "$BROWSER" 20000
sleep 4
shot 04-image-browser
check "B in the level editor opens the image browser" differs "$SHOTS/03-editor.png" \
    "$SHOTS/04-image-browser.png" "$BROWSER" 20000

# The last cell chosen with the arrow keys, Enter opens the object editor on it.
key Right
sleep 1
key Return
poll 30 probe_differs "$SHOTS/04-image-browser.png" "$TITLE" 2000
sleep 1.5
shot 05-object-editor
check "Enter on a cell opens the object editor on that asset" differs "$SHOTS/04-image-browser.png" \
    "$SHOTS/05-object-editor.png" "$TITLE" 2000

# Browse beside "Left Foo File" opens the page browser; Select takes the chosen page and closes it.
press 398 155
poll 30 probe_differs "$SHOTS/05-object-editor.png" "$PAGES" 20000
sleep 2
shot 06-page-browser
check "Browse opens the page browser" differs "$SHOTS/05-object-editor.png" "$SHOTS/06-page-browser.png" \
    "$PAGES" 20000
press 585 379
sleep 2
shot 07-selected
check "Select closes the page browser" differs "$SHOTS/06-page-browser.png" "$SHOTS/07-selected.png" "$PAGES" \
    20000

# Edit > Brows Asset Dependencies: what the panel uses appears at once, the search for its users runs on.
press 22 37
sleep 1
press 60 58
poll 30 probe_differs "$SHOTS/07-selected.png" "$ROWS" 1500
sleep 1
shot 08-dependencies
check "the dependency browser lists what the panel uses" differs "$SHOTS/07-selected.png" \
    "$SHOTS/08-dependencies.png" "$ROWS" 1500
sleep 3
shot 09-searching
check "frames go on while the search runs" differs "$SHOTS/08-dependencies.png" "$SHOTS/09-searching.png" \
    "$PROGRESS" 20
end_game

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 3x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
