#!/usr/bin/env bash
# The catalog window on a real X display (Xvfb) against the loopback catalog service serving a folder of level
# sets: the quest of other players' level sets opens the catalog, which asks once before connecting; Connect lists
# the service's sets; a click on a column title sorts; the "Author:", "Name:" and plain searches and the options
# window's date, played and rating choices narrow the list; a set the service marks for a newer build shows
# "Upgrade Required" and is not downloaded; Play on a set not installed shows the download's progress and writes
# the set into "Rounds"; a cancelled download leaves no file. Then, with the service stopped and the game started
# again, the cached lines show, Connect brings the error box and its "Try Connecting Again" reaches the service once
# it runs again. The pictures stay in BUILD/screenshots/catalog. Exits 77 (skipped) without Xvfb, xdotool or
# ImageMagick.
# Usage: CatalogXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: CatalogXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=catalog
SETS="$(mktemp -d /tmp/caromble-catalog-sets-XXXXXX)"
# The service keeps its database outside the folder it serves.
STATE="$(mktemp -d /tmp/caromble-catalog-state-XXXXXX)"
# The service's sets: copies of the shipped showcase under four names, described for the filters: an author and
# tags, an old date, and a set for a newer build.
SHOWCASE="$BUILD/game/Data/Resources/Caromble Showcase.CarombleZ"
for name in "Aurora Drift" "Basalt Steps" "Comet Trail" "Nova Heights"; do cp "$SHOWCASE" "$SETS/$name.CarombleZ"; done
printf 'Author=Ada\nTags=puzzle;easy\nRounds=22\n' >"$SETS/Aurora Drift.txt"
printf 'Author=Bo\nDate=2020-01-01\nRounds=22\n' >"$SETS/Basalt Steps.txt"
printf 'Author=Cy\nRounds=22\n' >"$SETS/Comet Trail.txt"
printf 'required_build=63\nRounds=22\n' >"$SETS/Nova Heights.txt"
SERVICE_PID=""
# start_service PORT: downloads go slowly (about 6 s for a set) so that the progress window can be seen and
# cancelled.
start_service() {
    python3 "$SOURCE/tools/catalog-service/catalog_service.py" --serve "$SETS" --state "$STATE" --port "$1" \
        --rate 200 \
        >>"$SETS/service.txt" 2>&1 &
    SERVICE_PID=$!
    for _ in $(seq 100); do grep -q "Catalog URL=" "$SETS/service.txt" && break; sleep 0.1; done
}
stop_service() {
    [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null && wait "$SERVICE_PID" 2>/dev/null
    SERVICE_PID=""
}
start_service 0
CATALOG_URL="$(sed -n 's/^Catalog URL=//p' "$SETS/service.txt" | head -1)"
PORT="$(echo "$CATALOG_URL" | sed 's|^http://127.0.0.1:\([0-9]*\)/.*|\1|')"
# One player has rated "Aurora Drift" A: the only set of the "A Or Higher" rating choice.
python3 - "$STATE/catalog.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO ratings (session, player, roundset, overall, fun, graphics, tags, percent, at) "
           "VALUES ('sess-someone', 'someone', 'Aurora Drift', 13, 12, 12, '', 0, 0)")
db.commit()
PY
trap 'stop_service; rm -rf "$SETS" "$STATE"' EXIT
before_launch() {
    printf '[Channel]\r\nChannel Name=Test Channel\r\nCatalog URL=%s\r\n' "$CATALOG_URL" >"$WORK/game/Data2.dat"
}
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
. "$SOURCE/tests/game/online/xvfb/catalog-xvfb-setup.sh"
trap 'cleanup; stop_service; rm -rf "$SETS" "$STATE"' EXIT
# The bottom row of buttons, and the options window's pop-ups (their choices open below them, 15 pixels apart).
OPTIONS_X=340
BUTTONS_Y=568
POPUP_X=560
CHOICE_X=480
DATE_Y=241
PLAYED_Y=270
RATING_Y=299
# "Try Connecting Again" in the error box.
TRY_X=398
TRY_Y=365
requests() { grep -c "^POST \|^GET " "$SETS/service.txt"; }
# choose POPUP_Y ENTRY: picks the entry (0 first) of an options pop-up.
choose() {
    click $POPUP_X "$1"
    sleep 1
    click $CHOICE_X $(($1 + 24 + 15 * $2))
    sleep 1
}
# A press now and then reaches the game as the keyboard focus moves rather than as a click: the actions that must
# happen are pressed again until the picture shows them. opens X Y REGION: presses until the region changes.
opens() {
    probe
    cp "$WORK/probe.png" "$WORK/before-open.png"
    local try
    for try in 1 2 3; do
        click "$1" "$2"
        sleep 1.5
        probe_differs "$WORK/before-open.png" "$3" 2000 && return 0
    done
    return 1
}
# play_first_row: the list's first row selected, then used (a double click).
play_first_row() {
    click 200 107
    sleep 0.5
    xdotool click --repeat 2 --delay 80 1
}

poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 01-main-menu

# A new player, the quest select, the quest of other players' sets: the catalog and its prompt.
press 400 340
wait_differs "$SHOTS/01-main-menu.png" "$CENTRE" 8000
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
wait_differs "$SHOTS/01-main-menu.png" "$QUESTS" 20000
sleep 1
other_sets_prompt
shot 02-prompt
check "nothing is sent to the service before the player agrees" test "$(requests)" = 0

# Connect: one catalog request, and the service's sets in the list.
press $CONNECT_X $CONNECT_Y
poll 30 grep -q "^POST /gateway/catalog.php" "$SETS/service.txt"
sleep 3
xdotool mousemove --window "$window" 700 30
sleep 1
shot 03-listed
check "Connect asks the service for the catalog once" test "$(grep -c "^POST /gateway/catalog.php" "$SETS/service.txt")" = 1
check "the list shows the service's sets" differs "$SHOTS/02-prompt.png" "$SHOTS/03-listed.png" "$LIST" 2000

# A click on a column title sorts by it; a second reverses the order.
click 60 90
sleep 1
shot 04-sorted
reversed() {
    click 60 90
    sleep 1
    shot 05-reversed
    differs "$SHOTS/04-sorted.png" "$SHOTS/05-reversed.png" "$LIST" 500
}
check "a click on Name sorts the rows" poll 20 reversed

# The searches. A press or a key now and then does not reach a busy game in time: each step is tried again (three
# times at most) until the list shows what it should. A name nobody has gives the empty list that the rows are
# counted against.
for _ in 1 2 3; do
    search "Name:zzzz"
    shot 06-empty
    list_empty "$SHOTS/06-empty.png" && break
done
cp "$SHOTS/06-empty.png" "$WORK/empty.png"
check "a name nobody has lists nothing" list_empty "$SHOTS/06-empty.png"
attempt() { # attempt ROWS SHOT COMMAND...: the command until the list shows ROWS rows; the last picture is SHOT
    local rows="$1" name="$2" try
    shift 2
    for try in 1 2 3; do
        "$@"
        shot "$name"
        [ "$(rows_in "$SHOTS/$name.png")" = "$rows" ] && return 0
    done
    echo "  $name shows $(rows_in "$SHOTS/$name.png") rows, not $rows"
    return 1
}
check "\"Name:\" finds one set" attempt 1 07-name search "Name:Comet"
check "\"author:\" finds the author's set" attempt 1 08-author search "author:ada"
check "a plain search finds one set" attempt 1 09-plain search "BASALT"
check "an empty search lists every set (four of the service, two installed)" attempt 6 10-all search ""

# The options window: each choice narrows the list while the window stays open.
opens $OPTIONS_X $BUTTONS_Y "$CENTRE"
shot 11-options
check "Options opens the filter's window" differs "$SHOTS/10-all.png" "$SHOTS/11-options.png" "$CENTRE" 2000
check "\"3 Days\" keeps the sets published in the last three days" attempt 3 12-date choose $DATE_Y 1
check "\"All Dates\" lists every set again" attempt 6 12-all choose $DATE_Y 0
check "\"Finished Playing\" lists nothing for a new player" attempt 0 13-played choose $PLAYED_Y 3
check "\"Any Played Status\" lists every set again" attempt 6 13-all choose $PLAYED_Y 0
check "\"A Or Higher\" keeps the set rated A" attempt 1 14-rating choose $RATING_Y 3
check "\"All Ratings\" lists every set again" attempt 6 14-all choose $RATING_Y 0
close_options() {
    key Escape
    sleep 1
    probe
    alike "$SHOTS/10-all.png" "$WORK/probe.png" "$CENTRE" 500
}
check "the options window closes" poll 10 close_options

# A set for a newer build: "Upgrade Required", and nothing is downloaded.
attempt 1 15-nova search "Name:Nova"
play_first_row
sleep 2
shot 16-upgrade
check "a set for a newer build shows \"Upgrade Required\"" differs "$SHOTS/15-nova.png" "$SHOTS/16-upgrade.png" "$CENTRE" 2000
check "a set for a newer build is not downloaded" test "$(grep -c "^GET /download/Nova" "$SETS/service.txt")" = 0
key Return
sleep 1

# Play on a set that is not installed: the progress window; Cancel leaves no file. A double click that a busy game
# took as two single clicks is made again (three times at most) until the service sees the download.
downloads() { grep -c "^GET /download/Comet%20Trail.CarombleZ" "$SETS/service.txt"; }
download_started() { [ "$(downloads)" -gt "$1" ]; }
play_until_download() {
    local before
    before="$(downloads)"
    for _ in 1 2 3; do
        play_first_row
        poll 15 download_started "$before" && return 0
    done
    return 1
}
attempt 1 07-name search "Name:Comet"
play_until_download
# A busy machine may take a moment to draw the window: wait for it rather than for a fixed time.
poll 5 probe_differs "$SHOTS/07-name.png" "$CENTRE" 2000
shot 17-progress
check "the download shows its progress window" differs "$SHOTS/07-name.png" "$SHOTS/17-progress.png" "$CENTRE" 2000
key Escape
sleep 8
shot 18-cancelled
check "a cancelled download leaves no file" test -z "$(ls -A "$WORK/game/Rounds" 2>/dev/null)"

# Play again: the download completes, the set is written and its game menu opens.
play_until_download
poll 40 test -e "$WORK/game/Rounds/Comet Trail.CarombleZ"
sleep 2
shot 19-downloaded
check "the downloaded set is written into Rounds" cmp -s "$SHOWCASE" "$WORK/game/Rounds/Comet Trail.CarombleZ"
check "no temporary file is left" test "$(ls -A "$WORK/game/Rounds")" = "Comet Trail.CarombleZ"
check "the set's game menu opens" differs "$SHOTS/17-progress.png" "$SHOTS/19-downloaded.png" "$LIST" 2000

# The service stops; the game starts again and opens the catalog: the lines kept from the last reply show under the
# prompt, Connect fails into the error box, and its retry reaches the service once it runs again.
stop_service
end_game
launch
poll 120 menu_up
sleep 1
focus
probe
cp "$WORK/probe.png" "$WORK/menu-again.png"
press 400 340
wait_differs "$WORK/menu-again.png" "$QUESTS" 20000
sleep 1
other_sets_prompt
shot 20-cached
check "the cached lines show before connecting" differs "$WORK/empty.png" "$SHOTS/20-cached.png" "740x13+30+175" 25
press $CONNECT_X $CONNECT_Y
poll 30 probe_differs "$SHOTS/20-cached.png" "$CENTRE" 2000
sleep 1
shot 21-error
check "a stopped service brings the error box" differs "$SHOTS/20-cached.png" "$SHOTS/21-error.png" "$CENTRE" 2000
check "the cached lines stay listed under the error box" differs "$WORK/empty.png" "$SHOTS/21-error.png" "740x13+30+100" 25
start_service "$PORT"
catalog_requests() { grep -c "^POST /gateway/catalog.php" "$SETS/service.txt"; }
BEFORE="$(catalog_requests)"
asked_again() { [ "$(catalog_requests)" -gt "$BEFORE" ]; }
for _ in 1 2 3; do
    click $TRY_X $TRY_Y
    poll 10 asked_again && break
done
sleep 2
shot 22-retried
check "\"Try Connecting Again\" asks the service again" asked_again

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x6 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
