#!/usr/bin/env bash
# The rating window on a real X display (Xvfb) against the loopback catalog service serving a level set that is
# also installed, for a player who finished its first round: the catalog plays the set, the pause menu's Abort
# Game box has its rate box ticked, Save and Exit opens the rating window with the player's statistics; a grade is
# chosen, "Other..." gives a typed tag, Continue stores the rating and leads to the catalog. In a second run the
# player connects again, and the service records the rating. The pictures stay in BUILD/screenshots/rating.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: RatingXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: RatingXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=rating
SETS="$(mktemp -d /tmp/caromble-rating-sets-XXXXXX)"
SHOWCASE="$BUILD/game/Data/Resources/Caromble Showcase.CarombleZ"
cp "$SHOWCASE" "$SETS/Aurora Drift.CarombleZ"
python3 "$SOURCE/tests/game/online/catalog_service.py" --serve "$SETS" --port 0 >"$SETS/service.txt" 2>&1 &
SERVICE_PID=$!
for _ in $(seq 50); do grep -q "Catalog URL=" "$SETS/service.txt" && break; sleep 0.1; done
CATALOG_URL="$(sed -n 's/^Catalog URL=//p' "$SETS/service.txt")"
stop_service() { kill "$SERVICE_PID" 2>/dev/null; wait "$SERVICE_PID" 2>/dev/null; rm -rf "$SETS"; }
trap stop_service EXIT
# The set is installed, and the profile's player finished its first round (a profile in its plain-text form).
before_launch() {
    printf '[Channel]\r\nChannel Name=Test Channel\r\nCatalog URL=%s\r\n' "$CATALOG_URL" >"$WORK/game/Data2.dat"
    mkdir -p "$WORK/game/Rounds"
    cp "$SHOWCASE" "$WORK/game/Rounds/Aurora Drift.CarombleZ"
    printf 'CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tPlayer=CPlayerStats\r\n\t\t{\r\n\t\t\tName=Tester\r\n%b' \
        '\t\t\tStats For Round Sets=Array\r\n\t\t\t{\r\n\t\t\t\tRound Set=CPlayerStatsForRoundSet\r\n\t\t\t\t{\r\n' \
        >"$WORK/game/Stats.dat"
    printf '\t\t\t\t\tRound Set Name=Aurora Drift\r\n\t\t\t\t\tNumber Of Rounds Completed=1\r\n\t\t\t\t}\r\n%b' \
        '\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n' >>"$WORK/game/Stats.dat"
}
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
trap 'cleanup; stop_service' EXIT
OTHER_SETS_X=285
OTHER_SETS_Y=328
# The rating window (780 x 570) stands centred on the screen.
RATE_X=10
RATE_Y=15
WINDOW=760x540+20+25
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 01-main-menu

# The quests, the quest of other players' sets, Connect, and the set found by name.
press 400 340
wait_differs "$SHOTS/01-main-menu.png" "$QUESTS" 8000
sleep 1
probe
cp "$WORK/probe.png" "$WORK/quests.png"
shot 02-quests
press $OTHER_SETS_X $OTHER_SETS_Y
wait_differs "$WORK/quests.png" "$CENTRE" 5000
sleep 1
press 433 335
poll 30 grep -q "^POST /gateway/catalog.php" "$SETS/service.txt"
sleep 2
# The box takes the keys once a click has reached it; the first keys after the click only wake the keyboard.
press 190 78
sleep 1
press 190 78
sleep 1
key End
sleep 0.5
xdotool type --window "$window" --delay 100 "Name:Aurora"
sleep 1
shot 03-catalog
press 200 121
sleep 0.5
press 38 521
sleep 3
shot 04-level-select
check "the installed set plays from the catalog" differs "$SHOTS/03-catalog.png" "$SHOTS/04-level-select.png" \
    "$GRID" 5000

# Its first round, the pause menu, Abort Game: the box's rate box is ticked for this player.
play_screen() {
    probe
    awk -v a="$(mean_of "$WORK/probe.png" "$BOARD")" 'BEGIN { exit !(a > 0.005) }'
}
press 155 160
poll 60 play_screen
sleep 3
# The ball is launched and scores before the game is left, so that leaving asks first.
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 8
shot 05-play
key Escape
sleep 1
key a
sleep 1.5
shot 06-end-box
check "Abort Game asks first" differs "$SHOTS/05-play.png" "$SHOTS/06-end-box.png" "$CENTRE" 3000

# Save and Exit with the box ticked: the rating window.
key s
sleep 3
shot 07-rating
check "the ticked rate box opens the rating window" differs "$SHOTS/06-end-box.png" "$SHOTS/07-rating.png" \
    "$WINDOW" 30000

# A grade from the overall pop-up: the first grade after "Select".
press $((RATE_X + 190)) $((RATE_Y + 342))
sleep 1
key Down
sleep 0.3
key Return
sleep 1
shot 08-graded
check "a grade is chosen" differs "$SHOTS/07-rating.png" "$SHOTS/08-graded.png" \
    "120x24+$((RATE_X + 130))+$((RATE_Y + 330))" 30

# "Other..." (the last choice of the add-tag pop-up, which stands at the start of the empty tag row) gives the
# tag box; a typed tag shows as a label.
press $((RATE_X + 90)) $((RATE_Y + 472))
sleep 1
shot 09-tag-choices
key End
sleep 0.3
key Return
sleep 1
shot 10-tag-box
xdotool type --window "$window" --delay 80 "shiny"
sleep 0.3
key Return
sleep 1.5
shot 11-tagged
check "the typed tag is listed" differs "$SHOTS/07-rating.png" "$SHOTS/11-tagged.png" \
    "440x24+$((RATE_X + 20))+$((RATE_Y + 460))" 100

# Continue stores the rating and leads to the catalog.
press $((RATE_X + 700)) $((RATE_Y + 543))
sleep 3
shot 12-catalog-again
check "Continue leads to the catalog" differs "$SHOTS/11-tagged.png" "$SHOTS/12-catalog-again.png" "$WINDOW" 20000
check "nothing was uploaded in this connection yet" test "$(grep -c "^POST /gateway/rate.php" "$SETS/service.txt")" = 0

# The next run: connecting uploads the rating, and the service keeps it.
end_game
launch
rm -f "$WORK/last.png"
poll 120 menu_up
sleep 1
focus
press 400 340
sleep 3
probe
cp "$WORK/probe.png" "$WORK/quests.png"
press $OTHER_SETS_X $OTHER_SETS_Y
wait_differs "$WORK/quests.png" "$CENTRE" 5000
sleep 1
press 433 335
poll 30 grep -q "^POST /gateway/rate.php" "$SETS/service.txt"
sleep 1
shot 13-connected
check "the next connection uploads the rating" grep -q "^POST /gateway/rate.php" "$SETS/service.txt"
stored() {
    python3 - "$SETS/catalog.sqlite" <<'EOF'
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute(
    "SELECT overall, tags FROM ratings WHERE player = 'Tester' AND roundset = 'Aurora Drift'").fetchall()
print(rows)
sys.exit(0 if rows and rows[0][0] > 0 and "Shiny" in rows[0][1] else 1)
EOF
}
check "the service keeps the grade and the tag" stored

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x4 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
