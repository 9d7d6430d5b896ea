#!/usr/bin/env bash
# The fatal report's box on a real X display (Xvfb), bare or under a window manager: a copy of the game whose data
# lacks a file the start-up needs (the general object "Ranks") shows the "Missing Game File" box, drawn (light text
# on the box's panel, not a black rectangle). SIGTERM, and then SIGINT, ends the game and its box together, leaving
# no process behind; each next start gets past the single-instance lock (the box again, not "Program Already
# Running"), and Return closes the last box, which ends the game with -1. The box's picture stays in
# BUILD/screenshots/fatal-report[-WM].png. Exits 77 (skipped) without Xvfb, xdotool, xwininfo or ImageMagick, or
# without the window manager asked for.
# Usage: FatalReportXvfb.sh BUILD_FOLDER [WINDOW_MANAGER]
set -u
BUILD="$(cd "${1:?usage: FatalReportXvfb.sh BUILD_FOLDER [WINDOW_MANAGER]}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
MANAGER="${2:-}"
. "$HERE/../../../xvfb-poll.sh"
for tool in Xvfb xdotool xwininfo xprop import convert $MANAGER; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$BUILD/game/caromble" ] || { echo "skipped: not built"; exit 77; }

SHOTS="$BUILD/screenshots"
mkdir -p "$SHOTS"
RUN=fatal-report${MANAGER:+-$MANAGER}
WORK="$(mktemp -d /tmp/caromble-fatal-XXXXXX)"
XVFB_PID=""
MANAGER_PID=""
STARTED=()
cleanup() {
    for pid in "${STARTED[@]}"; do stop_process "$pid"; done
    stop_process "$MANAGER_PID"
    stop_process "$XVFB_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT
FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "ok: $*"; }

start_xvfb || exit 1
if [ -n "$MANAGER" ]; then
    "$MANAGER" >"$WORK/manager.txt" 2>&1 &
    MANAGER_PID=$!
    poll 50 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
        echo "warning: $MANAGER did not announce itself" >&2
fi

# A player's copy of the game, full screen as it ships, whose data lacks a file that the start-up looks up.
cp -r "$BUILD/game" "$WORK/game"
rm -f "$WORK/game/Data/Resources/General Objects/Ranks.Object.txt"
printf '[Options]\r\nFull Screen=1\r\n' >"$WORK/game/Caromble.CFG"

# Starts the copy; its process in $game, its standard error in $WORK/err-$1.txt. Its exit status is what is
# checked, so the leak check at exit stays out of it.
launch() {
    (cd "$WORK/game" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        exec ./caromble >"$WORK/out-$1.txt" 2>"$WORK/err-$1.txt") &
    game=$!
    STARTED+=("$game")
}
box_window() { xdotool search --name '^Missing Game File$' 2>/dev/null | head -1; }
box_or_end() {
    box="$(box_window)"
    [ -n "$box" ] || ! kill -0 "$game" 2>/dev/null
}
# The box's place on the screen, "WIDTHxHEIGHT+X+Y".
box_geometry() {
    xwininfo -id "$box" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { if (w) print w "x" h "+" x "+" y }'
}
# The box as the screen shows it, in $WORK/box.png, and how it reads: the mean grey of its panel and the share of
# its pixels that are light (its text and button). A black or undrawn box has neither.
box_readable() {
    local geometry
    geometry="$(box_geometry)"
    [ -n "$geometry" ] || return 1
    import -window root "$WORK/screen.png" 2>/dev/null || return 1
    convert "$WORK/screen.png" -crop "$geometry" +repage "$WORK/box.png" 2>/dev/null || return 1
    panel="$(convert "$WORK/box.png" -colorspace Gray -format "%[fx:mean]" info:)"
    light="$(convert "$WORK/box.png" -colorspace Gray -threshold 60% -format "%[fx:mean]" info:)"
    awk -v p="$panel" -v l="$light" 'BEGIN { exit !(p > 0.1 && l > 0.01 && l < 0.5) }'
}

# Runs the copy until its box shows; $1 names the run. Answers whether the box came up and reads.
box_comes_up() {
    launch "$1"
    if ! poll 120 box_or_end || [ -z "$box" ]; then
        fail "$1: no Missing Game File box"
        tail -20 "$WORK/err-$1.txt"
        return 1
    fi
    grep -q "Program Already Running" "$WORK/err-$1.txt" && fail "$1: the start was refused as a second copy"
    grep -q 'Missing Game File: The game cannot go on without "Resources/General Objects/Ranks"' \
        "$WORK/err-$1.txt" && pass "$1: the report names the missing file" || fail "$1: the report's text"
    if poll 30 box_readable; then
        pass "$1: the box shows its text (panel $panel, light $light)"
    else
        fail "$1: the box does not read (panel ${panel:-none}, light ${light:-none})"
    fi
    [ -e "$WORK/box.png" ] && cp "$WORK/box.png" "$SHOTS/$RUN-$1.png"
    return 0
}

# A signal while the box is up ends the game and the box, and leaves no process of theirs behind.
ends_with_signal() {
    local run=$1 signal=$2 children
    box_comes_up "$run" || return
    children="$(ps -o pid= --ppid "$game" 2>/dev/null)"
    kill "-$signal" "$game"
    if wait_exit "$game" 30; then
        pass "$run: $signal ends the game (status $status)"
    else
        fail "$run: $signal left the game running with its box"
        return
    fi
    poll 10 eval '[ -z "$(box_window)" ]' && pass "$run: the box is gone" || fail "$run: the box is still up"
    local child
    for child in $children; do
        kill -0 "$child" 2>/dev/null && fail "$run: process $child of the game outlived it"
    done
}

ends_with_signal terminate TERM
ends_with_signal interrupt INT
# The last start gets past the lock too; Return closes its box, and the game ends with -1.
if box_comes_up closed; then
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key --window "$box" Return
    wait_exit "$game" 30
    [ "$status" = 255 ] && pass "Return closes the box and the game ends with -1" ||
        fail "after Return the game's status is $status"
fi

echo "$FAILURES failure(s); the box's pictures in $SHOTS/$RUN-*.png"
[ "$FAILURES" = 0 ]
