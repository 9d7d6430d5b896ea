#!/usr/bin/env bash
# The catalog's connect prompt from full screen on a real X display (Xvfb), with or without a window manager: the
# game starts full screen and covers the display; the prompt switches it to a window of the game's size for
# connecting; Cancel takes it back to full screen, where the catalog's picture fills the display again (its Close
# button where it belongs) and a click on Close reaches the game; Alt+Enter then gives the window again. Without a
# window manager nobody acted on the request for full screen: the picture was drawn for the display's size into
# the game-sized window, its buttons off screen. The pictures stay in BUILD/screenshots/connect-windowed[-WM].
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick, or without the window manager asked for.
# Usage: ConnectWindowedXvfb.sh BUILD_FOLDER [WINDOW_MANAGER]
set -u
BUILD="$(cd "${1:?usage: ConnectWindowedXvfb.sh BUILD_FOLDER [WINDOW_MANAGER]}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
MANAGER="${2:-}"
RUN=connect-windowed${MANAGER:+-$MANAGER}
if [ -n "$MANAGER" ] && ! command -v "$MANAGER" >/dev/null 2>&1; then
    echo "skipped: $MANAGER is missing"
    exit 77
fi
SETS="$(mktemp -d /tmp/caromble-windowed-sets-XXXXXX)"
STATE="$(mktemp -d /tmp/caromble-windowed-state-XXXXXX)"
python3 "$SOURCE/tools/catalog-service/catalog_service.py" --serve "$SETS" --state "$STATE" --port 0 \
    >"$SETS/service.txt" 2>&1 &
SERVICE_PID=$!
for _ in $(seq 100); do grep -q "Catalog URL=" "$SETS/service.txt" && break; sleep 0.1; done
CATALOG_URL="$(sed -n 's/^Catalog URL=//p' "$SETS/service.txt" | head -1)"
MANAGER_PID=""
stop_others() {
    [ -n "$MANAGER_PID" ] && kill "$MANAGER_PID" 2>/dev/null && wait "$MANAGER_PID" 2>/dev/null
    kill "$SERVICE_PID" 2>/dev/null
    wait "$SERVICE_PID" 2>/dev/null
    rm -rf "$SETS" "$STATE"
}
trap stop_others EXIT
manager_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
# The game starts full screen; the window manager, when one is asked for, runs before the game's window is made.
before_launch() {
    printf '[Channel]\r\nChannel Name=Test Channel\r\nCatalog URL=%s\r\n' "$CATALOG_URL" >"$WORK/game/Data2.dat"
    printf '[Options]\r\nFull Screen=1\r\n' >"$WORK/game/Caromble.CFG"
    if [ -n "$MANAGER" ]; then
        "$MANAGER" >"$WORK/manager.txt" 2>&1 &
        MANAGER_PID=$!
        poll 50 manager_ready || echo "warning: $MANAGER did not announce itself" >&2
    fi
}
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
trap 'cleanup; stop_others' EXIT

# The window's size, "WIDTHxHEIGHT".
size() { xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *Geometry: *//p'; }
# The picture is the game's 800 x 600 scaled to the window: pictures are taken at that size and clicks are placed
# in the window's scale.
probe() {
    alive || return 1
    # A window manager that takes the window over may leave the test holding another window's id: it is looked up
    # again by its title.
    import -window "$window" "$WORK/raw.png" 2>/dev/null || {
        window="$(xdotool search --name '^Caromble$' 2>/dev/null | head -1)"
        import -window "$window" "$WORK/raw.png" 2>/dev/null
    } && convert "$WORK/raw.png" -resize '800x600!' "$WORK/probe.png"
}
shot() { probe && cp "$WORK/probe.png" "$SHOTS/$1.png" && cp "$WORK/raw.png" "$SHOTS/$1-window.png"; }
press() {
    local width
    width="$(size | cut -dx -f1)"
    [ -n "$width" ] || width=800
    local x=$(($1 * width / 800)) y=$(($2 * width / 800))
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
}
DISPLAY_SIZE="$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')"
# The catalog's Close button, and the prompt's Cancel (the prompt stands in the window of the game's size).
CLOSE=110x28+665+554
CLOSE_X=720
CLOSE_Y=568
CANCEL_X=353
CANCEL_Y=343
OTHER_SETS_X=285
OTHER_SETS_Y=328
# The quest select's title and the player's column beside the quests (which light up under the pointer).
QUEST_TEXT=240x170+445+90

poll 120 menu_up
sleep 1
focus
check "the game starts full screen over the whole display ($DISPLAY_SIZE)" test "$(size)" = "$DISPLAY_SIZE"
shot 01-main-menu

# A new player, the quest select, the quest of other players' sets: the catalog and its prompt, which switches to
# a window for connecting (the option is on unless the player turned it off).
press 400 340
wait_differs "$SHOTS/01-main-menu.png" "$CENTRE" 8000
focus
xdotool type --delay 100 "Tester"
xdotool key Return
poll 30 test -e "$WORK/game/Stats.dat"
wait_differs "$SHOTS/01-main-menu.png" "$QUESTS" 20000
sleep 1
shot 02-quests
press $OTHER_SETS_X $OTHER_SETS_Y
wait_differs "$SHOTS/02-quests.png" "$CENTRE" 5000
sleep 2
shot 03-prompt
check "the prompt switches to a window of the game's size" test "$(size)" = 800x600
check "the catalog shows its Close button in the window" differs "$SHOTS/02-quests.png" "$SHOTS/03-prompt.png" "$CLOSE" 300

# Cancel: back to full screen, the catalog's picture filling the display, Close where it was.
press $CANCEL_X $CANCEL_Y
poll 20 test "$(size)" = "$DISPLAY_SIZE"
sleep 2
shot 04-cancelled
check "Cancel takes the game back to full screen" test "$(size)" = "$DISPLAY_SIZE"
check "the catalog's picture fills the display again: Close is where it belongs" \
    alike "$SHOTS/03-prompt.png" "$SHOTS/04-cancelled.png" "$CLOSE" 300
press $CLOSE_X $CLOSE_Y
wait_alike "$SHOTS/02-quests.png" "$QUEST_TEXT" 300
sleep 1
shot 05-closed
check "a click on Close reaches the game: the quest select is back" \
    alike "$SHOTS/02-quests.png" "$SHOTS/05-closed.png" "$QUEST_TEXT" 300

# Alt+Enter: the window again, the picture whole in it.
focus
xdotool keydown alt key Return keyup alt
poll 20 test "$(size)" = 800x600
sleep 2
shot 06-windowed
check "Alt+Enter gives the window of the game's size" test "$(size)" = 800x600
# The picture taken full screen was scaled down to the game's size: its letters are softer than the window's.
check "the picture is whole in the window" alike "$SHOTS/02-quests.png" "$SHOTS/06-windowed.png" "$QUEST_TEXT" 3000
check "the setting remembers the window" grep -q "Full Screen=0" "$WORK/game/Caromble.CFG"

end_game
echo "$FAILURES failure(s); screenshots in $SHOTS"
[ "$FAILURES" = 0 ]
