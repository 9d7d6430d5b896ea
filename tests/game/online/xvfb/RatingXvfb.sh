#!/usr/bin/env bash
# The rating window on a real X display (Xvfb) against the loopback catalog service serving a level set that is
# also installed, for a player who finished its first round: the catalog plays the set, the pause menu's Abort
# Game box has its rate box ticked, Save and Exit opens the rating window with the player's statistics; a grade is
# chosen, "Other..." gives a typed tag, Continue stores the rating and leads to the catalog, which uploads it. In a
# second run the player declines to connect, grades the set again from the catalog's cached line, and only Connect
# sends the new grade. The service records both. The pictures stay in BUILD/screenshots/rating.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: RatingXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: RatingXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=rating
SETS="$(mktemp -d /tmp/caromble-rating-sets-XXXXXX)"
# The service keeps its database outside the folder it serves.
STATE="$(mktemp -d /tmp/caromble-rating-state-XXXXXX)"
SHOWCASE="$BUILD/game/Data/Resources/Caromble Showcase.CarombleZ"
cp "$SHOWCASE" "$SETS/Aurora Drift.CarombleZ"
python3 "$SOURCE/tools/catalog-service/catalog_service.py" --serve "$SETS" --state "$STATE" --port 0 \
    >"$SETS/service.txt" 2>&1 &
SERVICE_PID=$!
for _ in $(seq 50); do grep -q "Catalog URL=" "$SETS/service.txt" && break; sleep 0.1; done
CATALOG_URL="$(sed -n 's/^Catalog URL=//p' "$SETS/service.txt")"
stop_service() { kill "$SERVICE_PID" 2>/dev/null; wait "$SERVICE_PID" 2>/dev/null; rm -rf "$SETS" "$STATE"; }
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
. "$SOURCE/tests/game/online/xvfb/catalog-xvfb-setup.sh"
trap 'cleanup; stop_service' EXIT
# The rating window (780 x 570) stands centred on the screen when the pause menu opens it; the catalog switches to
# it in its own place, the screen's corner.
RATE_X=10
RATE_Y=15
WINDOW=760x540+20+25
# A press or a key now and then does not reach a busy game in time: a search is typed again (three times at most)
# until the list shows what it should. searched ROWS SHOT TEXT: the last picture is SHOT.
searched() {
    local rows="$1" name="$2" try
    for try in 1 2 3; do
        search "$3"
        shot "$name"
        [ "$(rows_in "$SHOTS/$name.png")" = "$rows" ] && return 0
    done
    echo "  $name shows $(rows_in "$SHOTS/$name.png") rows, not $rows"
    return 1
}
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 01-main-menu

# The quests, the quest of other players' sets, its prompt, Connect, and the set found by name.
press 400 340
wait_differs "$SHOTS/01-main-menu.png" "$QUESTS" 8000
sleep 1
probe
cp "$WORK/probe.png" "$WORK/quests.png"
shot 02-quests
press $OTHER_SETS_X $OTHER_SETS_Y
wait_differs "$WORK/quests.png" "$CENTRE" 5000
sleep 1
probe
cp "$WORK/probe.png" "$WORK/prompt.png"
press $CONNECT_X $CONNECT_Y
poll 30 grep -q "^POST /gateway/catalog.php" "$SETS/service.txt"
xdotool mousemove --window "$window" 700 30
wait_differs "$WORK/prompt.png" "$LIST" 2000
sleep 1
keep_empty_list
check "the set is found by its name" searched 1 03-catalog "aurora"
# The row selected, then used (a double click): the installed set plays without a download.
click 200 107
sleep 0.5
xdotool click --repeat 2 --delay 80 1
wait_differs "$SHOTS/03-catalog.png" "$GRID" 5000
sleep 1
shot 04-level-select
check "the installed set plays from the catalog" differs "$SHOTS/03-catalog.png" "$SHOTS/04-level-select.png" \
    "$GRID" 5000
check "the installed set is not downloaded" test "$(grep -c "^GET /download/" "$SETS/service.txt")" = 0

# Its first round, the pause menu, Abort Game: the box's rate box is ticked for this player.
play_screen() {
    probe
    awk -v a="$(mean_of "$WORK/probe.png" "$BOARD")" 'BEGIN { exit !(a > 0.005) }'
}
click 155 160
poll 60 play_screen
poll 30 play_screen_steady "$window" "$WORK"
# The round is laid on screen before its clock starts; a click while it is laid only ends the laying.
poll 90 clock_runs
# The ball is launched and scores before the game is left, so that leaving asks first: the score board's score
# line changes (a click the game missed is given again).
SCORE=140x16+650+232
probe
cp "$WORK/probe.png" "$WORK/launched.png"
launched_ball_scores() {
    for _ in 1 2 3; do
        xdotool mousedown 1
        sleep 0.2
        xdotool mouseup 1
        poll 20 probe_differs "$WORK/launched.png" "$SCORE" 20 && return 0
    done
    return 1
}
check "the launched ball scores" launched_ball_scores
shot 05-play
key Escape
wait_differs "$SHOTS/05-play.png" "$CENTRE" 3000
sleep 0.5
probe
cp "$WORK/probe.png" "$WORK/paused.png"
key a
wait_differs "$WORK/paused.png" "$CENTRE" 1000
sleep 0.5
shot 06-end-box
check "Abort Game asks first" differs "$SHOTS/05-play.png" "$SHOTS/06-end-box.png" "$CENTRE" 3000

# Save and Exit with the box ticked: the rating window.
key s
wait_differs "$SHOTS/06-end-box.png" "$WINDOW" 30000
sleep 0.5
shot 07-rating
check "the ticked rate box opens the rating window" differs "$SHOTS/06-end-box.png" "$SHOTS/07-rating.png" \
    "$WINDOW" 30000
# The game is left: nothing plays on behind the rating window. The statistics it shows (bricks destroyed, lives
# lost, counted with the running game's) hold still while the ball launched above would fly on.
sleep 3
shot 07b-rating-later
check "nothing plays on behind the rating window" alike "$SHOTS/07-rating.png" "$SHOTS/07b-rating-later.png" \
    "$WINDOW" 100

check "a grade is chosen" until_shows "$SHOTS/07-rating.png" "120x24+$((RATE_X + 130))+$((RATE_Y + 330))" 30 \
    grade $OVERALL_Y
shot 08-graded

# "Other..." gives the tag box; a typed tag shows as a label.
TAG_ROW="440x24+$((RATE_X + 20))+$((RATE_Y + 460))"
check "\"Other...\" gives the tag box" until_shows "$SHOTS/08-graded.png" "$TAG_ROW" 30 other_tag
shot 10-tag-box
type_tag shiny
shot 11-tagged
check "the typed tag is listed" differs "$SHOTS/07-rating.png" "$SHOTS/11-tagged.png" "$TAG_ROW" 100

# Continue stores the rating and leads back to the catalog, which, online in this run, uploads it; the service keeps
# it.
check "Continue leads to the catalog" until_shows "$SHOTS/11-tagged.png" "$WINDOW" 20000 \
    click $((RATE_X + 700)) $((RATE_Y + 543))
shot 12-catalog-again
# rate_posts_reach COUNT: the service has received that many rating uploads.
rate_posts_reach() { [ "$(grep -c "^POST /gateway/rate.php" "$SETS/service.txt")" -ge "$1" ]; }
check "the catalog, online, uploads the rating" poll 30 rate_posts_reach 1
# stored CONDITION: the player's rating of the set as the service keeps it meets the Python condition on overall,
# fun and tags.
stored() {
    python3 - "$STATE/catalog.sqlite" "$1" <<'PY'
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute(
    "SELECT overall, fun, tags FROM ratings WHERE player = 'Tester' AND roundset = 'Aurora Drift'").fetchall()
print("  stored:", rows)
overall, fun, tags = rows[0] if rows else (0, 0, "")
sys.exit(0 if rows and eval(sys.argv[2]) else 1)
PY
}
check "the service keeps the grade and the tag" poll 10 stored 'overall > 0 and fun == 0 and "Shiny" in tags'
# Close leads from that catalog back to the main menu, its buttons there again (not the title picture alone).
check "Close in the catalog leads back to the main menu" closed_to_menu
shot 12b-main-menu-again

# The next run, offline: the prompt declined, the cached line rated again from the catalog's Rate button; Continue
# keeps the rating without sending it, and Connect uploads it.
end_game
launch
rm -f "$WORK/last.png"
poll 120 menu_up
sleep 1
focus
other_sets_from_main_menu
probe
cp "$WORK/probe.png" "$WORK/prompt.png"
REQUESTS_BEFORE="$(grep -c "^POST \|^GET " "$SETS/service.txt")"
declined() {
    key Escape
    poll 5 probe_differs "$WORK/prompt.png" "$CENTRE" 2000
}
check "Escape declines the prompt" poll 20 declined
# The cached line leads the list: sorted by the overall rating, it is the one set rated.
sleep 1
shot 13-offline
rate_button() {
    click 200 107
    sleep 0.5
    click 210 568
}
check "the catalog's Rate opens the rating window" until_shows "$SHOTS/13-offline.png" "$WINDOW" 30000 rate_button
RATE_X=0
RATE_Y=0
sleep 0.5
shot 14-rating-offline
check "the fun grade is chosen" until_shows "$SHOTS/14-rating-offline.png" \
    "120x24+$((RATE_X + 130))+$((RATE_Y + 360))" 30 grade $FUN_Y
shot 15-fun-graded
check "the rating window stays open" alike "$SHOTS/14-rating-offline.png" "$SHOTS/15-fun-graded.png" "700x30+40+8" 200
check "Continue leads back to the catalog" until_shows "$SHOTS/15-fun-graded.png" "$WINDOW" 20000 \
    click $((RATE_X + 700)) $((RATE_Y + 543))
sleep 2
shot 16-catalog-offline
check "nothing is sent while the prompt is declined" test "$(grep -c "^POST \|^GET " "$SETS/service.txt")" = \
    "$REQUESTS_BEFORE"
# The page's Connect asks again; the prompt's Connect connects.
probe
cp "$WORK/probe.png" "$WORK/offline.png"
check "Connect asks to connect" until_shows "$WORK/offline.png" "$CENTRE" 2000 click 470 568
click $CONNECT_X $CONNECT_Y
check "Connect uploads the rating given offline" poll 30 rate_posts_reach 2
shot 17-connected
check "the service keeps the new grade" poll 10 stored 'overall > 0 and fun > 0 and "Shiny" in tags'

report_run
