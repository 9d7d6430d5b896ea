#!/usr/bin/env bash
# Decorations of the background layer on a real X display (Xvfb), driven as a person would: in the level editor
# the background layer is made editable and Decorations -> New Shape puts a filled shape at the middle of the screen;
# its green fill is seen there over the background picture at once, dragged away it is seen where it went and no
# longer where it was, and F6's test play shows it where it was left. Decorations -> New Decal puts a decal without
# a picture that is framed by a square which a click picks. The pictures stay in BUILD/screenshots/editor-decorations
# for review.
# Exits 77 (skipped) without Xvfb, xdotool, ImageMagick or the pointer probe (BUILD/probe/pointer_image).
# Usage: EditorDecorationsXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: EditorDecorationsXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=editor-decorations
[ -x "$BUILD/probe/pointer_image" ] || { echo "skipped: the pointer probe is not built (libxfixes)"; exit 77; }
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
open_editor || exit 1
shot 04-editor

# green_at PICTURE X Y: the pixel is the new shape's fill, green (40, 140, 40) as a 16-bit screen shows it.
green_at() {
    local rgb
    rgb="$(convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" \
        info: 2>/dev/null)" || return 1
    echo "pixel at $2,$3: $rgb"
    set -- $rgb
    [ "$1" -le 60 ] && [ "$2" -ge 120 ] && [ "$2" -le 160 ] && [ "$3" -le 60 ]
}
not_green_at() { ! green_at "$@"; }

# The layer list in the bottom-left corner: the background layer's Edit box.
BACKGROUND_EDIT_X=45 BACKGROUND_ROW_Y=571
# The palette's menu bar: Decorations, and its entries New Shape and New Decal.
DECORATIONS_X=700 MENU_Y=33 NEW_SHAPE_Y=54 NEW_DECAL_Y=73
press $BACKGROUND_EDIT_X $BACKGROUND_ROW_Y
sleep 0.5
check "before: no green where the shape will be" not_green_at "$SHOTS/04-editor.png" 400 270

# New Shape: the default shape (an hourglass about 100 pixels wide and 120 high) at the screen's middle, 400, 300.
press $DECORATIONS_X $MENU_Y
sleep 1
press 615 $NEW_SHAPE_Y
sleep 2
shot 05-new-shape
check "a new shape on the background layer is seen in the editor over the background picture" \
    green_at "$SHOTS/05-new-shape.png" 400 270

# Dragged 60 pixels down in small steps, it is seen where it went and no longer where it was.
xdotool mousemove --window "$window" 400 300
sleep 0.3
xdotool mousedown 1
for y in $(seq 305 5 360); do
    xdotool mousemove --window "$window" 400 "$y"
    sleep 0.1
done
xdotool mouseup 1
sleep 1.5
shot 06-moved
check "the moved shape is seen where it went" green_at "$SHOTS/06-moved.png" 400 330
check "and not where it was" not_green_at "$SHOTS/06-moved.png" 400 270

# F6 plays the round: the shape stands on the background picture in play too.
press 200 450
sleep 0.5
key F6
poll 120 probe_differs "$SHOTS/06-moved.png" "$BRICKS" 3000
sleep 3
shot 07-test-play
check "test play shows the shape where it was left" green_at "$SHOTS/07-test-play.png" 400 330

# Back in the editor, a new decal without a picture is framed by a square that a click picks.
for _ in 1 2 3 4 5; do
    key Escape
    sleep 2
    probe
    green_at "$WORK/probe.png" 400 330 >/dev/null && differs "$SHOTS/07-test-play.png" "$WORK/probe.png" \
        100x100+520+20 2000 && break
done
sleep 1
# The layer list keeps the background layer editable.
shot 08-back-in-editor
press $DECORATIONS_X $MENU_Y
sleep 1
press 615 $NEW_DECAL_Y
sleep 2
shot 09-new-decal
# The selection frame of the decal's square stands 18 pixels round the middle of the screen: its bottom-right
# corner (a pictureless decal used to be a few pixels, its frame a knot of handles round the middle).
CORNER=10x10+413+313
check "a new decal is framed by a square that can be seen" differs "$SHOTS/08-back-in-editor.png" \
    "$SHOTS/09-new-decal.png" "$CORNER" 8
# A brick of the round is picked first (bricks come before the background layer); then a click inside the square,
# away from the middle, picks the decal again: its frame's corner comes back. (A decal without a picture is hit
# wherever the click finds nothing in front of it.)
press 100 100
sleep 1.5
shot 10-brick-picked
press 410 305
sleep 1.5
shot 11-decal-picked
check "a click inside the square picks the decal" differs "$SHOTS/10-brick-picked.png" "$SHOTS/11-decal-picked.png" \
    "$CORNER" 8
end_game

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
[ "$FAILURES" = 0 ]
