#!/usr/bin/env bash
# The level editor's tool palette on a real X display (Xvfb), driven as a person would: the palette stands at the
# top right with its menu bar; the "Edit" menu opens and "Display Power-Up Weight" shows the power-up weights; a
# style picked in the palette's grid is the one a right click places; the round number opens the round list, where
# Shift+Down moves the current round one place down and the editor follows it.
# The pictures stay in BUILD/screenshots/editor-menus for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: EditorMenusXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: EditorMenusXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=editor-menus
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
open_editor || exit 1
xdotool mousemove --window "$window" 300 300
sleep 1
shot 03-editor
PALETTE=170x150+525+20   # the palette's menu bar, round controls and background choice, over the score board
MENU=250x470+525+45      # where the "Edit" menu opens
CENTRE_BOX=240x160+280+220
ROUND=34x20+542+47       # the palette's round number

check "the tool palette stands at the top right" differs "$SHOTS/02-options.png" "$SHOTS/03-editor.png" "$PALETTE" 3000

# A right click places a brick of the palette's first style; a click selects it and Enter shows its properties.
xdotool mousemove --window "$window" 300 450
sleep 0.3
xdotool click 3
sleep 1.5
press 300 450
sleep 1
key Return
sleep 2
shot 04-object-editor
check "the object editor shows its pages over the editor" differs "$SHOTS/03-editor.png" \
    "$SHOTS/04-object-editor.png" 300x150+60+80 6000
key Escape
sleep 1
xdotool mousemove --window "$window" 300 300
sleep 0.5
shot 05-closed

# The "Edit" menu of the palette's menu bar, and its last entry: the power-up weights of the round.
press 570 32
poll 30 probe_differs "$SHOTS/05-closed.png" "$MENU" 6000
sleep 0.5
shot 06-edit-menu
check "the Edit menu opens" differs "$SHOTS/05-closed.png" "$SHOTS/06-edit-menu.png" "$MENU" 6000
press 600 515
sleep 1
xdotool mousemove --window "$window" 100 560
poll 30 probe_differs "$SHOTS/05-closed.png" "$CENTRE_BOX" 6000
sleep 1
shot 07-power-up-weights
check "Display Power-Up Weight shows the weights" differs "$SHOTS/05-closed.png" "$SHOTS/07-power-up-weights.png" \
    "$CENTRE_BOX" 6000
key Escape
poll 30 probe_alike "$SHOTS/05-closed.png" "$CENTRE_BOX" 800
sleep 0.5
shot 08-weights-closed
check "Esc closes the weights" alike "$SHOTS/05-closed.png" "$SHOTS/08-weights-closed.png" "$CENTRE_BOX" 800

# A style picked in the palette's grid is the one the next right click places.
press 627 342
sleep 0.5
xdotool mousemove --window "$window" 200 450
sleep 0.3
xdotool click 3
sleep 1.5
xdotool mousemove --window "$window" 100 560
sleep 0.5
shot 09-second-style
check "a right click places a brick there" differs "$SHOTS/08-weights-closed.png" "$SHOTS/09-second-style.png" \
    40x20+180+440 300
convert "$SHOTS/09-second-style.png" -crop 40x16+280+442 +repage "$WORK/first-style.png"
convert "$SHOTS/09-second-style.png" -crop 40x16+180+442 +repage "$WORK/second-style.png"
check "the brick has the style picked in the palette" differs "$WORK/first-style.png" "$WORK/second-style.png" \
    40x16+0+0 200

# The round number opens the list of the set's rounds; Shift+Down moves the current round one place down, and
# the editor, still on that round, shows its new number once the list is closed.
press 558 57
sleep 1
xdotool mousemove --window "$window" 100 560
poll 30 probe_differs "$SHOTS/09-second-style.png" "$CENTRE_BOX" 6000
sleep 1
shot 10-levels
check "the round number opens the list of rounds" differs "$SHOTS/09-second-style.png" "$SHOTS/10-levels.png" \
    "$CENTRE_BOX" 6000
xdotool keydown --window "$window" shift
sleep 0.5
key Down
sleep 0.5
xdotool keyup --window "$window" shift
poll 30 probe_differs "$SHOTS/10-levels.png" 500x200+100+150 300
sleep 0.5
shot 11-moved
check "Shift+Down moves the round in the list" differs "$SHOTS/10-levels.png" "$SHOTS/11-moved.png" 500x200+100+150 300
key Escape
poll 30 probe_alike "$SHOTS/09-second-style.png" 200x100+300+450 800
sleep 1
shot 12-levels-closed
check "the list closes with Esc" alike "$SHOTS/09-second-style.png" "$SHOTS/12-levels-closed.png" 200x100+300+450 800
check "the editor's round is now the second" differs "$SHOTS/09-second-style.png" "$SHOTS/12-levels-closed.png" \
    "$ROUND" 100
end_game

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
