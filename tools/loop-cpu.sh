#!/usr/bin/env bash
# Measures the processor time the game takes on a virtual display at its 60 steps a second, going through the
# menus as a player does: on the main menu, then (Start, a new pilot, the main quest's first planet and its first
# level) on the play screen of level 1 with the ball held on the ship, with the ball launched and in play, and with
# the game paused (Esc). The figures are the game process's user and system time (all its threads) over wall time;
# the goals are under 15% of one core, and under 5% paused (a paused game draws nothing new). SHOW_FPS=1 turns the
# frame-rate readout on and KEEP_WORK=1 keeps the work folder with a picture of each state. Needs Xvfb (xvfb-run),
# xdotool and ImageMagick.
#     tools/loop-cpu.sh BUILD_FOLDER [SECONDS]     (a build whose game/ holds caromble and its data; a release
#                                                  build gives the figures that matter)
set -u
BUILD="$(cd "${1:?usage: loop-cpu.sh BUILD_FOLDER [SECONDS]}" && pwd)"
SECONDS_EACH="${2:-10}"
SOURCE="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ] || [ -z "${CAROMBLE_LOOP_CPU_INNER:-}" ]; then
    exec env CAROMBLE_LOOP_CPU_INNER=1 xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$BUILD" "$SECONDS_EACH"
fi
. "$SOURCE/tests/xvfb-poll.sh"
WORK="$(mktemp -d /tmp/caromble-loop-cpu-XXXXXX)"
GAME=""
cleanup() {
    [ -n "$GAME" ] && kill "$GAME" 2>/dev/null && wait "$GAME" 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT
cp -r "$BUILD/game" "$WORK/game"
# A new player, as on a first start: no progress or settings of an earlier run.
rm -f "$WORK/game/Stats.dat" "$WORK/game/Stats.dat.bak"
printf '[Options]\r\nFull Screen=0\r\nDisplay FPS=%s\r\n' "${SHOW_FPS:-0}" >"$WORK/game/Caromble.CFG"
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$WORK"
(cd "$WORK/game" && exec ./caromble >"$WORK/out.txt" 2>"$WORK/err.txt") &
GAME=$!
window=""
find_window() {
    window="$(window_of_process "$GAME")"
    [ -n "$window" ] || ! kill -0 "$GAME" 2>/dev/null
}
poll 120 find_window
[ -n "$window" ] || { echo "no game window"; cat "$WORK/err.txt"; exit 1; }
# The menus first: the main menu's own cost, then through to level 1.
poll 120 main_menu_shows "$window" "$WORK" || { echo "the main menu did not show"; exit 1; }
sleep 3
# Processor ticks (user and system) of the game so far.
ticks() {
    awk '{ print $14 + $15 }' "/proc/$GAME/stat"
}
TICKS_PER_SECOND="$(getconf CLK_TCK)"
# measure LABEL: the share of one core over SECONDS_EACH seconds.
measure() {
    local before after start end
    before="$(ticks)"
    start="$(date +%s%N)"
    sleep "$SECONDS_EACH"
    after="$(ticks)"
    end="$(date +%s%N)"
    awk -v t=$((after - before)) -v hz="$TICKS_PER_SECOND" -v ns=$((end - start)) -v what="$1" \
        'BEGIN { printf "%-28s %5.1f%% of one core\n", what, 100 * t / hz / (ns / 1e9) }'
}
shot() {
    import -window "$window" "$WORK/$1.png" 2>/dev/null
}
measure "main menu:"
shot main-menu
start_first_round "$window" "$WORK" || { echo "the play screen did not show"; shot stuck; exit 1; }
sleep 1
measure "level 1, ball on the ship:"
shot ball-held
xdotool mousemove --window "$window" 320 450
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
sleep 1
measure "level 1, ball in play:"
shot in-play
xdotool key --window "$window" Escape
sleep 2
measure "level 1, paused:"
shot paused
