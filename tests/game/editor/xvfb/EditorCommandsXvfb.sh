#!/usr/bin/env bash
# The level editor's editing commands on a real X display (Xvfb), driven as a person would: in the editor over the first
# round a palette button shows its tool tip while the pointer rests on it, a right click places a brick, Ctrl+C copies
# it, Ctrl+V pastes the copy under the pointer, Ctrl+click adds the first brick to the selection and the Align Top key
# (8) lines the copy up with it; Ctrl+Z takes the alignment back. Then, with the canvas layer shown and made editable, Q
# ("New Shape") adds a shape decoration in the middle of the screen, the palette's "Ed.Shape" makes the outline editor
# the editor's tool, its pointer over an edge of the outline is its own "Add Point" (the arrow with Ctrl held, as in the
# menus), a drag moves a point of the outline and Ctrl+Z takes the move back; "Ed.Poly" grows a brick's collision
# polygon with = and saves its style sheet when it is switched off. The pictures stay in
# BUILD/screenshots/editor-commands for review. The pointer's pictures are read from the display with
# BUILD/probe/pointer_image.
# Exits 77 (skipped) without Xvfb, xdotool, ImageMagick or the pointer probe.
# Usage: EditorCommandsXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: EditorCommandsXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=editor-commands
[ -x "$BUILD/probe/pointer_image" ] || { echo "skipped: the pointer probe is not built (libxfixes)"; exit 77; }
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
# The menus show the game's own arrow as the pointer.
poll 120 menu_up
xdotool mousemove --window "$window" 760 60
sleep 1
check "the main menu's pointer is the game's arrow" pointer_is MouseCursor 0,0
open_editor || exit 1
xdotool mousemove --window "$window" 200 350
sleep 1
shot 03-editor

# Resting the pointer on the palette's first style button shows its name in a tip below the pointer; on the bare
# level it goes again.
TIP=80x14+540+211 # below the pointer at (541, 181), over the next row of style buttons
xdotool mousemove --window "$window" 538 178
sleep 0.3
xdotool mousemove --window "$window" 541 181
sleep 1
shot 03a-tool-tip
check "a palette button shows its tool tip" differs "$SHOTS/03-editor.png" "$SHOTS/03a-tool-tip.png" "$TIP" 300
xdotool mousemove --window "$window" 200 350
sleep 1
shot 03b-no-tool-tip
check "the tip goes when the pointer leaves the button" alike "$SHOTS/03-editor.png" "$SHOTS/03b-no-tool-tip.png" \
    "$TIP" 30

FIRST=60x40+270+430 # the brick placed at (300, 450)
COPY=60x40+390+490  # where the copy is pasted, around (420, 510), clear of the palette and the layer list
LINED=60x40+390+430 # where Align Top takes the copy: beside the first brick

# X turns the rotate-and-scale handles off, so that a selection changes no pixels beside its bricks.
xdotool mousemove --window "$window" 200 350
key x
sleep 0.5
# A right click places a brick, which stays selected; Ctrl+C copies it.
xdotool mousemove --window "$window" 300 450
sleep 0.3
xdotool click 3
sleep 1
# The game draws its pointer: it waits clear of the regions compared.
xdotool mousemove --window "$window" 200 350
sleep 0.5
shot 04-placed
check "a right click places a brick" differs "$SHOTS/03-editor.png" "$SHOTS/04-placed.png" "$FIRST" 600
key ctrl+c
sleep 0.5

# Ctrl+V with the pointer elsewhere pastes the copy centred under the pointer.
xdotool mousemove --window "$window" 420 510
sleep 0.5
key ctrl+v
sleep 1
xdotool mousemove --window "$window" 200 350
sleep 0.5
shot 05-pasted
check "Ctrl+V pastes the copy under the pointer" differs "$SHOTS/04-placed.png" "$SHOTS/05-pasted.png" "$COPY" 600
# The paste selects the copy alone: the first brick loses its selection frame (about 330 pixels); a moved brick would
# differ by over 1,000.
check "the first brick stays where it was" alike "$SHOTS/04-placed.png" "$SHOTS/05-pasted.png" "$FIRST" 600

# Ctrl+click adds the first brick to the selection; 8 aligns the tops of both.
xdotool keydown ctrl
press 300 450
xdotool keyup ctrl
sleep 0.5
xdotool mousemove --window "$window" 700 120
sleep 0.3
key 8
sleep 1.5
shot 06-aligned
check "Align Top moves the copy up beside the first brick" differs "$SHOTS/05-pasted.png" "$SHOTS/06-aligned.png" \
    "$LINED" 600
check "the copy has left its pasted place" alike "$SHOTS/03-editor.png" "$SHOTS/06-aligned.png" "$COPY" 300
# Selected now, the first brick wears its selection frame (about 330 pixels); a moved brick would differ by over 1,000.
check "the first brick did not move" alike "$SHOTS/05-pasted.png" "$SHOTS/06-aligned.png" "$FIRST" 600

# Ctrl+Z takes the alignment back.
key ctrl+z
sleep 1.5
shot 07-undone
# Undo clears the selection: the copy loses the selection frame it wore when it was pasted (about 300 pixels).
check "Ctrl+Z puts the copy back where it was pasted" alike "$SHOTS/05-pasted.png" "$SHOTS/07-undone.png" "$COPY" 600

SHAPE=120x120+340+240 # the new shape: 100 x 100 around the screen's middle (400, 300)
# Where the outline's top-right point (450, 250) is dragged to, (480, 220); it stops short of the first round's
# spinning ring just right of and below it (from x 492, y 228), whose turn differs from picture to picture.
DRAGGED=28x30+462+200

# Q needs an editable decoration layer: the View and Edit boxes of the canvas layer, at the top of the layer list at
# the bottom left (the canvas layer is drawn over the level; the background layer's pictures cover its
# decorations). The new shape is selected.
press 27 512
sleep 0.3
press 44 512
sleep 0.5
xdotool mousemove --window "$window" 200 350
sleep 0.3
shot 08-before-shape
key q
sleep 1.5
shot 09-new-shape
check "New Shape adds a shape in the middle of the screen" differs "$SHOTS/08-before-shape.png" \
    "$SHOTS/09-new-shape.png" "$SHAPE" 400

# "Ed.Shape" is offered for the selected shape; the outline editor draws its outline and points.
press 530 123
sleep 1
xdotool mousemove --window "$window" 200 350
sleep 0.5
shot 10-shape-tool
check "Ed.Shape shows the outline editor" differs "$SHOTS/09-new-shape.png" "$SHOTS/10-shape-tool.png" "$SHAPE" 40

# The tool's own pointer: just below the outline's top edge a press would add a point, and the pointer is the
# "Add Point" cross centred on the pointer; with Ctrl held a press there would do nothing, and the arrow shows.
check "away from the outline the pointer is the arrow" pointer_is MouseCursor 0,0
xdotool mousemove --window "$window" 400 252
sleep 1
check "over an edge Ed.Shape shows its Add Point pointer" pointer_is "Add Point" 16,16
shot 10a-add-point
check "the pointer is not drawn into the picture" alike "$SHOTS/10-shape-tool.png" "$SHOTS/10a-add-point.png" \
    20x8+394+240 3
xdotool keydown ctrl
xdotool mousemove --window "$window" 420 300
sleep 0.5
xdotool mousemove --window "$window" 400 252
sleep 1
check "with Ctrl held the edge offers nothing: the arrow" pointer_is MouseCursor 0,0
xdotool keyup ctrl

# A drag of the outline's top-right point takes it up and to the right.
xdotool mousemove --window "$window" 450 250
sleep 0.3
xdotool mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $((450 + 5 * step)) $((250 - 5 * step))
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
sleep 0.3
xdotool mousemove --window "$window" 200 350
sleep 1
shot 11-dragged
check "the drag moves the point and its edges" differs "$SHOTS/10-shape-tool.png" "$SHOTS/11-dragged.png" \
    "$DRAGGED" 20

# Ctrl+Z takes the move back (and the tool hands back to the default one with the selection undo clears).
key ctrl+z
sleep 1.5
shot 12-undone
check "Ctrl+Z takes the moved point back" alike "$SHOTS/09-new-shape.png" "$SHOTS/12-undone.png" "$DRAGGED" 10
check "the shape is still there after the undo" differs "$SHOTS/08-before-shape.png" "$SHOTS/12-undone.png" \
    "$SHAPE" 400

# "Ed.Poly" on the top-left red brick: = three times grows its style sheet's collision polygon by two to the power
# 3/4, and the points the tool draws move out past the brick; switching the tool off saves the style sheet.
POLYGON_LEFT=16x50+56+68 # left of the brick, where the grown polygon's left points land
press 100 95
sleep 0.5
press 530 138
sleep 0.5
xdotool mousemove --window "$window" 200 350
sleep 1
shot 14-polygon-tool
key equal equal equal
sleep 1
shot 15-polygon-grown
check "Ed.Poly grows the brick's collision polygon with =" differs "$SHOTS/14-polygon-tool.png" \
    "$SHOTS/15-polygon-grown.png" "$POLYGON_LEFT" 4
touch "$WORK/before-save"
sleep 1
press 530 138
sleep 1
SAVED="$(find "$WORK/game/Data" -name '*.BrickStyleSheet' -newer "$WORK/before-save" 2>/dev/null | head -1)"
check "switching Ed.Poly off saves the style sheet" test -n "$SAVED"
[ -n "$SAVED" ] && echo "saved: $SAVED"

key Escape
rm -f "$WORK/last.png"
poll 60 menu_up
shot 16-left
end_game

report_run
