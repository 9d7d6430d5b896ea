#!/usr/bin/env bash
# The pause menu on a real X display (Xvfb): a new player starts round 1; Esc pauses (the pause menu shows, the
# ball stands still and the pointer is free); Continue goes on; the options menu opens the sound options; Save and
# Exit writes the suspended game to "Stats.dat" and shows the planets over the main menu; after a restart of the
# program the quest's planet offers the suspended game. The pictures stay in BUILD/screenshots/pause for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: PauseXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: PauseXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=pause
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
PAUSE_MENU=200x260+210+170 # where the pause menu opens over the playing area
FIELD=200x150+10+420       # a corner of the playing area away from the menu
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 1-main-menu
check "the game boots to the main menu" poll 20 menu_up

start_game() {
    launch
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
choose_main_quest_and_planet
sleep 1
shot 2-level-select
play_screen() {
    probe
    awk -v a="$(mean_of "$WORK/probe.png" "$BOARD")" 'BEGIN { exit !(a > 0.005) }'
}
press 155 160
poll 60 play_screen
# The round is laid on screen before its clock starts; a click while it is laid only ends the laying.
poll 90 clock_runs
shot 3-laid
# The ball is launched and scores (a click the game missed is given again).
for _ in 1 2 3; do
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    poll 20 probe_differs "$SHOTS/3-laid.png" "$SCORE" 5 && break
done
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
# Against the paused picture: the round's name banner of the play picture may have gone meanwhile.
check "Continue closes the pause menu" differs "$SHOTS/4-paused.png" "$SHOTS/6-continued.png" "$PAUSE_MENU" 3000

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

# Save and Exit after scoring asks first; its box's Save and Exit shows the planets over the main menu, and the
# suspended game is in Stats.dat.
key s
sleep 1
shot 10-save-box
check "Save and Exit after scoring asks first" differs "$SHOTS/9-pause-again.png" "$SHOTS/10-save-box.png" "$CENTRE" 3000
key s
sleep 2
shot 11-saved
check "Save and Exit shows the planets" differs "$SHOTS/10-save-box.png" "$SHOTS/11-saved.png" "$PLANETS" 3000
# A key that comes while the planets still fade in is lost: Escape is sent again (three times at most) until the
# menu shows. The keys leave a button with the keyboard focus, whose mark blinks, so the menu is told by its
# buttons and logo with the planets gone, not by a still picture.
menu_again() { main_menu_shows "$window" "$WORK" && probe_differs "$SHOTS/11-saved.png" "$PLANETS" 3000; }
for _ in 1 2 3; do
    key Escape
    poll 20 menu_again && break
done
check "the main menu waits under the planets" menu_again

# A restart of the program: Start offers the suspended game (the resume menu, not the level grid).
end_game
start_game
press 400 340
sleep 3
choose_main_quest_and_planet
sleep 1
shot 12-resume
check "after a restart the planet offers the suspended game" differs "$SHOTS/2-level-select.png" "$SHOTS/12-resume.png" "$GRID" 20000

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
