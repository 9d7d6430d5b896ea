#!/usr/bin/env bash
# Between levels on a real X display (Xvfb): a new player starts round 1 and finishes it (a typed code destroys every
# brick); the experience tally shows with the ship and ball panel under it; the panel's Trophies opens the trophy
# room, where pointing at a cup names it and Done closes it; Continue starts round 2, whose pause menu opens the
# trophy room too; after round 2 Stop leaves for the menus. The pictures stay in BUILD/screenshots/between-levels.
# The tally and the trophy room stand on pictures, not on black.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: BetweenLevelsXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: BetweenLevelsXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=between-levels
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
PANEL=540x200+40+386   # the ship and ball panel under the tally
TALLY=400x120+200+150  # the tally's title, player and rank
TROPHIES=600x120+100+100 # the trophy room's cups
NAMED=600x90+100+430      # the trophy room's name and description of the cup under the pointer
CORNER=100x80+20+20        # a corner of the playfield: the menu's picture, dimmed, while the tally shows
COLUMN=12x560+628+20       # the lit metal column beside the score board, only on the play screen
BUTTON_ROW=500x30+60+540   # the panel's Stop, Trophies and Continue
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 1-main-menu

# A new player, then round 1.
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
sleep 3
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 1
shot 2-play

# Every brick goes; the level ends, its scoring runs and the tally comes with the panel under it. The code is typed
# again should a key go astray.
# The tally: the play screen's metal column gone (the playfield is cleared to the menu's picture), the panel's
# buttons lit below.
tally_shown() {
    probe && awk -v a="$(mean_of "$WORK/probe.png" "$COLUMN")" -v b="$(mean_of "$WORK/probe.png" "$BUTTON_ROW")" \
        'BEGIN { exit !(a < 0.3 && b > 0.05) }'
}
finish_level() {
    xdotool type --window "$window" --delay 60 ProbeSettleStage
    poll 40 tally_shown
}
focus
poll 120 finish_level
sleep 1
shot 3-tally
check "finishing the level shows the tally" differs "$SHOTS/2-play.png" "$SHOTS/3-tally.png" "$TALLY" 3000
check "the ship and ball panel shows between levels" differs "$SHOTS/2-play.png" "$SHOTS/3-tally.png" "$PANEL" 20000
# Between levels the playfield shows the menu's picture, not a black screen.
check "the tally stands on the menu's picture" \
    awk -v a="$(mean_of "$SHOTS/3-tally.png" "$CORNER")" 'BEGIN { exit !(a > 0.015) }'

# Trophies opens the trophy room over the whole screen; Done closes it.
press 300 555
wait_differs "$SHOTS/3-tally.png" "$TROPHIES" 3000
sleep 0.5
shot 4-trophy-room
check "Trophies opens the trophy room" differs "$SHOTS/3-tally.png" "$SHOTS/4-trophy-room.png" "$TROPHIES" 3000
# The trophy room stands on its own lit hall, not on black.
check "the trophy room has its background" \
    awk -v a="$(mean_of "$SHOTS/4-trophy-room.png" 580x40+110+190)" 'BEGIN { exit !(a > 0.06) }'
# Pointing at a cup names it under the cups.
xdotool mousemove --window "$window" 250 135
wait_differs "$SHOTS/4-trophy-room.png" "$NAMED" 300
shot 4b-trophy-named
check "pointing at a trophy names it" differs "$SHOTS/4-trophy-room.png" "$SHOTS/4b-trophy-named.png" "$NAMED" 300
press 400 564
wait_alike "$SHOTS/3-tally.png" "$TROPHIES" 1500
shot 5-trophy-room-closed
check "Done closes the trophy room" alike "$SHOTS/3-tally.png" "$SHOTS/5-trophy-room-closed.png" "$TROPHIES" 1500

# Continue goes on with round 2: the panel goes and the play screen is back.
press 490 555
panel_gone() { probe && differs "$SHOTS/3-tally.png" "$WORK/probe.png" "$PANEL" 20000 && play_screen; }
poll 30 panel_gone
sleep 2
shot 6-next-round
check "Continue starts the next round" differs "$SHOTS/3-tally.png" "$SHOTS/6-next-round.png" "$PANEL" 20000

# The pause menu's Trophy Room (its hot key T) shows the trophy room in its place; Escape brings the menu back.
key Escape
sleep 1
shot 7-paused
key t
wait_differs "$SHOTS/7-paused.png" "$TROPHIES" 3000
shot 8-pause-trophy-room
check "the pause menu's Trophy Room opens the trophy room" differs "$SHOTS/7-paused.png" "$SHOTS/8-pause-trophy-room.png" "$TROPHIES" 3000
key Escape
wait_alike "$SHOTS/7-paused.png" "$TROPHIES" 1500
shot 9-pause-again
check "closing the trophy room shows the pause menu again" alike "$SHOTS/7-paused.png" "$SHOTS/9-pause-again.png" "$TROPHIES" 1500

# Round 2 finished too; Stop keeps the game for later and leaves for the menus, which offer to resume it.
key Escape
sleep 1
focus
poll 120 finish_level
sleep 1
shot 10-tally-again
check "the second level's tally shows" tally_shown
press 120 555
panel_left() { ! tally_shown; }
poll 30 panel_left
sleep 2
shot 11-stopped
check "Stop leaves the tally for the menus" differs "$SHOTS/10-tally-again.png" "$SHOTS/11-stopped.png" "$CENTRE" 8000
check "Stop keeps the game in Stats.dat" test -s "$WORK/game/Stats.dat"

report_run
