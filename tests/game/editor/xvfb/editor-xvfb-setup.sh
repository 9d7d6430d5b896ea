# The set-up that the level editor's tests on a real X display (Xvfb) share: the menu tests' set-up (a display, a
# copy of the built game with a fresh profile, the game in a window, probes and checks), then a new player "Tester"
# on the main quest's first round and its pause menu's Options -> Edit Level. The caller sets BUILD, SOURCE and RUN
# (and may define before_launch) as for the menu tests' set-up, sources this and calls open_editor.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# The tests that edit the bundled first round run a developer copy (no "Credits.txt"): a copy that players play
# refuses every change to its bundled data. A developer copy also shows the background's creatures in the editor,
# which would move through the pictures the tests compare: the background detail below the highest leaves them
# out. A caller with a before_launch of its own decides for itself.
if ! declare -F before_launch >/dev/null; then
    before_launch() {
        rm -f "$WORK/game/Data/Credits.txt"
        printf 'Background Detail Level=1\r\n' >>"$WORK/game/Caromble.CFG"
    }
fi
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"

WELCOME_TITLE=140x20+245+263 # the title of the editor's welcome page, drawn in yellow (#FFCC40)
# welcome_shows PICTURE: the editor's welcome page is up in the picture (its yellow title is drawn).
welcome_shows() {
    local yellow
    yellow="$(convert "$1" -crop "$WELCOME_TITLE" +repage -fuzz 6% -fill white -opaque '#FFCC40' \
        -fill black +opaque white -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0)"
    [ "${yellow:-0}" -ge 200 ] 2>/dev/null
}
probe_welcome() { probe && welcome_shows "$WORK/probe.png"; }
probe_no_welcome() { probe && ! welcome_shows "$WORK/probe.png"; }

# pointer_is NAME HOT: the pointer the display shows over the game is the first picture of the game's cursor NAME
# (Data/Resources/Cursors/-NAME) with its hot spot at HOT ("X,Y"). Screenshots leave the pointer out: the display's
# own pointer picture is read (BUILD/probe/pointer_image) and kept in the screenshots folder as pointer-NAME.pam.
pointer_is() {
    local shown wanted="$WORK/game/Data/Resources/Cursors/-$1/0000.tga" kept="$SHOTS/pointer-${1// /-}.pam"
    shown="$("$BUILD/probe/pointer_image" "$kept")" || return 1
    echo "pointer shown: $shown; $1 is $(identify -format '%wx%h' "$wanted" 2>/dev/null) hot $2"
    case "$shown" in *" hot $2") ;; *) return 1 ;; esac
    convert "$kept" -background gray -flatten "$WORK/pointer-shown.png" &&
        convert "$wanted" -background gray -flatten "$WORK/pointer-wanted.png" || return 1
    # The game draws in 16 bits a colour: the faint pixels of an outline come out a few steps off.
    [ "$(compare -metric AE -fuzz 20% "$WORK/pointer-shown.png" "$WORK/pointer-wanted.png" null: 2>&1 |
        cut -d' ' -f1)" -le 8 ] 2>/dev/null
}

# pointer_hidden: the display shows no pointer over the game (every pixel of its pointer picture is clear).
pointer_hidden() {
    local shown
    shown="$("$BUILD/probe/pointer_image" "$WORK/pointer.pam")" || return 1
    echo "pointer shown: $shown"
    [ "$(convert "$WORK/pointer.pam" -alpha extract -format '%[fx:maxima]' info: 2>/dev/null)" = 0 ]
}

# The score board's clock (clock_runs, in the menu tests' set-up) stands still under the editor. A test game plays
# once its clock runs; an Esc sent before then would only skip the brick show.
board_still() {
    probe
    cp "$WORK/probe.png" "$WORK/board-a.png"
    sleep 2
    probe
    alike "$WORK/board-a.png" "$WORK/probe.png" "$CLOCK" 3
}
# back_to_editor: Esc in a test game, again until the editor is back over the round (its clock stands still).
back_to_editor() {
    local _
    for _ in 1 2 3 4 5; do
        key Escape
        poll 20 board_still && return 0
    done
    return 1
}

# open_editor: from the start-up to the editor over the first round, its welcome page gone. Leaves the main menu in
# $SHOTS/01-main-menu.png, the pause menu's options in $SHOTS/02-options.png and the welcome page in
# $SHOTS/03-welcome.png. Each step waits for what it needs to see rather than for a fixed time, so that a slow
# machine only makes the test slower. Answers 1 when the editor did not come.
# start_again: after end_game, starts the game again in the same work folder (its files as the last run left them)
# and waits for its main menu, the window focused. Ends the test when no window comes.
start_again() {
    rm -f "$WORK/last.png"
    launch
    [ -n "$window" ] || { fail "no window after the restart"; exit 1; }
    poll 120 menu_up
    sleep 1
    focus
}

# new_player [NAME [PICTURE]]: from the start-up to the quests of a new player NAME ("Tester"), the main menu left in
# $SHOTS/PICTURE.png (01-main-menu).
new_player() {
    local name="${1:-Tester}" picture="${2:-01-main-menu}"
    poll 120 menu_up
    sleep 1
    focus
    xdotool mousemove --window "$window" 760 60
    sleep 1
    shot "$picture"
    press 400 340
    wait_differs "$SHOTS/$picture.png" "$CENTRE" 8000
    xdotool type --window "$window" --delay 100 "$name"
    key Return
    poll 30 test -e "$WORK/game/Stats.dat"
    sleep 2
}

# edit_from_main_menu MENU_PICTURE: from the main menu (its picture MENU_PICTURE), Options -> Edit Level, until the
# editor's menu bar stands over the top right corner, where the main menu shows the star field; its welcome page,
# shown at the first opening of a run, goes with a key. Answers 1 when the editor did not come.
editor_over() { probe && differs "$1" "$WORK/probe.png" 270x30+520+20 300; }
edit_from_main_menu() {
    press 400 425
    sleep 2
    press 400 368
    poll 120 editor_over "$1" || return 1
    sleep 1
    if probe_welcome; then
        local _
        for _ in 1 2 3; do
            key space
            poll 5 probe_no_welcome && break
        done
    fi
    return 0
}

open_editor() {
    # A player, the main quest's first planet and its first round.
    new_player
    key Escape
    sleep 2
    rm -f "$WORK/last.png"
    poll 30 menu_up
    press 400 425
    sleep 2
    shot 02-options
    press 400 368
    # The round's first start builds its picture caches: that can take a while in a sanitizer build.
    poll 120 probe_welcome || { fail "the editor's welcome page did not show"; return 1; }
    sleep 0.5
    shot 03-welcome
    # The welcome page goes with a key; a key that came too early is sent again.
    local _
    for _ in 1 2 3; do
        key space
        poll 5 probe_no_welcome && break
    done
    welcome_shows "$WORK/probe.png" && { fail "the editor's welcome page did not go"; return 1; }
    sleep 1
    return 0
}
