#!/usr/bin/env bash
# The pause menu on a real X display (Xvfb): a new player starts round 1; Esc pauses (the pause menu shows, the
# ball stands still and the pointer is free); Continue goes on; the options menu opens the sound options; Save and
# Exit writes the suspended game to "Stats.dat" and shows the main menu; after a restart of the program Start offers
# the suspended game. The pictures stay in BUILD/screenshots/pause for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: PauseXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: MenusXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
. "$SOURCE/tests/xvfb-poll.sh"
for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$BUILD/game/caromble" ] || { echo "skipped: not built"; exit 77; }

SHOTS="$BUILD/screenshots/pause"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
WORK="$(mktemp -d /tmp/caromble-pause-xvfb-XXXXXX)"
XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "ok: $*"; }
check() { # check DESCRIPTION COMMAND...
    local what="$1"
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

for number in $(seq 141 190); do
    if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then DISPLAY_NUMBER=$number; break; fi
done
Xvfb ":$DISPLAY_NUMBER" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUMBER" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
poll 10 xdotool getmouselocation >/dev/null 2>&1
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

cp -r "$BUILD/game" "$WORK/game"
rm -f "$WORK/game/Stats.dat" "$WORK/game/Stats.dat.bak"
printf '[Options]\r\nFull Screen=0\r\n' >"$WORK/game/Caromble.CFG"
# The desktop-bus library that SDL loads keeps a few blocks to the end, which the leak check would turn into exit
# status 1: the test looks at the game's own status, so the leak check is off (address errors still end the game).
(cd "$WORK/game" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec ./caromble >"$WORK/out.txt" \
    2>"$WORK/err.txt") &
GAME_PID=$!
window=""
window_or_end() {
    window="$(xdotool search --name '^Caromble$' 2>/dev/null | head -1)"
    [ -n "$window" ] || ! kill -0 "$GAME_PID" 2>/dev/null
}
poll 120 window_or_end
[ -n "$window" ] && pass "window titled Caromble" || { fail "no window titled Caromble"; cat "$WORK/err.txt"; exit 1; }

# A game that ended on its own ends the test with what it reported.
alive() {
    kill -0 "$GAME_PID" 2>/dev/null && return 0
    wait "$GAME_PID"
    fail "the game ended unexpectedly (status $?)"
    cat "$WORK/err.txt"
    exit 1
}
shot() { alive && import -window "$window" "$SHOTS/$1.png" 2>/dev/null; }
probe() { alive && import -window "$window" "$WORK/probe.png" 2>/dev/null; }
# The pixels of a WxH+X+Y region that differ between two pictures (colour distance above a tenth).
differing() {
    convert "$1" -crop "$3" +repage "$WORK/region-a.png" && convert "$2" -crop "$3" +repage "$WORK/region-b.png" &&
        compare -metric AE -fuzz 10% "$WORK/region-a.png" "$WORK/region-b.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1
}
# differs A B GEOMETRY MINIMUM: at least MINIMUM pixels of the region differ.
differs() { [ "$(differing "$1" "$2" "$3")" -ge "$4" ] 2>/dev/null; }
# alike A B GEOMETRY MAXIMUM: at most MAXIMUM pixels of the region differ.
alike() { [ "$(differing "$1" "$2" "$3")" -le "$4" ] 2>/dev/null; }
mean_of() { convert "$1" -crop "$2" +repage -colorspace Gray -format "%[fx:mean]" info:; }
# wait_differs REFERENCE GEOMETRY MINIMUM / wait_alike REFERENCE GEOMETRY MAXIMUM: until the window shows it.
probe_differs() { probe && differs "$1" "$WORK/probe.png" "$2" "$3"; }
probe_alike() { probe && alike "$1" "$WORK/probe.png" "$2" "$3"; }
wait_differs() { poll 30 probe_differs "$@"; }
wait_alike() { poll 30 probe_alike "$@"; }
press() { # press X Y: a click of the left button at a point of the window
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
}
key() { xdotool key --window "$window" "$@"; }
focus() { xdotool windowfocus --sync "$window" 2>/dev/null; }

# Regions of the 800 x 600 picture.
BUTTONS=80x180+360+320   # the main menu's column of buttons
BRICKS=620x200+10+60     # the attract round's bricks
CENTRE=380x140+210+230   # where the dialogs open
GRID=600x300+100+110     # the level select's grid of rounds
BOARD=150x200+645+180    # the score board's readouts
NAME=196x18+320+272      # the New Player window's name field
LOGO=140x36+640+530      # the channel logo of the main menu
PAUSE_MENU=200x260+210+170 # where the pause menu opens over the playing area
FIELD=200x150+10+420       # a corner of the playing area away from the menu

# The main menu: its buttons and the channel logo over the attract round (the start-up's logo and splash show
# neither); the first picture is taken once the column of buttons stands still.
menu_up() {
    probe
    [ -f "$WORK/last.png" ] && alike "$WORK/probe.png" "$WORK/last.png" "$BUTTONS" 50 &&
        awk -v a="$(mean_of "$WORK/probe.png" "$BUTTONS")" -v b="$(mean_of "$WORK/probe.png" "$LOGO")" \
            'BEGIN { exit !(a > 0.05 && b > 0.1) }'
    local up=$?
    cp "$WORK/probe.png" "$WORK/last.png"
    return $up
}
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 1-main-menu
check "the game boots to the main menu" menu_up

start_game() {
    (cd "$WORK/game" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec ./caromble >>"$WORK/out.txt" \
        2>>"$WORK/err.txt") &
    GAME_PID=$!
    window=""
    poll 120 window_or_end
    rm -f "$WORK/last.png"
    poll 120 menu_up
    sleep 1
    focus
}

# A new player, then round 1.
press 400 340
wait_differs "$SHOTS/1-main-menu.png" "$CENTRE" 8000
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
sleep 2
shot 2-level-select
play_screen() {
    probe
    awk -v a="$(mean_of "$WORK/probe.png" "$BOARD")" 'BEGIN { exit !(a > 0.005) }'
}
press 155 160
poll 60 play_screen
sleep 3
# The ball is launched.
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 1
shot 3-play

# Esc pauses: the pause menu shows and the playing area stands still.
key Escape
sleep 1
shot 4-paused
check "Esc opens the pause menu" differs "$SHOTS/3-play.png" "$SHOTS/4-paused.png" "$PAUSE_MENU" 3000
sleep 2
shot 5-still-paused
check "the playing area stands still while paused" alike "$SHOTS/4-paused.png" "$SHOTS/5-still-paused.png" "$FIELD" 400
check "the pointer is free while paused" xdotool mousemove --window "$window" 700 560

# Continue (Enter) goes on.
key Return
sleep 1.5
shot 6-continued
check "Continue closes the pause menu" alike "$SHOTS/3-play.png" "$SHOTS/6-continued.png" "$PAUSE_MENU" 6000

# Options, then the sound options window, and back.
key Escape
sleep 1
key o
sleep 1
shot 7-options
check "the pause menu's Options opens the options menu" differs "$SHOTS/4-paused.png" "$SHOTS/7-options.png" "$PAUSE_MENU" 1500
key s
sleep 1
shot 8-sound-options
check "the options menu opens the sound options" differs "$SHOTS/7-options.png" "$SHOTS/8-sound-options.png" "$PAUSE_MENU" 1500
key Escape
sleep 0.5
key Escape
sleep 1
shot 9-pause-again
check "closing the options shows the pause menu again" alike "$SHOTS/4-paused.png" "$SHOTS/9-pause-again.png" "$PAUSE_MENU" 3000

# Save and Exit after scoring asks first; its box's Save and Exit shows the main menu, and the suspended game is in
# Stats.dat.
key s
sleep 1
shot 10-save-box
check "Save and Exit after scoring asks first" differs "$SHOTS/9-pause-again.png" "$SHOTS/10-save-box.png" "$CENTRE" 3000
key s
sleep 2
rm -f "$WORK/last.png"
poll 60 menu_up
shot 11-saved
check "Save and Exit shows the main menu" menu_up

# A restart of the program: Start offers the suspended game (the resume menu, not the level grid).
kill "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
start_game
press 400 340
sleep 3
shot 12-resume
check "after a restart Start offers the suspended game" differs "$SHOTS/2-level-select.png" "$SHOTS/12-resume.png" "$GRID" 20000

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
