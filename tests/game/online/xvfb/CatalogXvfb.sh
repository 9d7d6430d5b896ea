#!/usr/bin/env bash
# The catalog window on a real X display (Xvfb) against the loopback catalog service serving a folder of level
# sets: the quest of other players' level sets opens the catalog, which asks once before connecting; Connect lists
# the service's sets; a click on a column title sorts; Play on a set not installed shows the download's progress
# and writes the set into "Rounds"; a cancelled download leaves no file. The pictures stay in
# BUILD/screenshots/catalog. Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: CatalogXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: CatalogXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=catalog
SETS="$(mktemp -d /tmp/caromble-catalog-sets-XXXXXX)"
# The service's sets: copies of the shipped showcase under three names.
SHOWCASE="$BUILD/game/Data/Resources/Caromble Showcase.CarombleZ"
for name in "Aurora Drift" "Basalt Steps" "Comet Trail"; do cp "$SHOWCASE" "$SETS/$name.CarombleZ"; done
# Downloads go slowly (about 6 s for a set) so that the progress window can be seen and cancelled.
python3 "$SOURCE/tests/game/online/catalog_service.py" --serve "$SETS" --port 0 --rate 200 >"$SETS/service.txt" 2>&1 &
SERVICE_PID=$!
for _ in $(seq 50); do grep -q "Catalog URL=" "$SETS/service.txt" && break; sleep 0.1; done
CATALOG_URL="$(sed -n 's/^Catalog URL=//p' "$SETS/service.txt")"
stop_service() { kill "$SERVICE_PID" 2>/dev/null; wait "$SERVICE_PID" 2>/dev/null; rm -rf "$SETS"; }
trap stop_service EXIT
before_launch() {
    printf '[Channel]\r\nChannel Name=Test Channel\r\nCatalog URL=%s\r\n' "$CATALOG_URL" >"$WORK/game/Data2.dat"
}
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
trap 'cleanup; stop_service' EXIT
OTHER_SETS_X=285
OTHER_SETS_Y=328
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 1-main-menu

# A new player, the quest select, the quest of other players' sets: the catalog and its prompt.
press 400 340
wait_differs "$SHOTS/1-main-menu.png" "$CENTRE" 8000
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
wait_differs "$SHOTS/1-main-menu.png" "$QUESTS" 20000
sleep 1
probe
cp "$WORK/probe.png" "$WORK/quests.png"
press $OTHER_SETS_X $OTHER_SETS_Y
wait_differs "$WORK/quests.png" "$CENTRE" 5000
sleep 1
shot 2-prompt
requests() { grep -c "^POST \|^GET " "$SETS/service.txt"; }
check "nothing is sent to the service before the player agrees" test "$(requests)" = 0


# Connect: one catalog request, and the service's sets in the list.
press 433 335
poll 30 grep -q "^POST /gateway/catalog.php" "$SETS/service.txt"
sleep 2
shot 3-listed
LIST=740x300+22+115
check "Connect asks the service for the catalog once" test "$(grep -c "^POST /gateway/catalog.php" "$SETS/service.txt")" = 1
check "the list shows the service's sets" differs "$SHOTS/2-prompt.png" "$SHOTS/3-listed.png" "$LIST" 2000

# A click on a column title sorts by it; a second reverses the order.
press 60 104
sleep 1
shot 4-sorted
press 60 104
sleep 1
shot 5-reversed
check "a click on Name sorts the rows" differs "$SHOTS/4-sorted.png" "$SHOTS/5-reversed.png" "$LIST" 500

# The search box: "Name:Comet" leaves one row, selected.
press 190 78
# The box takes the keys once the click has reached it; the first key after the click only wakes the keyboard.
sleep 1
key End
sleep 0.3
xdotool type --window "$window" --delay 50 "Name:Comet"
sleep 1
shot 6-searched
check "the search narrows the list" differs "$SHOTS/5-reversed.png" "$SHOTS/6-searched.png" "$LIST" 500

# Play on a set that is not installed: the progress window; Cancel leaves no file.
xdotool mousemove --window "$window" 200 121
sleep 0.3
xdotool click --repeat 2 --delay 80 1
poll 30 grep -q "^GET /download/Comet%20Trail.CarombleZ" "$SETS/service.txt"
sleep 1
shot 7-progress
check "the download shows its progress window" differs "$SHOTS/6-searched.png" "$SHOTS/7-progress.png" "$CENTRE" 2000
key Escape
sleep 8
shot 8-cancelled
check "a cancelled download leaves no file" test -z "$(ls -A "$WORK/game/Rounds" 2>/dev/null)"

# Play again: the download completes, the set is written and its game menu opens.
xdotool mousemove --window "$window" 200 121
sleep 0.3
xdotool click --repeat 2 --delay 80 1
poll 40 test -e "$WORK/game/Rounds/Comet Trail.CarombleZ"
sleep 2
shot 9-downloaded
check "the downloaded set is written into Rounds" cmp -s "$SHOWCASE" "$WORK/game/Rounds/Comet Trail.CarombleZ"
check "no temporary file is left" test "$(ls -A "$WORK/game/Rounds")" = "Comet Trail.CarombleZ"
check "the set's game menu opens" differs "$SHOTS/7-progress.png" "$SHOTS/9-downloaded.png" "$LIST" 2000

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
