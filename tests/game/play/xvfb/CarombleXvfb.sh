#!/usr/bin/env bash
# The game on a real X display (Xvfb): the start runs past the splash into the main menu; Start, a player's name,
# the main quest, its planet and the first round of the level grid lead into the play screen, which shows the play area and the score board
# with its labels, numbers and the centre message display, and a quick click launches the ball. The screenshot is
# kept in BUILD/screenshots/play-screen.png for review. Closing the window ends the game.
# Exits 77 (skipped) without Xvfb, xdotool, ImageMagick or Xlib.
# Usage: CarombleXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: CarombleXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
. "$SOURCE/tests/xvfb-poll.sh"
for tool in Xvfb xdotool import convert c++; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
[ -e /usr/include/X11/Xlib.h ] || { echo "skipped: Xlib headers are missing"; exit 77; }
[ -x "$BUILD/game/caromble" ] || { echo "skipped: not built"; exit 77; }

SHOTS="$BUILD/screenshots"
mkdir -p "$SHOTS"
WORK="$(mktemp -d /tmp/caromble-play-xvfb-XXXXXX)"
XVFB_PID=""
GAME_PID=""
cleanup() {
    stop_process "$GAME_PID"
    stop_process "$XVFB_PID"
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "ok: $*"; }

c++ -O1 -o "$WORK/close-request" "$SOURCE/tests/engine/app/xvfb/SendCloseRequest.cpp" -lX11 ||
    { echo "skipped: cannot build the helper"; exit 77; }

start_xvfb || exit 1

cp -r "$BUILD/game" "$WORK/game"
printf '[Options]\r\nFull Screen=0\r\n' >"$WORK/game/Caromble.CFG"
(cd "$WORK/game" && exec ./caromble >"$WORK/out.txt" 2>"$WORK/err.txt") &
GAME_PID=$!
window=""
# The window, or the game's end when start-up fails.
window_or_end() {
    window="$(xdotool search --name '^Caromble$' 2>/dev/null | head -1)"
    [ -n "$window" ] || ! kill -0 "$GAME_PID" 2>/dev/null
}
poll 120 window_or_end
[ -n "$window" ] && pass "window titled Caromble" || { fail "no window titled Caromble"; cat "$WORK/err.txt"; exit 1; }

# Past the splash the main menu comes up; Start asks the new profile for a name, then the quests open, the main
# quest's planet opens the level grid and its first round starts the game.
poll 120 main_menu_shows "$window" "$WORK"
sleep 2
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" Return
sleep 2
xdotool type --window "$window" --delay 100 "Pilot"
sleep 0.5
xdotool key --window "$window" Return
sleep 3
pick_main_quest_and_planet "$window"
xdotool mousemove --window "$window" 155 160
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1

# The play screen fades in; wait until it has.
poll 120 play_screen_steady "$window" "$WORK"
import -window "$window" "$SHOTS/play-screen.png"
echo "screenshot: $SHOTS/play-screen.png"
board="$(mean_of "$SHOTS/play-screen.png" 150x200+645+180)"
message="$(mean_of "$SHOTS/play-screen.png" 143x166+648+418)"
echo "mean grey: score board $board, centre display $message"
awk -v a="$board" 'BEGIN { exit !(a > 0.005) }' && pass "the score board shows its labels and numbers" ||
    fail "the score board is empty"
size="$(convert "$SHOTS/play-screen.png" -format "%w %h" info:)"
[ "$size" = "800 600" ] && pass "the play screen is 800 by 600" || fail "the play screen is $size"

# A quick click (press and release sent back to back, as a touchpad's tap) launches the ball: the score board's
# speed, 0 while the ball sits on the ship, shows a number.
speed_region=60x18+720+272
xdotool mousemove --window "$window" 320 450
sleep 0.3
import -window "$window" "$WORK/before-tap.png"
xdotool click 1
ball_moves() {
    import -window "$window" "$WORK/after-tap.png" 2>/dev/null
    awk -v a="$(mean_of "$WORK/before-tap.png" $speed_region)" -v b="$(mean_of "$WORK/after-tap.png" $speed_region 2>/dev/null || echo 0)" \
        'BEGIN { exit !(b > a + 0.008) }'
}
poll 10 ball_moves && pass "a quick click launches the ball" || fail "a quick click did not launch the ball"

"$WORK/close-request" "$window"
poll 60 eval '! kill -0 "$GAME_PID" 2>/dev/null'
if kill -0 "$GAME_PID" 2>/dev/null; then
    fail "the game did not end when its window closed"
else
    wait "$GAME_PID"
    status=$?
    GAME_PID=""
    if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
        fail "sanitizer report"
        cat "$WORK/err.txt"
    else
        pass "closing the window ends the game (status $status)"
    fi
fi
[ "$FAILURES" = 0 ]
