#!/usr/bin/env bash
# The game window on a real X display (Xvfb), driven with xdotool: the title and the logo splash (screenshots
# at brightness 1.0 and 1.5, kept in BUILD/screenshots), a second copy refused with -1, an installed copy that
# cannot be written playing with its writes in the player's own folders, closing the window ending the process
# cleanly, and keys, buttons, double clicks, the wheel and Alt+Enter arriving in the probe window. Exits 77
# (skipped) without Xvfb, xdotool, ImageMagick or Xlib.
# Usage: GameWindowXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: GameWindowXvfb.sh BUILD_FOLDER}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
. "$HERE/../../../xvfb-poll.sh"
for tool in Xvfb xdotool xwininfo xprop import convert setpriv c++; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
[ -e /usr/include/X11/Xlib.h ] || { echo "skipped: Xlib headers are missing"; exit 77; }
[ -x "$BUILD/game/caromble" ] && [ -x "$BUILD/probe/window_probe" ] || { echo "skipped: not built"; exit 77; }

SHOTS="$BUILD/screenshots"
mkdir -p "$SHOTS"
WORK="$(mktemp -d /tmp/caromble-xvfb-XXXXXX)"
XVFB_PID=""
STARTED=()
cleanup() {
    for pid in "${STARTED[@]}"; do stop_process "$pid"; done
    stop_process "$XVFB_PID"
    chmod -R u+w "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "ok: $*"; }

c++ -O1 -o "$WORK/close-request" "$HERE/SendCloseRequest.cpp" -lX11 || { echo "skipped: cannot build the helper"; exit 77; }

# XVFB_FONT_PATH puts a folder of core fonts in front of the server's own (to try the boxes with fonts that
# are not installed).
start_xvfb ${XVFB_FONT_PATH:+-fp "$XVFB_FONT_PATH,built-ins"} || exit 1

# Waits for a window named exactly $1; prints its id.
window_named() {
    local id
    id="$(xdotool search --name "^$1\$" 2>/dev/null | head -1)"
    [ -n "$id" ] && echo "$id"
}
wait_window() { poll 120 window_named "$1"; }
# A top-level window whose UTF-8 title (_NET_WM_NAME) is exactly $1; prints its id. The boxes carry no process id
# or class: the top of the window tree is searched (on this server without a window manager they are top-level).
box_titled() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }'); do
        if [ "$(xprop -id "$id" _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME(UTF8_STRING) = \"$1\"" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
# Dismisses a message box titled $1 that process $2 shows, with its default button. Where no box can be shown,
# the text goes to standard error only, which the callers check.
dismiss_box() {
    local box title=$1 owner=$2
    poll 120 eval 'box_titled "$title" >/dev/null || ! kill -0 "$owner" 2>/dev/null'
    if box="$(box_titled "$1")"; then
        xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key --window "$box" Return
        pass "message box '$1' shown"
    else
        echo "note: no message box '$1' on this X server; its text is checked on standard error"
    fi
}
# True when the process ended cleanly: status 0, or a sanitizer build whose only leaks are the block that
# libdbus keeps for the life of the process once SDL's X11 driver has used it (SDL 2.26 never releases it;
# the blocks reported as indirect hang from it).
clean_exit() {
    local code=$1 errors=$2
    grep -q "ERROR: AddressSanitizer\|runtime error" "$errors" && return 1
    if ! grep -q "LeakSanitizer" "$errors"; then
        [ "$code" = 0 ]
        return
    fi
    local others
    others="$(grep -A2 "^Direct leak" "$errors" | grep "#1 " | grep -vc "libdbus-1.so")"
    [ "$others" = 0 ] || return 1
    echo "note: only libdbus's process-long block is reported at exit"
}
# What a game that opened no window left behind: its log, the windows on the display, whether it still runs.
# A game still running is stopped, so that its lock does not refuse the next run as a second copy.
no_window_report() {
    local pid=$1 errors=$2 id
    echo "--- its standard error:"
    tail -20 "$errors"
    echo "--- windows on the display:"
    for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }'); do
        xprop -id "$id" _NET_WM_NAME WM_NAME 2>/dev/null | grep -v "not found" | sed "s/^/$id /"
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "--- it still runs; stopped"
        stop_process "$pid"
    fi
}
mean_brightness() {
    convert "$1" -crop 800x600+0+0 -colorspace Gray -format "%[fx:mean]" info:
}

# Runs the game in a copy of its folder with the brightness; screenshot of the splash in $SHOTS/splash-$1.png.
run_splash() {
    local brightness=$1 folder="$WORK/game-$1"
    cp -r "$BUILD/game" "$folder"
    printf '[Options]\r\nFull Screen=0\r\nScreen Brightness=%s\r\n' "$brightness" >"$folder/Caromble.CFG"
    # A game that opens no window is reported with what it said, stopped, and started once more: a second
    # failure fails the test, a first one is left in the log for whoever looks into it.
    local pid window="" attempt
    for attempt in 1 2; do
        (cd "$folder" && exec ./caromble >"$WORK/out-$brightness.txt" 2>"$WORK/err-$brightness.txt") &
        pid=$!
        STARTED+=("$pid")
        window_or_end() {
            window="$(window_named Caromble)"
            [ -n "$window" ] || ! kill -0 "$pid" 2>/dev/null
        }
        poll 120 window_or_end
        [ -n "$window" ] && break
        echo "note: no window titled Caromble (brightness $brightness, attempt $attempt)"
        no_window_report "$pid" "$WORK/err-$brightness.txt"
    done
    [ -n "$window" ] || { fail "no window titled Caromble (brightness $brightness)"; return; }
    pass "window titled Caromble"
    # The splash shows once start-up has built the logo's cache; it is taken after its quarter-second fade in.
    splash_shows() {
        import -window root "$WORK/probe-shot.png"
        awk -v a="$(mean_brightness "$WORK/probe-shot.png")" 'BEGIN { exit !(a > 0.01) }'
    }
    poll 60 splash_shows
    # The start-up shows the logo, then the game's splash picture, then the play screen: the brightest of shots
    # taken over six seconds is kept, so that both runs compare the same picture however long the start-up takes
    # on a busy machine.
    local shot best=-1 mean
    for shot in $(seq 12); do
        sleep 0.5
        import -window root "$WORK/splash-shot.png"
        mean="$(mean_brightness "$WORK/splash-shot.png")"
        if awk -v a="$mean" -v b="$best" 'BEGIN { exit !(a > b) }'; then
            best="$mean"
            cp "$WORK/splash-shot.png" "$SHOTS/splash-$brightness.png"
        fi
    done
    if [ "$brightness" = 1.0 ]; then
        # A second copy while the first runs: the message, then -1.
        # Its return value is what is checked here, so the leak check at exit stays out of its exit status.
        (cd "$folder" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            exec ./caromble >"$WORK/second-out.txt" 2>"$WORK/second-err.txt") &
        local second=$!
        STARTED+=("$second")
        dismiss_box "Program Already Running" "$second"
        wait_exit "$second" 20
        [ "$status" = 255 ] && pass "second copy returns -1" || fail "second copy ended with $status"
        grep -q "The game is already running in another window.  Switch to that window to go on playing." \
            "$WORK/second-err.txt" && pass "second copy's message" || fail "second copy's message missing"
    fi
    sleep 3 # the splash waits its three seconds and fades out
    "$WORK/close-request" "$window"
    wait_exit "$pid" 30
    if clean_exit "$status" "$WORK/err-$brightness.txt"; then
        pass "closing the window ends the process cleanly"
    else
        fail "closing ended with $status"
        cat "$WORK/err-$brightness.txt"
    fi
}

run_splash 1.0
run_splash 1.5
if [ -e "$SHOTS/splash-1.0.png" ] && [ -e "$SHOTS/splash-1.5.png" ]; then
    normal="$(mean_brightness "$SHOTS/splash-1.0.png")"
    bright="$(mean_brightness "$SHOTS/splash-1.5.png")"
    echo "mean grey: $normal at 1.0, $bright at 1.5"
    awk -v a="$normal" 'BEGIN { exit !(a > 0.008) }' && pass "the splash shows" || fail "the splash is black"
    awk -v a="$normal" -v b="$bright" 'BEGIN { exit !(b > a * 1.2) }' && pass "brightness 1.5 is brighter" ||
        fail "brightness 1.5 is not brighter"
fi

# An installed copy: a folder the player may not write. The game starts from it into the main menu, keeps what it writes
# in the player's XDG folders, writes nothing into its own folder, and closing it ends it cleanly. Root writes
# anywhere, so for root the game runs as the user "nobody".
mkdir -p "$WORK/installed"
cp -r "$BUILD/game" "$WORK/installed/game"
# As installed: without the caches that earlier runs left in the build's folder.
rm -rf "$WORK/installed/game/Data/Cache" "$WORK/installed/game/Cache"
chmod -R a-w "$WORK/installed/game"
chmod 755 "$WORK" "$WORK/installed"
mkdir -p "$WORK/player/data" "$WORK/player/cache" "$WORK/player/runtime"
chmod 700 "$WORK/player/runtime"
as_player=()
if [ "$(id -u)" = 0 ]; then
    chown -R nobody "$WORK/player"
    as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
listing() { (cd "$WORK/installed/game" && find . -printf '%P %s %T@ %m\n' | sort); }
listing >"$WORK/installed-before.txt"
(cd "$WORK/installed/game" && exec "${as_player[@]}" env -u XDG_CONFIG_HOME HOME=/nonexistent XDG_DATA_HOME="$WORK/player/data" \
    XDG_CACHE_HOME="$WORK/player/cache" XDG_RUNTIME_DIR="$WORK/player/runtime" ./caromble \
    >"$WORK/installed-out.txt" 2>"$WORK/installed-err.txt") &
pid=$!
STARTED+=("$pid")
installed_window=""
installed_window_or_end() {
    installed_window="$(window_named Caromble)"
    [ -n "$installed_window" ] || ! kill -0 "$pid" 2>/dev/null
}
poll 120 installed_window_or_end
if [ -n "$installed_window" ] && poll 120 main_menu_shows "$installed_window" "$WORK"; then
    pass "an installed copy that cannot be written starts into the main menu"
    import -window "$installed_window" "$SHOTS/installed-main-menu.png"
else
    fail "an installed copy that cannot be written does not reach the main menu"
    cat "$WORK/installed-err.txt"
fi
[ -n "$installed_window" ] && "$WORK/close-request" "$installed_window"
wait_exit "$pid" 30
clean_exit "$status" "$WORK/installed-err.txt" && pass "closing the installed copy ends it cleanly" ||
    fail "closing the installed copy ended with $status"
listing | diff "$WORK/installed-before.txt" - >/dev/null && pass "nothing was written into the installed copy" ||
    fail "the installed copy was changed: $(listing | diff "$WORK/installed-before.txt" - | head -5)"
[ -e "$WORK/player/data/caromble/Stats.dat" ] && pass "the statistics went to the player's data folder" ||
    fail "no Stats.dat in the player's data folder"
grep -q "Full Screen=" "$WORK/player/data/caromble/Caromble.CFG" 2>/dev/null &&
    pass "the settings went to the player's data folder" || fail "no settings in the player's data folder"
[ -n "$(find "$WORK/player/cache/caromble" -name '*.Sequence' 2>/dev/null | head -1)" ] &&
    pass "the caches went to the player's cache folder" || fail "no caches in the player's cache folder"

# Input through the probe window.
cp -r "$BUILD/probe" "$WORK/probe"
printf '[Options]\r\nFull Screen=0\r\n' >"$WORK/probe/Window Probe.CFG"
(cd "$WORK/probe" && exec ./window_probe >"$WORK/probe.txt" 2>"$WORK/probe-err.txt") &
pid=$!
STARTED+=("$pid")
window="$(wait_window "Window Probe")" || fail "no probe window"
if [ -n "${window:-}" ]; then
    poll 60 grep -q ready "$WORK/probe.txt"
    xdotool windowfocus --sync "$window"
    xdotool mousemove --window "$window" 200 150
    sleep 0.3
    expect() {
        poll 10 grep -qx "$1" "$WORK/probe.txt" && pass "$2" || fail "$2 (no '$1')"
    }
    xdotool key Right && expect "key 333" "Right arrow is key 333"
    expect "typed 12" "Right arrow types 12"
    xdotool key ctrl+Tab && expect "typed 9" "Ctrl+Tab types 9"
    xdotool key F1 && expect "typed 31" "F1 types 31"
    xdotool key a && expect "key 30" "A is key 30"
    expect "typed 97" "A types its character"
    xdotool key KP_Enter && expect "key 284" "keypad Enter is key 284"
    xdotool mousedown 3 && expect "buttons 2 at 200 150" "right button down at the pointer"
    xdotool mouseup 3 && expect "buttons 0 at 200 150" "right button up"
    xdotool click --repeat 2 --delay 80 1 && expect "double 1" "double click of the left button"
    xdotool click 4 && expect "wheel 1" "wheel forward"
    xdotool click 5 && expect "wheel -1" "wheel back"
    # Return is released while Alt is still held, as a player does.
    xdotool keydown alt key Return keyup alt && expect "fullscreen 1" "Alt+Enter goes full screen"
    sleep 0.5
    import -window root "$SHOTS/probe-full-screen.png"
    xdotool keydown alt key Return keyup alt && expect "fullscreen 0" "Alt+Enter comes back to the window"
    "$WORK/close-request" "$window"
    wait_exit "$pid" 30
    clean_exit "$status" "$WORK/probe-err.txt" && pass "closing the probe ends it cleanly" ||
        fail "closing the probe ended with $status"
fi

echo "$FAILURES failure(s); screenshots in $SHOTS"
[ "$FAILURES" = 0 ]
