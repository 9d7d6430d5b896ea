#!/usr/bin/env bash
# The level editor on a real X display (Xvfb), driven as a person would: a round is started, the pause menu's
# Options -> Edit Level opens the editor over it; a right click places a brick, a left drag moves it, Ctrl+click and
# the rubber band select several, the wheel changes the style, the rotate-and-scale handles turn and widen a brick,
# a brick on a locked layer cannot be picked and a hidden layer is not drawn,
# Ctrl+Z and Ctrl+Y step back and forth (a drag, a turn or a scaling is one step), F6 plays the round (with no
# pointer shown) and Esc comes back to the editor, and Esc then leaves it; the round file read back holds what was on
# screen. The pictures stay in BUILD/screenshots/editor for review.
# Exits 77 (skipped) without Xvfb, xdotool, ImageMagick or the pointer probe (BUILD/probe/pointer_image).
# Usage: EditorXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: EditorXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=editor
[ -x "$BUILD/probe/pointer_image" ] || { echo "skipped: the pointer probe is not built (libxfixes)"; exit 77; }
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
open_editor || exit 1
check "Options -> Edit Level opens the editor over the round" differs "$SHOTS/02-options.png" \
    "$SHOTS/03-welcome.png" 160x300+320+130 20000
shot 05-editor
PLACE=120x80+240+410 # around the point where the brick is placed
MOVED=120x80+300+410 # around where the drag takes it
# Inside the brick at either place: a selected brick is framed by the rotate-and-scale handles, which stand
# outside it, so that only its face is compared between shots with and without a selection.
PLACE_INSIDE=28x10+286+445
MOVED_INSIDE=28x10+346+445

# A right click places a brick of the style chosen in the palette (the red one) under the pointer.
press 541 372
sleep 0.5
xdotool mousemove --window "$window" 300 450
sleep 0.3
xdotool click 3
sleep 1.5
shot 06-placed
check "a right click places a brick" differs "$SHOTS/05-editor.png" "$SHOTS/06-placed.png" 68x46+266+427 800

# A left drag moves it in many small steps.
xdotool mousedown 1
for x in $(seq 305 5 360); do
    xdotool mousemove --window "$window" "$x" 450
    sleep 0.1
done
xdotool mouseup 1
sleep 1.5
shot 07-moved
check "a left drag moves the brick" alike "$SHOTS/05-editor.png" "$SHOTS/07-moved.png" 40x46+266+427 200
check "the moved brick stands at the pointer" differs "$SHOTS/05-editor.png" "$SHOTS/07-moved.png" \
    40x40+340+430 600

# Ctrl+Z undoes the whole drag at once; Ctrl+Y does it again.
key ctrl+z
sleep 1.5
shot 08-undone
check "Ctrl+Z takes the whole drag back" alike "$SHOTS/06-placed.png" "$SHOTS/08-undone.png" "$PLACE_INSIDE" 60
key ctrl+y
sleep 1.5
shot 09-redone
check "Ctrl+Y moves it again" alike "$SHOTS/07-moved.png" "$SHOTS/09-redone.png" "$MOVED_INSIDE" 60

# A click selects it, the wheel changes its style, and the wheel the other way brings the red style back.
press 360 450
sleep 0.5
xdotool click 4
sleep 1.5
shot 10-restyled
check "the wheel changes the selected brick's style" differs "$SHOTS/09-redone.png" "$SHOTS/10-restyled.png" \
    40x30+340+435 300
xdotool click 5
sleep 1.5
shot 10b-style-back
check "the wheel the other way brings the style back" alike "$SHOTS/09-redone.png" "$SHOTS/10b-style-back.png" \
    "$MOVED_INSIDE" 80

# The rotate-and-scale handles frame the selected brick: what the selection adds to the picture, the handles and
# the rotator above them, gives the frame. Dragging the rotator a quarter turn clockwise turns the brick, and Ctrl+Z
# takes the whole drag back in one step; dragging the right handle outwards widens it, and Ctrl+Z takes that back.
AREA=240x150+240+360
shot 10c-handles
handle_frame() { # handle_frame WITHOUT WITH: sets L T R B, the box the handles take in the window
    convert "$1" -crop "$AREA" +repage "$WORK/frame-a.png"
    convert "$2" -crop "$AREA" +repage "$WORK/frame-b.png"
    compare -fuzz 20% "$WORK/frame-a.png" "$WORK/frame-b.png" -compose src -highlight-color white \
        -lowlight-color black "$WORK/frame-d.png" 2>/dev/null
    read -r W H L T <<<"$(convert "$WORK/frame-d.png" -format "%@" info: | tr 'x+' '  ')"
    L=$((L + 240)) T=$((T + 360)) R=$((L + W - 1)) B=$((T + H - 1))
    # The rotator's picture (11 pixels) tops the box 26 pixels above the bounds; the bottom corners end 11 below.
    CX=$(((L + R) / 2)) CY=$(((T + 26 + B - 11) / 2))
    echo "handle frame ${L},${T} to ${R},${B}: centre ${CX},${CY}"
}
handle_frame "$SHOTS/09-redone.png" "$SHOTS/10c-handles.png"
check "a selected brick gets the handle frame with the rotator above it" test $((CY - T)) -ge 25
drag_along() { # drag_along X,Y ...: the left button held through the points
    local first=1 point
    for point in "$@"; do
        xdotool mousemove --window "$window" "${point%,*}" "${point#*,}"
        sleep 0.15
        if [ $first = 1 ]; then
            xdotool mousedown 1
            sleep 0.2
            first=0
        fi
    done
    sleep 0.2
    xdotool mouseup 1
}
RADIUS=$((CY - T - 5))
drag_along $(awk -v x="$CX" -v y="$CY" -v r="$RADIUS" 'BEGIN { for (a = 0; a <= 90; a += 10) {
    t = a * 3.14159265 / 180; printf "%d,%d ", x + r * sin(t) + 0.5, y - r * cos(t) + 0.5 } }')
sleep 1.5
shot 10d-turned
BRICK_AT="50x50+$((CX - 25))+$((CY - 25))"
check "dragging the rotator a quarter turn turns the brick" differs "$SHOTS/10c-handles.png" "$SHOTS/10d-turned.png" \
    "$BRICK_AT" 150
key ctrl+z
sleep 1.5
xdotool mousemove --window "$window" "$CX" "$CY"
sleep 1
shot 10e-turn-undone
check "Ctrl+Z takes the whole turn back" alike "$SHOTS/09-redone.png" "$SHOTS/10e-turn-undone.png" "$BRICK_AT" 300
press "$CX" "$CY"
sleep 1.5
shot 10f-handles-again
handle_frame "$SHOTS/10e-turn-undone.png" "$SHOTS/10f-handles-again.png"
RIGHT_X=$((R - 5))
drag_along "$RIGHT_X,$CY" $(for dx in 8 16 24 32 40; do printf "%d,%d " $((RIGHT_X + dx)) "$CY"; done)
sleep 1.5
shot 10g-widened
# Beyond the old frame, level with the brick's middle: empty before, brick after.
WIDENED="12x10+$((R + 8))+$((CY - 5))"
check "dragging the right handle outwards widens the brick" differs "$SHOTS/10f-handles-again.png" \
    "$SHOTS/10g-widened.png" "$WIDENED" 40
key ctrl+z
sleep 1.5
xdotool mousemove --window "$window" "$CX" "$CY"
sleep 1
shot 10h-scale-undone
check "Ctrl+Z takes the whole scaling back" alike "$SHOTS/10e-turn-undone.png" "$SHOTS/10h-scale-undone.png" \
    "50x50+$((CX - 25))+$((CY - 25))" 300

# The layer list in the bottom-left corner: with the brick layer's Edit box unticked a click on the brick selects
# nothing (no handle frame comes), and with its View box unticked the bricks are not drawn; ticking both again
# brings both back.
BRICK_VIEW_X=28 BRICK_EDIT_X=45 BRICK_ROW_Y=541
press $BRICK_EDIT_X $BRICK_ROW_Y
sleep 0.5
press "$CX" "$CY"
sleep 1.5
shot 10i-layer-locked
check "a brick on a locked layer cannot be picked" alike "$SHOTS/10h-scale-undone.png" \
    "$SHOTS/10i-layer-locked.png" "70x70+$((CX - 35))+$((CY - 45))" 60
press $BRICK_VIEW_X $BRICK_ROW_Y
sleep 1.5
shot 10j-layer-hidden
check "a hidden brick layer is not drawn" differs "$SHOTS/10i-layer-locked.png" "$SHOTS/10j-layer-hidden.png" \
    "$BRICKS" 20000
press $BRICK_VIEW_X $BRICK_ROW_Y
sleep 0.5
press $BRICK_EDIT_X $BRICK_ROW_Y
sleep 0.5
press "$CX" "$CY"
sleep 1.5
shot 10k-layer-back
check "ticked again, the brick layer is drawn and its brick picked" differs "$SHOTS/10i-layer-locked.png" \
    "$SHOTS/10k-layer-back.png" "70x70+$((CX - 35))+$((CY - 45))" 100
# The next clicks start from nothing selected.
press 300 260
sleep 0.5

# Ctrl+click adds another brick of the round, and the rubber band selects several.
xdotool keydown ctrl
press 100 100
xdotool keyup ctrl
sleep 0.5
xdotool mousemove --window "$window" 20 300
xdotool mousedown 1
for y in 280 240 200 160 120; do
    xdotool mousemove --window "$window" 400 "$y"
    sleep 0.1
done
sleep 0.3
shot 11-rubber-band
xdotool mouseup 1
sleep 1
shot 12-band-selected
check "the rubber band is drawn while it is dragged" differs "$SHOTS/10-restyled.png" "$SHOTS/11-rubber-band.png" \
    400x200+10+110 300

# F6 plays the round; Esc comes back to the editor, and Esc then leaves it.
key F6
# The test game lays the bricks again: the brick area changes once it plays.
poll 120 probe_differs "$SHOTS/12-band-selected.png" "$BRICKS" 3000
sleep 2
shot 13-test-play
# Back in the editor the round stands still: the score board's clock stops. (An Esc during the test game's brick
# show only skips the show, so Esc is pressed again until the editor is back.)
poll 90 clock_runs
check "play hides the pointer" pointer_hidden
back_to_editor
sleep 1
shot 14-back-in-editor
check "Esc in the test game comes back to the editor with the moved brick" differs "$SHOTS/05-editor.png" \
    "$SHOTS/14-back-in-editor.png" 40x40+340+430 600
key Escape
rm -f "$WORK/last.png"
poll 60 menu_up
shot 15-left
check "Esc leaves the editor for the main menu" alike "$SHOTS/01-main-menu.png" "$SHOTS/15-left.png" "$BUTTONS" 2000
end_game

report_run
