#!/usr/bin/env bash
# A level maker's whole journey on a real X display (Xvfb), in a copy of the game that players play (its data folder
# holds "Credits.txt"), driven as a person would: the editor opened over the main quest's first round refuses to
# change that shipped round; File -> Select/Create Level Set -> New makes the set "Journey", and the editor opens on
# its first round; two bricks are placed, one is dragged, the other deleted and brought back with Ctrl+Z, the
# dragged one is widened in the object editor; F6 plays the round and Esc comes back; Esc leaves the editor, which
# writes the set. The set's file read back holds exactly those two bricks; the program is started again and the
# file is still the same; the quest of other players' level sets finds the set, which is played. Then the set is
# shared: cut down to its first round, laid out with five rings and a brick, test played until it is tested, given
# an author and a description from the Share window's Edit, submitted to the loopback catalog service a player runs,
# and published there by the path the service printed. A second copy of the game with a home of its own, a new
# player in it, lists the set with the maker's author, description, round count and picture, downloads it, plays
# its round with every ring, rates it with a typed tag at the set's end, and the rating reaches the service. At the
# end the bundled data, of both copies and of the source tree, is byte for byte what it was.
# The pictures stay in BUILD/screenshots/editor-journey for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: EditorJourneyXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: EditorJourneyXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=editor-journey
# The catalog service a player runs, serving a folder that starts empty; its database and submissions lie outside.
SETS="$(mktemp -d /tmp/caromble-journey-sets-XXXXXX)"
STATE="$(mktemp -d /tmp/caromble-journey-state-XXXXXX)"
SERVICE_LOG="$STATE/service-output.txt"
python3 "$SOURCE/tools/catalog-service/catalog_service.py" --serve "$SETS" --state "$STATE" --port 0 \
    >"$SERVICE_LOG" 2>&1 &
SERVICE_PID=$!
stop_service() { kill "$SERVICE_PID" 2>/dev/null; wait "$SERVICE_PID" 2>/dev/null; rm -rf "$SETS" "$STATE"; }
trap stop_service EXIT
for _ in $(seq 100); do grep -q "Catalog URL=" "$SERVICE_LOG" && break; sleep 0.1; done
CATALOG_URL="$(sed -n 's/^Catalog URL=//p' "$SERVICE_LOG" | head -1)"
# The copy points at the service (nothing is sent before a player agrees to connect).
point_at_service() {
    printf '[Channel]\r\nChannel Name=Test Channel\r\nCatalog URL=%s\r\n' "$CATALOG_URL" >"$1/Data2.dat"
}
# The checksums of every file of a data folder, one line each, in a fixed order; the picture caches that the first
# start makes in its "Cache" folder are not bundled data.
data_sums() { (cd "$1" && find . -path ./Cache -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum); }
# The copy stays a player's copy ("Credits.txt" kept); its bundled data is summed before the first start.
before_launch() {
    data_sums "$WORK/game/Data" >"$WORK/data-before.txt"
    point_at_service "$WORK/game"
}
SOURCE_SUMS="$(data_sums "$SOURCE/data")"
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
. "$SOURCE/tests/game/online/xvfb/catalog-xvfb-setup.sh"
MAKER_WORK="$WORK"
trap 'WORK="$MAKER_WORK"; cleanup; stop_service' EXIT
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

# Sharing. The game ended, the set keeps its first round only; the program is started again and Options -> Edit
# Level opens the editor on it (the set the player played last), its welcome page (when it shows) gone with a key.
check "the set is cut down to its first round" python3 "$SOURCE/tests/game/editor/xvfb/set-keep-rounds.py" "$SET" 1
start_again
probe
cp "$WORK/probe.png" "$WORK/menu-again.png"
check "Options -> Edit Level opens the editor on the set" edit_from_main_menu "$WORK/menu-again.png"
xdotool mousemove --window "$window" 100 560
sleep 1
poll 30 centre_still
shot 25-editor-again
# Both bricks go; five rings stand on the line the ball leaves the ship's launch point along (the ship stands under
# the pointer at x 100: the ball, held at 126,523, leaves 15 degrees right of straight up), and a red brick further
# up that line ends the round once the ball has taken them.
for brick in "$A_X $A_Y" "$B_TO $B_Y"; do
    # shellcheck disable=SC2086
    press $brick
    sleep 0.5
    key Delete
    sleep 1
done
RING_STYLE_X=670
RING_STYLE_Y=190
press $RING_STYLE_X $RING_STYLE_Y
sleep 0.5
for y in 470 420 370 320 270; do
    place "$(awk -v y="$y" 'BEGIN { printf "%d", 126 + (523 - y) * 0.268 + 0.5 }')" "$y"
done
press $RED_STYLE_X $RED_STYLE_Y
sleep 0.5
place 226 150
xdotool mousemove --window "$window" 100 560
sleep 1
shot 26-rings-laid-out
check "the editor counts the round's five rings" differs "$SHOTS/25-editor-again.png" \
    "$SHOTS/26-rings-laid-out.png" 200x14+525+160 40
# tested WHAT: the set's file holds its round tested for WHAT ("Completed", "Got 5 Rings") in its present form, or
# a thumbnail ("Thumbnail").
set_text() {
    python3 - "$SET" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
if data[:1] == b"\x01":
    size, _ = struct.unpack("<II", data[1:9])
    data = zlib.decompress(data[9:9 + size])
print(data.decode("latin-1"))
PY
}
tested() {
    local text crc
    text="$(set_text)"
    case "$1" in
    Thumbnail) grep -q "Compressed Thumbnail=[1-9]" <<<"$text" ;;
    *)
        crc="$(sed -n 's/^\t*CRC When Saved=//p' <<<"$text" | tr -d '\r')"
        [ -n "$crc" ] && grep -q "$1 With CRC=$crc" <<<"$text"
        ;;
    esac
}
# F6, a click: the ball takes the five rings and breaks the brick; the round is tested and its thumbnail taken, all
# written into the set's file at once.
key F6
check "F6 plays the laid-out round" poll 90 clock_runs
xdotool click 1
check "the round played through in the test game is written as tested" poll 60 tested "Has Been Completed"
check "and its five rings" tested "Got 5 Rings"
check "and its thumbnail is in the set's file" tested Thumbnail
MENU_BAR=270x24+520+20
check "the finished test game comes back to the editor" poll 60 probe_alike "$SHOTS/26-rings-laid-out.png" \
    "$MENU_BAR" 300
xdotool mousemove --window "$window" 100 560
sleep 1
shot 27-tested

# File -> Share LevelSet: the set lacks its author and description, and nothing can be sent. Edit opens the set's
# properties, where both are typed.
SHARE_X=575
SHARE_Y=77
SUBMIT_X=540
SUBMIT_Y=546
SHARE_WINDOW=760x560+20+20
share() {
    press $FILE_MENU_X $FILE_MENU_Y
    sleep 1
    press $SHARE_X $SHARE_Y
    poll 30 probe_differs "$SHOTS/27-tested.png" "$SHARE_WINDOW" 10000
}
check "File -> Share LevelSet opens the Share window" share
sleep 1
shot 28-share-missing
press $SUBMIT_X $SUBMIT_Y
sleep 2
check "Submit sends nothing while the author and description are missing" \
    test "$(grep -c "^POST " "$SERVICE_LOG")" = 0
press 120 546
check "Edit opens the set's properties" poll 30 probe_differs "$SHOTS/28-share-missing.png" "$SHARE_WINDOW" 10000
sleep 1
AUTHOR="Ada Maker"
DESCRIPTION="Five rings in a glass column"
press 300 94
sleep 0.5
xdotool type --window "$window" --delay 80 "$AUTHOR"
key Tab
sleep 0.5
xdotool type --window "$window" --delay 80 "$DESCRIPTION"
key Tab
sleep 1
shot 29-properties
key Escape
sleep 1
xdotool mousemove --window "$window" 100 560
sleep 1
check "the Share window opens again" share
sleep 1
shot 30-share-ready
check "the Share window shows the author and description typed" differs "$SHOTS/28-share-missing.png" \
    "$SHOTS/30-share-ready.png" 600x40+40+110 200
# Submit asks to connect first; Connect fetches the catalog, then sends the set, and the service keeps it.
press $SUBMIT_X $SUBMIT_Y
sleep 2
shot 31-connect
press $CONNECT_X $CONNECT_Y
check "Submit sends the set to the service" poll 60 grep -q "saved as " "$SERVICE_LOG"
sleep 2
shot 32-submitted
key Return
SUBMISSION="$(sed -n 's/.* saved as //p' "$SERVICE_LOG" | head -1)"
echo "submission: $SUBMISSION"
# The operator publishes it by the path the service printed.
check "the submission is published by the path the service printed" \
    python3 "$SOURCE/tools/catalog-service/catalog_service.py" --serve "$SETS" --state "$STATE" --publish "$SUBMISSION"
check "the published set's text gives the author, description and round count" test \
    "$(tr -d '\r' <"$SETS/Journey.txt" | sort | tr '\n' '|')" = "Author=$AUTHOR|Description=$DESCRIPTION|Rounds=1|"
check "its preview is the cover round's thumbnail" test "$(identify -format '%m %wx%h' "$SETS/Journey.jpg")" = \
    "JPEG 105x80"
sleep 1
key Escape
rm -f "$WORK/last.png"
poll 60 menu_up
end_game
data_sums "$WORK/game/Data" >"$WORK/data-after.txt"

# The second player: a copy of the game of its own, with a home of its own, pointed at the same service.
WORK="$MAKER_WORK/second"
mkdir -p "$WORK"
cp -r "$BUILD/game" "$WORK/game"
rm -f "$WORK/game/Stats.dat" "$WORK/game/Stats.dat.bak"
printf '[Options]\r\nFull Screen=0\r\nBackground Detail Level=1\r\n' >"$WORK/game/Caromble.CFG"
point_at_service "$WORK/game"
data_sums "$WORK/game/Data" >"$WORK/data-before.txt"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
    XDG_CACHE_HOME="$WORK/cache"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
start_again
# A new player, the quests, the quest of other players' level sets, Connect.
new_player Second 33-second-copy
other_sets_prompt
probe
cp "$WORK/probe.png" "$WORK/prompt.png"
press $CONNECT_X $CONNECT_Y
check "the second player's Connect fetches the catalog" poll 30 test -s "$WORK/game/catalogx.bin"
xdotool mousemove --window "$window" 700 30
wait_differs "$WORK/prompt.png" "$LIST" 2000
sleep 1
# catalog_line COLUMN: the set's column in the catalog the second copy received (and keeps in "catalogx.bin").
catalog_line() {
    python3 - "$WORK/game/catalogx.bin" "$1" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().decode("latin-1").split("\r\n")
header = next(i for i, line in enumerate(lines) if line.startswith("ID,Name,"))
columns = lines[header].split(",")
for line in lines[header + 1:]:
    fields = line.split(",")
    if len(fields) == len(columns) and fields[1] == "Journey":
        print(dict(zip(columns, fields))[sys.argv[2]])
PY
}
check "the catalog gives the maker's author" test "$(catalog_line Author)" = "$AUTHOR"
check "and the description" test "$(catalog_line Description)" = "$DESCRIPTION"
check "and the round count" test "$(catalog_line Rounds)" = 1
check "and the picture" test "$(catalog_line imageurl)" = Journey.jpg
# The list finds the set by its author and by words of its description.
keep_empty_list
found_by() {
    search "$1"
    shot "$2"
    [ "$(rows_in "$SHOTS/$2.png")" = 1 ]
}
check "the list finds the set by its author" found_by "Author:$AUTHOR" 34-by-author
check "and by its description" found_by "glass column" 35-by-description
# The row selected shows the set's preview, fetched from the service; a double click downloads the set and opens
# its level grid.
click 200 107
check "the selected set's preview is fetched" poll 30 grep -q "^GET /images/Journey.jpg" "$SERVICE_LOG"
sleep 1
shot 36-selected
xdotool click --repeat 2 --delay 80 1
check "the set is downloaded" poll 60 test -s "$WORK/game/Rounds/Journey.CarombleZ"
wait_differs "$SHOTS/36-selected.png" "$GRID" 20000
sleep 1
shot 37-level-grid
# Its round played as the maker played it: the pointer at x 100, a click; every ring is taken and the round ends.
press 155 160
xdotool mousemove --window "$window" 100 560
play_screen() {
    probe
    awk -v a="$(mean_of "$WORK/probe.png" "$BOARD")" 'BEGIN { exit !(a > 0.005) }'
}
check "the downloaded round is played" poll 60 play_screen
poll 30 play_screen_steady "$window" "$WORK"
# The round is laid on screen before its clock starts; a click while it is laid only ends the laying.
poll 90 clock_runs
xdotool click 1
# The tally: the play screen's metal column gone, the panel's buttons lit below.
tally_shown() {
    probe && awk -v a="$(mean_of "$WORK/probe.png" 12x560+628+20)" -v b="$(mean_of "$WORK/probe.png" 500x30+60+540)" \
        'BEGIN { exit !(a < 0.3 && b > 0.05) }'
}
check "the round ends with the tally" poll 60 tally_shown
sleep 3
shot 38-tally
probe
cp "$WORK/probe.png" "$WORK/tally.png"
key Return
# The set is finished: its rating window ("Level Set Complete", 780 x 570 in the screen's middle) stands in front of
# the catalog the end of the set leads to: not the tally, not a play screen (its metal column lit), and its title
# not the catalog's "Level Sets".
RATE_X=10
RATE_Y=15
RATING_WINDOW=760x540+20+25
rating_in_front() {
    probe && differs "$WORK/tally.png" "$WORK/probe.png" "$RATING_WINDOW" 30000 &&
        differs "$SHOTS/36-selected.png" "$WORK/probe.png" 240x36+280+18 1500 &&
        awk -v a="$(mean_of "$WORK/probe.png" 12x560+628+20)" 'BEGIN { exit !(a < 0.3) }'
}
for _ in 1 2; do
    poll 15 rating_in_front && break
    key Return
done
check "the finished set's rating window stands in front" rating_in_front
sleep 1
shot 39-rating
# A grade, and the tag "Shiny" typed from the tag pop-up's "Other..."; a step a busy game misses is tried again.
check "a grade is chosen" until_shows "$SHOTS/39-rating.png" "120x24+$((RATE_X + 130))+$((RATE_Y + 330))" 30 \
    grade $OVERALL_Y
shot 40-graded
TAG_ROW="440x24+$((RATE_X + 20))+$((RATE_Y + 460))"
check "\"Other...\" gives the tag box" until_shows "$SHOTS/40-graded.png" "$TAG_ROW" 30 other_tag
type_tag shiny
shot 41-tagged
# Continue leads back to the catalog. The rating waits in the profile for the catalog's next opening while online:
# Close, Play, the quest of other players' level sets; the catalog sends it, and the service keeps it with the tag
# and the set played to its end.
check "Continue leads back to the catalog" until_shows "$SHOTS/41-tagged.png" "$RATING_WINDOW" 20000 \
    click $((RATE_X + 700)) $((RATE_Y + 543))
shot 42-catalog-again
check "Close in the catalog leads back to the main menu" closed_to_menu
other_sets_from_main_menu
check "the catalog opened again sends the rating to the service" \
    poll 30 grep -q "^POST /gateway/rate.php" "$SERVICE_LOG"
shot 43-catalog-reopened
stored_rating() {
    python3 - "$STATE/catalog.sqlite" <<'PY'
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute(
    "SELECT overall, tags, percent FROM ratings WHERE player = 'Second' AND roundset = 'Journey'").fetchall()
print("  stored:", rows)
sys.exit(0 if len(rows) == 1 and rows[0][0] > 0 and "Shiny" in rows[0][1] and rows[0][2] == 100 else 1)
PY
}
check "the service keeps the grade, the tag and the set played through" poll 10 stored_rating
end_game
data_sums "$WORK/game/Data" >"$WORK/data-after.txt"
check "the second copy's bundled data is byte for byte what it was" diff "$WORK/data-before.txt" \
    "$WORK/data-after.txt"
SECOND_ERRORS="$WORK/err.txt"
WORK="$MAKER_WORK"

check "the maker's copy's bundled data is byte for byte what it was" diff "$WORK/data-before.txt" \
    "$WORK/data-after.txt"
check "the source tree's data is byte for byte what it was" test "$(data_sums "$SOURCE/data")" = "$SOURCE_SUMS"

for errors in "$WORK/err.txt" "$SECOND_ERRORS"; do
    if grep -q "ERROR: AddressSanitizer\|runtime error" "$errors"; then
        fail "sanitizer report"
        cat "$errors"
    fi
done
montage -geometry 400x300+2+2 -tile 6x8 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
