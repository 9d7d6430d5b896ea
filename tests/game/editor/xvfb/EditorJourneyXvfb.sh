#!/usr/bin/env bash
# A level maker's whole journey on a real X display (Xvfb), in a copy of the game that players play (its data folder
# holds "Credits.txt"), driven as a person would: the editor opened over the main quest's first round refuses to
# change that shipped round; File -> Select/Create Level Set -> New makes the set "Journey", and the editor opens on
# its first round; two bricks are placed, one is dragged, the other deleted and brought back with Ctrl+Z, the
# dragged one is widened in the object editor; F6 plays the round and Esc comes back; Esc leaves the editor, which
# writes the set. The set's file read back holds exactly those two bricks; the program is started again and the
# file is still the same; the quest of other players' level sets finds the set, which is played. At the end the
# bundled data, of the copy and of the source tree, is byte for byte what it was.
# The pictures stay in BUILD/screenshots/editor-journey for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: EditorJourneyXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: EditorJourneyXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=editor-journey
# The checksums of every file of a data folder, one line each, in a fixed order; the picture caches that the first
# start makes in its "Cache" folder are not bundled data.
data_sums() { (cd "$1" && find . -path ./Cache -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum); }
# The copy stays a player's copy ("Credits.txt" kept); its bundled data is summed before the first start.
before_launch() { data_sums "$WORK/game/Data" >"$WORK/data-before.txt"; }
SOURCE_SUMS="$(data_sums "$SOURCE/data")"
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
. "$SOURCE/tests/game/online/xvfb/catalog-xvfb-setup.sh"
SET="$WORK/game/Rounds/Journey.CarombleZ"
bricks_of_round() { python3 "$SOURCE/tests/game/editor/xvfb/set-bricks.py" "$SET" 0; }

open_editor || exit 1
xdotool mousemove --window "$window" 100 560
CENTRE_BOX=240x160+280+220
# The round's name stands in the middle as the editor opens and then fades: the picture the note is compared with
# is taken once the middle stands still (two looks a second apart alike; the rings there spin).
centre_still() {
    probe && cp "$WORK/probe.png" "$WORK/centre-before.png" && sleep 1 && probe &&
        alike "$WORK/centre-before.png" "$WORK/probe.png" "$CENTRE_BOX" 800
}
sleep 1
poll 30 centre_still
shot 04-shipped-round

# A right click on the shipped round places nothing: the editor says so once the button is up.
xdotool mousemove --window "$window" 300 450
sleep 0.3
xdotool click 3
poll 30 probe_differs "$SHOTS/04-shipped-round.png" "$CENTRE_BOX" 3000
sleep 0.5
shot 05-refused
check "a change to a shipped round is refused with a note" differs "$SHOTS/04-shipped-round.png" \
    "$SHOTS/05-refused.png" "$CENTRE_BOX" 3000
for _ in 1 2 3; do
    key space
    poll 5 probe_alike "$SHOTS/04-shipped-round.png" "$CENTRE_BOX" 800 && break
done
check "the note goes with a key" alike "$SHOTS/04-shipped-round.png" "$WORK/probe.png" "$CENTRE_BOX" 800
check "the shipped round got no brick" alike "$SHOTS/04-shipped-round.png" "$WORK/probe.png" 68x46+266+427 60

# File -> Select/Create Level Set -> New, a name and Enter: the set is made and the editor opens on its first round.
FILE_MENU_X=540
FILE_MENU_Y=32
SELECT_CREATE_X=600
SELECT_CREATE_Y=52
press $FILE_MENU_X $FILE_MENU_Y
sleep 1
shot 06-file-menu
press $SELECT_CREATE_X $SELECT_CREATE_Y
poll 30 probe_differs "$SHOTS/04-shipped-round.png" "$CENTRE" 5000
sleep 1
shot 07-select-set
NEW_X=330
NEW_Y=420
press $NEW_X $NEW_Y
sleep 1.5
shot 08-new-set
xdotool type --window "$window" --delay 100 "Journey"
sleep 0.5
key Return
poll 60 test -s "$SET"
check "New makes the set's file in the player's Rounds folder" test -s "$SET"
sleep 3
xdotool mousemove --window "$window" 100 560
sleep 1
shot 09-own-round
check "the new set's first round is empty" test -z "$(bricks_of_round)"
cp "$SET" "$WORK/set-made.bin"

# The palette's red brick, then two of them below where the object editor opens and left of the palette: A at the
# left, B to its right.
RED_STYLE_X=540
RED_STYLE_Y=369
press $RED_STYLE_X $RED_STYLE_Y
sleep 0.5
A_X=120 A_Y=340 B_X=300 B_Y=340 B_TO=360
place() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool click 3
    sleep 1.5
}
place $A_X $A_Y
place $B_X $B_Y
xdotool mousemove --window "$window" 100 560
sleep 1
shot 10-placed
check "a right click places a brick in the maker's own round" differs "$SHOTS/09-own-round.png" \
    "$SHOTS/10-placed.png" "60x40+$((A_X - 30))+$((A_Y - 20))" 300
check "and a second one" differs "$SHOTS/09-own-round.png" "$SHOTS/10-placed.png" \
    "60x40+$((B_X - 30))+$((B_Y - 20))" 300

# B dragged 60 pixels to the right in small steps.
xdotool mousemove --window "$window" $B_X $B_Y
sleep 0.3
xdotool mousedown 1
for x in $(seq $((B_X + 5)) 5 $B_TO); do
    xdotool mousemove --window "$window" "$x" $B_Y
    sleep 0.1
done
xdotool mouseup 1
sleep 1
press 300 560
xdotool mousemove --window "$window" 100 560
sleep 1.5
shot 11-dragged
check "a left drag moves the brick" differs "$SHOTS/10-placed.png" "$SHOTS/11-dragged.png" \
    "40x30+$((B_TO - 10))+$((B_Y - 15))" 200

# A selected and deleted; Ctrl+Z brings it back.
press $A_X $A_Y
sleep 0.5
key Delete
xdotool mousemove --window "$window" 100 560
sleep 1.5
shot 12-deleted
check "Delete takes the brick away" differs "$SHOTS/11-dragged.png" "$SHOTS/12-deleted.png" \
    "60x40+$((A_X - 30))+$((A_Y - 20))" 300
key ctrl+z
sleep 1.5
shot 13-undeleted
check "Ctrl+Z brings the deleted brick back" alike "$SHOTS/11-dragged.png" "$SHOTS/13-undeleted.png" \
    "60x40+$((A_X - 30))+$((A_Y - 20))" 120

# B selected, Enter opens the object editor on it; its first spin (the width scale) typed 2 widens it.
TITLE=480x50+0+0
press $B_TO $B_Y
sleep 0.5
key Return
poll 30 probe_differs "$SHOTS/13-undeleted.png" "$TITLE" 3000
sleep 1
shot 14-object-editor
key Tab
sleep 0.5
key ctrl+a
xdotool type --window "$window" --delay 100 "2"
key Tab
sleep 2
shot 15-widened
key Escape
sleep 1
press 300 560
xdotool mousemove --window "$window" 100 560
sleep 1.5
shot 16-edited
check "the object editor widens the brick" differs "$SHOTS/13-undeleted.png" "$SHOTS/16-edited.png" \
    "10x6+$((B_TO + 24))+$((B_Y - 3))" 20

# F6 plays the round; Esc comes back to the editor on it.
key F6
check "F6 plays the maker's round" poll 90 clock_runs
shot 17-test-play
check "Esc in the test game comes back to the editor" back_to_editor
sleep 1
xdotool mousemove --window "$window" 100 560
sleep 1
shot 18-back-in-editor
check "Esc in the test game comes back to the editor with the first brick" alike "$SHOTS/16-edited.png" \
    "$SHOTS/18-back-in-editor.png" "60x40+$((A_X - 30))+$((A_Y - 20))" 120
check "and the widened one" alike "$SHOTS/16-edited.png" "$SHOTS/18-back-in-editor.png" \
    "100x40+$((B_TO - 50))+$((B_Y - 20))" 200

# Esc leaves the editor, which writes the set.
key Escape
rm -f "$WORK/last.png"
poll 60 menu_up
shot 19-left
echo "the set's first round as written:"
bricks_of_round | tee "$WORK/bricks.txt"
check "the round holds exactly the two bricks" test "$(wc -l <"$WORK/bricks.txt")" = 2
# The file's positions: A where it was placed, B 240 pixels to its right at the same height, widened to 2.
read_brick() { sed -n "${1}p" "$WORK/bricks.txt" | cut -d'|' -f"$2"; }
A_POS="$(read_brick 1 2)" B_POS="$(read_brick 2 2)"
check "the dragged brick stands 240 pixels right of the other one" test \
    "$(awk -F, -v a="$A_POS" -v b="$B_POS" 'BEGIN { split(a, p, ","); split(b, q, ","); print q[1] - p[1] "," q[2] - p[2] }')" = "240,0"
check "the brick changed in the object editor is twice as wide in the file" test "$(read_brick 2 4)" = 2
check "the other brick kept its width" test -z "$(read_brick 1 4)"
cp "$SET" "$WORK/set-saved.bin"
check "the set's file was written when the editor closed" test "$(cmp -s "$WORK/set-made.bin" "$SET"; echo $?)" = 1

# The program started again: the set's file is as it was written.
end_game
start_again
shot 20-restarted
check "a new start leaves the set's file as it was saved" cmp -s "$WORK/set-saved.bin" "$SET"

# As a player: Play, the quest of other players' level sets, no connection; the catalog lists the set, which is
# played.
press 400 340
wait_differs "$SHOTS/20-restarted.png" "$QUESTS" 20000
sleep 1
other_sets_prompt
shot 21-prompt
key Escape
sleep 2
shot 22-catalog
# The set stands in the list's first row; a double click opens its level grid, and the first
# level is played.
click 200 107
sleep 0.5
xdotool click --repeat 2 --delay 80 1
wait_differs "$SHOTS/22-catalog.png" "$GRID" 20000
sleep 1
shot 23-level-grid
press 155 160
check "the maker's round is played from the menus" poll 120 clock_runs
# The round is laid on screen before its clock starts: the first change the probe saw may have been the play
# screen fading in, so the clock is seen running once more before the bricks are compared.
poll 30 clock_runs
shot 24-playing
check "the round in play shows the maker's first brick where it was placed" alike "$SHOTS/16-edited.png" \
    "$SHOTS/24-playing.png" "30x10+$((A_X - 15))+$((A_Y - 5))" 40
check "and the widened one" alike "$SHOTS/16-edited.png" "$SHOTS/24-playing.png" \
    "60x10+$((B_TO - 30))+$((B_Y - 5))" 80
end_game
check "playing the set does not write it" cmp -s "$WORK/set-saved.bin" "$SET"

data_sums "$WORK/game/Data" >"$WORK/data-after.txt"
check "the copy's bundled data is byte for byte what it was" diff "$WORK/data-before.txt" "$WORK/data-after.txt"
check "the source tree's data is byte for byte what it was" test "$(data_sums "$SOURCE/data")" = "$SOURCE_SUMS"

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 5x5 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
