#!/usr/bin/env bash
# A typed code in the running game on a real X display (Xvfb): typing "smudgebox" and then pressing F3 fills the
# screen blue, and only what is redrawn after that covers the blue again, so the still parts of the play screen
# stay blue. The screenshot is kept in BUILD/screenshots/typed-code.png for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: TypedCodesXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: TypedCodesXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
. "$SOURCE/tests/xvfb-poll.sh"
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$BUILD/game/caromble" ] || { echo "skipped: not built"; exit 77; }

SHOTS="$BUILD/screenshots"
mkdir -p "$SHOTS"
WORK="$(mktemp -d /tmp/caromble-codes-xvfb-XXXXXX)"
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

start_xvfb || exit 1

cp -r "$BUILD/game" "$WORK/game"
printf '[Options]\r\nFull Screen=0\r\n' >"$WORK/game/Caromble.CFG"
(cd "$WORK/game" && exec ./caromble >"$WORK/out.txt" 2>"$WORK/err.txt") &
GAME_PID=$!
window=""
window_or_end() {
    window="$(xdotool search --name '^Caromble$' 2>/dev/null | head -1)"
    [ -n "$window" ] || ! kill -0 "$GAME_PID" 2>/dev/null
}
poll 120 window_or_end
[ -n "$window" ] || { fail "no window titled Caromble"; cat "$WORK/err.txt"; exit 1; }
start_first_round "$window" "$WORK" || { fail "the play screen did not come up"; cat "$WORK/err.txt"; exit 1; }

# The blue share of the whole screen: mean blue less mean red.
blueness() {
    convert "$1" -format "%[fx:mean.b - mean.r]" info:
}
import -window "$window" "$WORK/before.png"
before="$(blueness "$WORK/before.png")"

xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 320 300
sleep 0.3
# The code is typed again should a key go astray while the window takes the focus; it only switches on.
typed_and_blue() {
    xdotool type --delay 60 smudgebox
    sleep 0.3
    xdotool key F3
    sleep 0.5
    import -window "$window" "$WORK/after.png" 2>/dev/null || return 1
    awk -v a="$before" -v b="$(blueness "$WORK/after.png")" 'BEGIN { exit !(b > a + 0.3) }'
}
if poll 30 typed_and_blue; then
    pass "typing smudgebox then F3 shows the dirty-rectangle display (blue $before before, $(blueness "$WORK/after.png") after)"
else
    fail "the screen did not turn blue after smudgebox and F3 (blue $before before)"
fi
cp "$WORK/after.png" "$SHOTS/typed-code.png" 2>/dev/null && echo "screenshot: $SHOTS/typed-code.png"

kill "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null
GAME_PID=""
if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
[ "$FAILURES" = 0 ]
