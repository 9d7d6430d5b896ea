#!/usr/bin/env bash
# The menus on a real X display (Xvfb): the game boots to the main menu over its attract round; resting the
# pointer on a button changes the background pattern; Start with the unnamed first profile opens "New Player",
# which refuses an empty name and saves a named one into "Stats.dat", then the quests; the main quest's planet opens
# the level grid, which refuses a locked round with "Level Not Enabled Yet"; the first round starts, every ball is
# let fall, and the game-over box leads back to the planets, where a new game starts; Exit ends the process. The pictures stay in BUILD/screenshots/menus for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: MenusXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: MenusXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=menus
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 1-main-menu
check "the game boots to the main menu" poll 20 menu_up

# Resting on a button switches the background round to another pattern.
xdotool mousemove --window "$window" 400 340
sleep 2
shot 2-hover
check "hovering a button changes the background pattern" differs "$SHOTS/1-main-menu.png" "$SHOTS/2-hover.png" "$BRICKS" 3000

# Start with the unnamed profile: "New Player".
press 400 340
wait_differs "$SHOTS/2-hover.png" "$CENTRE" 8000
shot 3-new-player
check "Start opens the New Player window" differs "$SHOTS/2-hover.png" "$SHOTS/3-new-player.png" "$CENTRE" 8000
key Return
wait_differs "$SHOTS/3-new-player.png" "$CENTRE" 3000
shot 4-empty-name
check "an empty name is refused with a box" differs "$SHOTS/3-new-player.png" "$SHOTS/4-empty-name.png" "$CENTRE" 3000
check "nothing is saved for an empty name" test ! -e "$WORK/game/Stats.dat"
key Return
wait_alike "$SHOTS/3-new-player.png" "$CENTRE" 1500
xdotool type --window "$window" --delay 100 "Tester"
wait_differs "$SHOTS/3-new-player.png" "$NAME" 100
key Return
poll 30 test -e "$WORK/game/Stats.dat"
check "Save writes Stats.dat" test -e "$WORK/game/Stats.dat"
wait_differs "$SHOTS/3-new-player.png" "$QUESTS" 20000
sleep 1
choose_main_quest_and_planet
wait_differs "$SHOTS/3-new-player.png" "$GRID" 20000
sleep 1
shot 5-level-select
check "the level grid opens after the name, the quest and the planet" differs "$SHOTS/3-new-player.png" "$SHOTS/5-level-select.png" "$GRID" 20000

# Round 2 is locked.
press 270 160
wait_differs "$SHOTS/5-level-select.png" "$CENTRE" 5000
shot 6-locked
check "a locked round is refused with a box" differs "$SHOTS/5-level-select.png" "$SHOTS/6-locked.png" "$CENTRE" 5000
key Return
wait_alike "$SHOTS/5-level-select.png" "$CENTRE" 3000

# Round 1 starts at the default difficulty: the play screen with its score board.
play_screen() {
    probe
    awk -v a="$(mean_of "$WORK/probe.png" "$BOARD")" 'BEGIN { exit !(a > 0.005) }'
}
press 155 160
poll 60 play_screen
sleep 2
shot 7-play
check "the first round starts" play_screen

# Every ball is let fall: the ship waits at the far left and each ball is launched at once. The box is looked for
# against the play area as it stands once the level's name, shown over it for 4 seconds of play from the ball put in
# play, has gone: against a picture that still holds the name, the box differs in too few pixels.
lose_all_balls() {
    sleep 5
    probe
    cp "$WORK/probe.png" "$WORK/start.png"
    for _ in $(seq 60); do
        xdotool mousemove --window "$window" 5 450
        xdotool mousedown 1
        sleep 0.2
        xdotool mouseup 1
        sleep 1
        probe
        differs "$WORK/start.png" "$WORK/probe.png" 280x110+170+240 14000 && return 0
    done
    return 1
}
check "losing the last ball shows the game-over box" lose_all_balls
sleep 1
shot 8-game-over
check "the final score stays on the score board" play_screen

# More Options: back to the menus, the planets over the main menu; the planet opens the level grid.
MORE_OPTIONS_X=358
MORE_OPTIONS_Y=342
# The pointer was held by play until the box: a click that comes before the box has seen it is tried again.
more_options() {
    press $MORE_OPTIONS_X $MORE_OPTIONS_Y
    sleep 1
    probe_differs "$SHOTS/8-game-over.png" "$CENTRE" 3000
}
poll 20 more_options
sleep 1
probe
cp "$WORK/probe.png" "$WORK/planets.png"
press $FIRST_PLANET_X $FIRST_PLANET_Y
wait_alike "$SHOTS/5-level-select.png" "$GRID" 6000
sleep 1
shot 9-back-in-the-menus
check "the game's end leads back to the planets and on to the level grid" alike "$SHOTS/5-level-select.png" "$SHOTS/9-back-in-the-menus.png" "$GRID" 6000

# A new game starts from there.
press 155 160
poll 60 play_screen
sleep 1
shot 10-new-game
check "a new game starts from the menus" play_screen
check "losing the last ball again shows the game-over box" lose_all_balls
sleep 1
press $MORE_OPTIONS_X $MORE_OPTIONS_Y
sleep 2
key Escape
wait_alike "$SHOTS/1-main-menu.png" "$BUTTONS" 800
shot 11-main-menu-again
check "closing the planets shows the main menu" alike "$SHOTS/1-main-menu.png" "$SHOTS/11-main-menu-again.png" "$BUTTONS" 800

# Exit ends the process.
press 400 482
poll 60 eval '! kill -0 "$GAME_PID" 2>/dev/null'
if kill -0 "$GAME_PID" 2>/dev/null; then
    fail "Exit did not end the game"
else
    wait "$GAME_PID"
    status=$?
    GAME_PID=""
    [ "$status" = 0 ] && pass "Exit ends the process (status 0)" || fail "Exit ended the process with status $status"
fi
if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x3 "$SHOTS"/{1-main-menu,2-hover,3-new-player,4-empty-name,5-level-select,6-locked,7-play,8-game-over,9-back-in-the-menus,10-new-game,11-main-menu-again}.png \
    "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
