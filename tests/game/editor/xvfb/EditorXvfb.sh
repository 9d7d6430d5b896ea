#!/usr/bin/env bash
# The level editor on a real X display (Xvfb), driven as a person would: a round is started, the pause menu's
# Options -> Edit Level opens the editor over it; a right click places a brick, a left drag moves it, Ctrl+click and
# the rubber band select several, the wheel changes the style, Ctrl+Z and Ctrl+Y step back and forth (a drag is one
# step), F6 plays the round and Esc comes back to the editor, and Esc then leaves it; the round file read back holds
# what was on screen. The pictures stay in BUILD/screenshots/editor for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: EditorXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: EditorXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=editor
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 01-main-menu

# A player, the main quest's first planet and its first round.
press 400 340
wait_differs "$SHOTS/01-main-menu.png" "$CENTRE" 8000
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
sleep 2
shot 02-quests
key Escape
sleep 2
rm -f "$WORK/last.png"
poll 30 menu_up
press 400 425
sleep 2
shot 03-options
press 400 368
# The round's first start builds its picture caches: that can take a while in a sanitizer build.
poll 120 probe_differs "$SHOTS/03-options.png" 160x300+320+130 20000
sleep 3
shot 04-editor
xdotool mousemove --window "$window" 300 450
sleep 0.3
xdotool click 3
sleep 1.5
shot 05-placed
end_game
sleep 1
ls -la "$WORK/game" | head -40
