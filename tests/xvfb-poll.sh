# Shared by the display tests. poll SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds or SECONDS have passed (status 1). Limits are set by wall time, not by a count of tries, and are
# generous: a sanitizer build on a busy two-core machine can take half a minute or more to open its window.
# XVFB_WAIT_SCALE multiplies every limit (default 1).
poll() {
    local limit=$(( $1 * ${XVFB_WAIT_SCALE:-1} ))
    local end=$(( $(date +%s) + limit ))
    shift
    while :; do
        "$@" && return 0
        [ "$(date +%s)" -ge "$end" ] && return 1
        sleep 0.1
    done
}

# mean_of PICTURE WxH+X+Y: the mean grey (0 to 1) of a region of a picture.
mean_of() {
    convert "$1" -crop "$2" +repage -colorspace Gray -format "%[fx:mean]" info:
}

# play_screen_steady WINDOW FOLDER: true once the play screen shows and has faded in. Only the play screen has
# the lit metal column between the play area and the score board (the splash and the title are black there);
# two shots a third of a second apart must agree, so that a fade is over. Probe pictures go to FOLDER.
play_screen_steady() {
    local first second
    import -window "$1" "$2/probe-1.png" 2>/dev/null || return 1
    first="$(mean_of "$2/probe-1.png" 12x560+628+20 2>/dev/null || echo 0)"
    awk -v a="$first" 'BEGIN { exit !(a > 0.4) }' || return 1
    sleep 0.3
    import -window "$1" "$2/probe-2.png" 2>/dev/null || return 1
    second="$(mean_of "$2/probe-2.png" 12x560+628+20 2>/dev/null || echo 0)"
    awk -v a="$first" -v b="$second" 'BEGIN { d = a - b; exit !(d < 0.01 && d > -0.01) }'
}

# main_menu_shows WINDOW WORK: the main menu is up, its column of buttons and the channel logo drawn (the start-up's
# logo and splash show neither).
main_menu_shows() {
    local buttons logo
    import -window "$1" "$2/menu-probe.png" 2>/dev/null || return 1
    buttons="$(mean_of "$2/menu-probe.png" 80x180+360+320 2>/dev/null || echo 0)"
    logo="$(mean_of "$2/menu-probe.png" 140x36+640+530 2>/dev/null || echo 0)"
    awk -v a="$buttons" -v b="$logo" 'BEGIN { exit !(a > 0.05 && b > 0.1) }'
}

# pick_main_quest_and_planet WINDOW: on the quest select, the main quest (the first button), then its first planet,
# which opens the level grid.
pick_main_quest_and_planet() {
    local point
    for point in "285 176" "400 170"; do
        xdotool mousemove --window "$1" $point
        sleep 0.3
        xdotool mousedown 1
        sleep 0.3
        xdotool mouseup 1
        sleep 2
    done
}

# start_first_round WINDOW WORK: from the main menu into play: Start, a new player's name, the main quest and its
# planet, and the first round of the level grid; answers whether the play screen came up.
start_first_round() {
    poll 120 main_menu_shows "$1" "$2" || return 1
    sleep 2
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key --window "$1" Return
    sleep 2
    xdotool type --window "$1" --delay 100 "Pilot"
    sleep 0.5
    xdotool key --window "$1" Return
    sleep 3
    pick_main_quest_and_planet "$1"
    xdotool mousemove --window "$1" 155 160
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
    poll 120 play_screen_steady "$1" "$2"
}

# window_of_process PID: the id of the first window that process PID owns (by its _NET_WM_PID), or nothing.
window_of_process() {
    xdotool search --pid "$1" 2>/dev/null | head -1
}

# start_xvfb [XVFB_OPTION...]: a virtual display of the test's own. The server picks a free number itself and
# reports it (-displayfd), so display tests run side by side never race for one. Sets XVFB_PID and DISPLAY, and
# gives the test its own XDG folders under $WORK, so that no two tests share a lock, settings or caches. Answers 1
# when no server came up.
start_xvfb() {
    local reported="$WORK/xvfb-display"
    : >"$reported"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$reported" >/dev/null 2>&1 &
    XVFB_PID=$!
    poll 30 grep -qx '[0-9][0-9]*' "$reported" || { echo "Xvfb reported no display" >&2; return 1; }
    export DISPLAY=":$(head -1 "$reported")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
        XDG_CACHE_HOME="$WORK/cache"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    poll 10 xdotool getmouselocation >/dev/null 2>&1
}

# wait_exit PID SECONDS: waits for a process the test started to end; its exit status goes to $status ("running",
# and the function answers 1, when it did not end in time).
wait_exit() {
    local pid=$1 limit=$2
    poll "$limit" eval '! kill -0 "$pid" 2>/dev/null'
    if kill -0 "$pid" 2>/dev/null; then status=running; return 1; fi
    wait "$pid"
    status=$?
}

# stop_process PID: asks a process the test started to end (SIGTERM) and waits for it, so that nothing it writes on
# its way out lands after the test's clean-up; one still running after 30 s is killed, with a warning.
stop_process() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null
    local _
    for _ in $(seq 60); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.5
    done
    if kill -0 "$1" 2>/dev/null; then
        echo "warning: process $1 had not ended 30 s after SIGTERM; killed" >&2
        kill -9 "$1" 2>/dev/null
    fi
    wait "$1" 2>/dev/null
    return 0
}
