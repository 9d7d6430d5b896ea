#!/usr/bin/env bash
# Keeps pictures of every menu of the level editor and of the object editor, opened over the busiest round of the
# showcase set, for a person to look at: that each menu stands solid over the level and its entries read. The
# work folder's copy of the game starts its first round with that showcase round. Needs Xvfb, xdotool and
# ImageMagick; the pictures and a contact sheet go to BUILD/screenshots/editor-menus-look.
#     tools/editor-menus-screenshots.sh BUILD_FOLDER     (a build whose game/ holds caromble and its data)
set -u
BUILD="$(cd "${1:?usage: editor-menus-screenshots.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/.." && pwd)"
RUN=editor-menus-look
BUSIEST="Showcase/Round 11 Chain Blast"
before_launch() {
    local set="$WORK/game/Data/Resources/Caromble Emberwastes Standard.CarombleZ"
    sed -i "0,\|Round=Emberwastes/Round 01 First Light|s||Round=$BUSIEST|" "$set"
    grep -q "Round=$BUSIEST" "$set" || echo "warning: the first round is not $BUSIEST" >&2
}
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
open_editor || exit 1
xdotool mousemove --window "$window" 300 560
sleep 1
shot 10-editor
# The palette's menu bar stands at the top right.
# File, Edit, Select, Align, Decorations and Help, one after the other.
n=11
for x in 538 570 609 652 714 775; do
    xdotool mousemove --window "$window" "$x" 32
    sleep 0.5
    press "$x" 32
    sleep 2
    shot "$n-level-editor-menu-$x"
    key Escape
    sleep 1
    n=$((n + 1))
done
# A brick selected and Enter: the object editor; its "Edit" menu and the "Insert Property" list under it.
press 400 300
sleep 1
key Return
sleep 2
shot 20-object-editor
press 22 37
sleep 2
shot 21-object-editor-edit-menu
xdotool mousemove --window "$window" 70 76
sleep 0.5
press 70 76
sleep 2
shot 22-object-editor-insert-property
key Escape
sleep 0.5
key Escape
sleep 1
end_game
montage -geometry 400x300+2+2 -tile 4x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
