#!/usr/bin/env bash
# The object editor over the level editor on a real X display (Xvfb), driven as a person would: in the editor a
# placed brick is selected and Enter opens the object editor on it; a spin of the editor changes the brick on the
# playfield, and Ctrl+Z takes the change back while the object editor stays open on the brick; Esc closes it.
# The pictures stay in BUILD/screenshots/object-editor for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: ObjectEditorXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: ObjectEditorXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=object-editor
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
open_editor || exit 1
shot 03-editor

# A brick placed by a right click, then selected by a click.
xdotool mousemove --window "$window" 300 450
sleep 0.3
xdotool click 3
sleep 1.5
press 300 450
sleep 1
shot 04-selected

TITLE=480x50+0+0     # the object editor's title and menu bar, at the top left
WIDE=40x30+240+435   # left of the placed brick: covered once the brick is three times as wide
BRICK=140x40+230+430 # the placed brick and its surroundings

# Enter opens the object editor on it.
key Return
poll 30 probe_differs "$SHOTS/04-selected.png" "$TITLE" 3000
sleep 1
shot 05-object-editor
check "Enter on a selected brick opens the object editor" differs "$SHOTS/04-selected.png" \
    "$SHOTS/05-object-editor.png" "$TITLE" 3000

# The first spin of its first page is the brick's width scale: typed 3, the brick is three times as wide.
key Tab
sleep 0.5
key ctrl+a
xdotool type --window "$window" --delay 100 "3"
key Tab
sleep 2
shot 06-spin-changed
check "a spin of the object editor changes the brick" differs "$SHOTS/05-object-editor.png" \
    "$SHOTS/06-spin-changed.png" "$WIDE" 300

# Ctrl+Z takes the change back; the object editor shows the brick again.
key ctrl+z
sleep 2
shot 07-undone
check "Ctrl+Z takes the spin's change back" alike "$SHOTS/05-object-editor.png" "$SHOTS/07-undone.png" "$BRICK" 400
check "the object editor stays on the brick after Ctrl+Z" differs "$SHOTS/04-selected.png" "$SHOTS/07-undone.png" \
    "$TITLE" 3000

# A click on an empty place selects nothing, and the object editor follows: it closes.
press 140 520
sleep 1.5
shot 08-deselected
check "selecting nothing closes the object editor" alike "$SHOTS/04-selected.png" "$SHOTS/08-deselected.png" \
    "$TITLE" 1500
end_game

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 3x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
