#!/usr/bin/env bash
# The options menu's controls window and credits on a real X display (Xvfb): the main menu's Options opens the
# options menu; "Control Options" opens the controls window, which CANCEL closes again when nothing changed;
# "Credits" rolls the credits up its framed area and Close brings the options menu back; F1 opens the controls window
# with capture, a click on "Timeout" and Shift+Space bind it, and OK writes the binding to the settings file; during
# play the pause menu's Options leads to the same two windows. The pictures stay in BUILD/screenshots/options for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: OptionsXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: OptionsXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=options
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
OPTIONS_MENU=160x300+320+130 # where the options menu opens over the main menu
CONTROLS=420x120+190+140     # the controls window's title and its action buttons with their bindings
TIMEOUT_LABEL=270x20+310+292 # the binding shown beside "Timeout"
ROLL=600x360+100+100         # the credits' framed area
CLOSE=80x30+360+505          # the credits' Close button
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 1-main-menu

# The main menu's Options.
press 400 425
wait_differs "$SHOTS/1-main-menu.png" "$OPTIONS_MENU" 3000
sleep 1
shot 2-options
check "the main menu's Options opens the options menu" differs "$SHOTS/1-main-menu.png" "$SHOTS/2-options.png" \
    "$OPTIONS_MENU" 3000

# Control Options, then CANCEL with nothing changed.
key c
wait_differs "$SHOTS/2-options.png" "$CONTROLS" 4000
sleep 0.5
shot 3-controls
check "Control Options opens the controls window" differs "$SHOTS/2-options.png" "$SHOTS/3-controls.png" "$CONTROLS" 4000
key Escape
wait_alike "$SHOTS/2-options.png" "$OPTIONS_MENU" 1500
shot 4-options-again
check "CANCEL without changes brings the options menu back" alike "$SHOTS/2-options.png" "$SHOTS/4-options-again.png" \
    "$OPTIONS_MENU" 1500

# Credits: the lines roll up while the frame stands; Close goes back.
key r
wait_differs "$SHOTS/4-options-again.png" "$ROLL" 20000
sleep 1
shot 5-credits
sleep 2
shot 6-credits-later
check "Credits opens the credits roll" differs "$SHOTS/4-options-again.png" "$SHOTS/5-credits.png" "$ROLL" 20000
check "the credits roll up" differs "$SHOTS/5-credits.png" "$SHOTS/6-credits-later.png" "$ROLL" 2000
check "the credits' frame stands still" alike "$SHOTS/5-credits.png" "$SHOTS/6-credits-later.png" "$CLOSE" 50
key Escape
wait_alike "$SHOTS/2-options.png" "$OPTIONS_MENU" 1500
shot 7-options-after-credits
check "Close brings the options menu back" alike "$SHOTS/2-options.png" "$SHOTS/7-options-after-credits.png" \
    "$OPTIONS_MENU" 1500

# Back to the main menu; F1 opens the controls window with capture: Timeout takes Shift+Space, and OK saves it.
key Escape
rm -f "$WORK/last.png"
poll 30 menu_up
key F1
wait_differs "$SHOTS/1-main-menu.png" "$CONTROLS" 4000
sleep 0.5
shot 8-f1-controls
check "F1 opens the controls window" differs "$SHOTS/1-main-menu.png" "$SHOTS/8-f1-controls.png" "$CONTROLS" 4000
press 252 302
sleep 0.5
xdotool keydown --window "$window" shift
sleep 0.3
xdotool keydown --window "$window" space
sleep 0.3
xdotool keyup --window "$window" space
sleep 0.1
xdotool keyup --window "$window" shift
sleep 1
shot 9-captured
check "the capture shows the new binding" differs "$SHOTS/8-f1-controls.png" "$SHOTS/9-captured.png" "$TIMEOUT_LABEL" 30
key Return
sleep 1
shot 10-saved
check "OK closes the controls window" differs "$SHOTS/9-captured.png" "$SHOTS/10-saved.png" "$CONTROLS" 4000
check "OK saves Timeout as Shift+Space" grep -q "General Timeout=57,42," "$WORK/game/Caromble.CFG"

# During play: the pause menu's Options leads to the same windows, and each goes back to the options menu.
press 400 340
wait_differs "$SHOTS/1-main-menu.png" "$CENTRE" 8000
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
sleep 2
choose_main_quest_and_planet
play_screen() {
    probe
    awk -v a="$(mean_of "$WORK/probe.png" "$BOARD")" 'BEGIN { exit !(a > 0.005) }'
}
press 155 160
poll 60 play_screen
sleep 2
key Escape
sleep 1
key o
sleep 1
shot 11-pause-options
key c
sleep 1
shot 12-pause-controls
check "the pause menu's options open the controls window" differs "$SHOTS/11-pause-options.png" \
    "$SHOTS/12-pause-controls.png" "$CONTROLS" 4000
key Escape
sleep 1
key r
sleep 1
shot 13-pause-credits
sleep 2
shot 14-pause-credits-later
check "the pause menu's options open the credits" differs "$SHOTS/11-pause-options.png" "$SHOTS/13-pause-credits.png" \
    "$ROLL" 20000
check "the credits roll while the game is paused" differs "$SHOTS/13-pause-credits.png" \
    "$SHOTS/14-pause-credits-later.png" "$ROLL" 2000
key Escape
sleep 1
shot 15-pause-options-again
check "Close goes back to the pause menu's options" alike "$SHOTS/11-pause-options.png" \
    "$SHOTS/15-pause-options-again.png" "$OPTIONS_MENU" 1500

report_run
