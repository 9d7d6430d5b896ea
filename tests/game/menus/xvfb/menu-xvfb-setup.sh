# The set-up that the menu tests on a real X display (Xvfb) share: a display, a copy of the built game with a fresh
# profile in a work folder, the game started in a window, and the probes and checks of its pictures. The caller sets
# BUILD (the build folder), SOURCE (the source folder) and RUN (the name of its screenshot folder) and sources this;
# it may define before_launch to change the work folder's copy of the game before the first start.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
. "$SOURCE/tests/xvfb-poll.sh"
for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$BUILD/game/caromble" ] || { echo "skipped: not built"; exit 77; }

SHOTS="$BUILD/screenshots/$RUN"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
WORK="$(mktemp -d "/tmp/caromble-$RUN-xvfb-XXXXXX")"
XVFB_PID=""
GAME_PID=""
# The game is waited for before its folder goes: on its way out it writes the profile back.
cleanup() {
    stop_process "$GAME_PID"
    stop_process "$XVFB_PID"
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

start_xvfb || exit 1

cp -r "$BUILD/game" "$WORK/game"
rm -f "$WORK/game/Stats.dat" "$WORK/game/Stats.dat.bak"
printf '[Options]\r\nFull Screen=0\r\n' >"$WORK/game/Caromble.CFG"
# The desktop-bus library that SDL loads keeps a few blocks to the end, which the leak check would turn into exit
# status 1: the test looks at the game's own status, so the leak check is off (address errors still end the game).
window_or_end() {
    window="$(xdotool search --name '^Caromble$' 2>/dev/null | head -1)"
    [ -n "$window" ] || ! kill -0 "$GAME_PID" 2>/dev/null
}
# launch: starts the game in the work folder (its output is kept across starts) and waits for its window. The
# caller may set GAME_ARGS (for instance "/NoCompression", which writes "Stats.dat" as text).
launch() {
    # shellcheck disable=SC2086
    (cd "$WORK/game" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec ./caromble ${GAME_ARGS:-} \
        >>"$WORK/out.txt" 2>>"$WORK/err.txt") &
    GAME_PID=$!
    window=""
    poll 120 window_or_end
}
# A caller that must change the work folder's copy of the game first defines before_launch.
if declare -F before_launch >/dev/null; then before_launch; fi
launch
[ -n "$window" ] && pass "window titled Caromble" || { fail "no window titled Caromble"; cat "$WORK/err.txt"; exit 1; }

# end_game: asks the game to end (SIGTERM) and waits for it; a game still running after 30 s is killed, with a
# warning, so that one slow exit cannot hold the test until its time-out.
end_game() {
    stop_process "$GAME_PID"
    GAME_PID=""
}
# report_run: the last step of a run: a sanitizer report counts as a failure, the pictures are laid out on a contact
# sheet, and the answer is whether every check passed.
report_run() {
    if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
        fail "sanitizer report"
        cat "$WORK/err.txt"
    fi
    montage -geometry 400x300+2+2 -tile 4x4 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
    echo "pictures in $SHOTS"
    [ "$FAILURES" = 0 ]
}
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
CLOCK=76x16+722+191      # the score board's level clock
SCORE=50x14+735+232      # the score board's score

# The level clock runs: a round has been laid on screen and is played.
clock_runs() {
    probe
    cp "$WORK/probe.png" "$WORK/clock-a.png"
    sleep 1.5
    probe
    differs "$WORK/clock-a.png" "$WORK/probe.png" "$CLOCK" 3
}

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

# The quest select (a 600 x 440 window centred over the main menu) and the planet select (640 x 460): the column of
# quest buttons, the main quest's and the second episode's buttons, the row of planets and the first planet.
QUESTS=330x220+120+140
MAIN_QUEST_X=285
MAIN_QUEST_Y=176
EPISODE_X=285
EPISODE_Y=252
PLANETS=200x90+300+125
FIRST_PLANET_X=400
FIRST_PLANET_Y=170
# From the quest select: the main quest, then its first planet, which opens the level grid (or the resume menu);
# waits until each screen has replaced the one before.
choose_main_quest_and_planet() {
    probe
    cp "$WORK/probe.png" "$WORK/quests.png"
    press $MAIN_QUEST_X $MAIN_QUEST_Y
    wait_differs "$WORK/quests.png" "$PLANETS" 1500
    sleep 0.5
    probe
    cp "$WORK/probe.png" "$WORK/planets.png"
    press $FIRST_PLANET_X $FIRST_PLANET_Y
    wait_differs "$WORK/planets.png" "$PLANETS" 1500
    sleep 0.5
}
