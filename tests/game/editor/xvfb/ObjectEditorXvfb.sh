#!/usr/bin/env bash
# The object editor over the level editor on a real X display (Xvfb), driven as a person would: in the editor a
# placed brick is selected and Enter opens the object editor on it; a spin of the editor changes the brick on the
# playfield, and Ctrl+Z takes the change back while the object editor stays open on the brick; Esc closes it.
# The pictures stay in BUILD/screenshots/object-editor for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: ObjectEditorXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: ObjectEditorXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=object-editor
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 01-main-menu

# A player, the main quest's first round, and Options -> Edit Level from its pause menu.
press 400 340
wait_differs "$SHOTS/01-main-menu.png" "$CENTRE" 8000
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
sleep 2
key Escape
sleep 2
rm -f "$WORK/last.png"
poll 30 menu_up
press 400 425
sleep 2
shot 02-options
press 400 368
poll 120 probe_differs "$SHOTS/02-options.png" 160x300+320+130 20000
sleep 3
key space
sleep 1.5
shot 03-editor

# A brick placed by a right click, then selected by a click.
xdotool mousemove --window "$window" 300 450
sleep 0.3
xdotool click 3
sleep 1.5
press 300 450
sleep 1
shot 04-selected

# Enter opens the object editor on it.
key Return
poll 30 probe_differs "$SHOTS/04-selected.png" "$EDITOR_AREA" 3000
sleep 1
shot 05-object-editor
check "Enter on a selected brick opens the object editor" differs "$SHOTS/04-selected.png" \
    "$SHOTS/05-object-editor.png" "$EDITOR_AREA" 3000
