#!/usr/bin/env bash
# The ship on a real X display (Xvfb): the pointer, moved with xdotool over the probe's window, steers the ship
# across its range (and keeps it inside the range when the pointer leaves the window), while a ball bounces
# between two rows of bricks. The probe's pictures are kept in BUILD/screenshots/ship as PNG for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick, or when the probe is not built.
# Usage: ShipXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: ShipXvfb.sh BUILD_FOLDER}" && pwd)"
. "$(dirname "$0")/../../../../xvfb-poll.sh"
for tool in Xvfb xdotool convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
PROBE="$BUILD/probe/ship_probe"
[ -x "$PROBE" ] || { echo "skipped: the ship probe is not built"; exit 77; }

SHOTS="$BUILD/screenshots/ship"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
WORK="$(mktemp -d /tmp/caromble-ship-xvfb-XXXXXX)"
XVFB_PID=""
PROBE_PID=""
cleanup() {
    stop_process "$PROBE_PID"
    stop_process "$XVFB_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT
FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "ok: $*"; }

start_xvfb || exit 1
# SDL's X11 driver keeps a block of libdbus for the life of the process; leaks are not what this test checks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

OUT="$WORK/probe.out"
"$PROBE" "$SHOTS" >"$OUT" 2>&1 &
PROBE_PID=$!
WINDOW=""
probe_window() {
    grep -q '^ready' "$OUT" 2>/dev/null && WINDOW="$(xdotool search --pid "$PROBE_PID" 2>/dev/null | tail -1)"
    [ -n "$WINDOW" ]
}
poll 120 probe_window
[ -n "$WINDOW" ] || { echo "FAIL: the probe window did not appear"; cat "$OUT"; exit 1; }

# Waits for a line of the probe's output.
wait_line() { poll 10 grep -q -x "$1" "$OUT"; }
# The pointer across the 800 px window: x / 800 of the range 35..602, rounded.
for case in "0 35" "799 601" "400 319" "200 177" "640 489"; do
    set -- $case
    xdotool mousemove --window "$WINDOW" "$1" 300
    if wait_line "ship $2 pointer $1"; then pass "pointer at $1 puts the ship at $2"; else fail "pointer at $1: no ship at $2"; fi
done
# Beyond the window's right edge the ship stays at the end of its range.
xdotool mousemove --window "$WINDOW" 1000 300
sleep 0.5
LAST="$(grep '^ship ' "$OUT" | tail -1 | cut -d' ' -f2)"
if [ "$LAST" -ge 35 ] && [ "$LAST" -le 602 ]; then pass "pointer outside the window keeps the ship at $LAST"; else
    fail "pointer outside the window put the ship at $LAST"; fi

enough_hits() {
    HITS="$(grep '^hits ' "$OUT" | tail -1 | cut -d' ' -f2)"
    [ -n "$HITS" ] && [ "$HITS" -ge 4 ]
}
poll 30 enough_hits
if [ -n "${HITS:-}" ] && [ "$HITS" -ge 4 ]; then pass "the ball bounced between the bricks ($HITS hits)"; else
    fail "the ball hit the bricks ${HITS:-0} times"; fi

sleep 1
kill "$PROBE_PID" 2>/dev/null
wait "$PROBE_PID" 2>/dev/null
PROBE_PID=""
COUNT=0
for tga in "$SHOTS"/*.tga; do
    [ -e "$tga" ] || continue
    convert "$tga" -auto-orient "${tga%.tga}.png" && rm -f "$tga" && COUNT=$((COUNT + 1))
done
if [ "$COUNT" -ge 3 ]; then pass "$COUNT pictures kept in $SHOTS"; else fail "only $COUNT pictures were written"; fi
[ "$FAILURES" -eq 0 ] && echo "all ship display checks passed"
exit $((FAILURES > 0))
