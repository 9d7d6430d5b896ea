#!/usr/bin/env bash
# A player's way from the quests into the level editor and back on a real X display (Xvfb): Change Player opens the
# list of players and Esc closes it with the player unchanged. The level editor opened from a game of the main
# quest, as a player would: round 1 of
# the first planet is played, F6 opens the editor over it, F6 test-plays the round until the ball has picked up a
# ring, Esc comes back to the editor and Esc leaves it. The quest's game is still there: "Stats.dat" holds it and
# the planet offers to resume it. The test play left the player's record alone: the rings found, the rounds
# completed, the experience and the other counters in "Stats.dat" (written as text) are what they were before it.
# The pictures stay in BUILD/screenshots/editor-from-game for review. Exits 77 (skipped) without Xvfb, xdotool or
# ImageMagick.
# Usage: EditorFromGameXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: EditorFromGameXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=editor-from-game
GAME_ARGS=/NoCompression
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
THIS_LEVEL=60x16+648+352 # the score board's "This Level" rings (0/5)
STATS="$WORK/game/Stats.dat"
# The player's record as a player's screens show it: rings found, rounds completed, experience, the counters of
# the games and of the trophies, and the trophies earned.
record() {
    grep -a -E "Rings Found|Round Completed|Rounds Completed|Experience|Bricks Destroyed|Balls Lost|Coins|Powerups|\
Levels|Duration|Paddle Hits|Points Scored|Games Finished|Earned|Achievement History" "$STATS" | tr -d '\r'
}
# A new player plays round 1 of the main quest's first planet.
new_player
shot 02-quests
# Change Player opens the list of players over the quests; Esc closes it, and so does its Cancel, and the player
# stays as it was.
LIST_BUTTONS=200x16+300+456 # the list's row of buttons (Select, Edit, Delete, Cancel)
press 610 481
sleep 2
shot 02-change-player
check "Change Player opens the list of players" differs "$SHOTS/02-quests.png" "$SHOTS/02-change-player.png" \
    "$LIST_BUTTONS" 400
key Escape
sleep 2
shot 02-change-player-esc
check "Esc closes the list of players" alike "$SHOTS/02-quests.png" "$SHOTS/02-change-player-esc.png" "$LIST_BUTTONS" 100
press 610 481
sleep 2
probe
check "Change Player opens the list again" differs "$SHOTS/02-quests.png" "$WORK/probe.png" "$LIST_BUTTONS" 400
press 477 464
sleep 2
shot 02-change-player-cancel
check "Cancel closes the list of players" alike "$SHOTS/02-quests.png" "$SHOTS/02-change-player-cancel.png" \
    "$LIST_BUTTONS" 100
check "the player is still Tester" grep -a -q "Name=Tester" "$STATS"
choose_main_quest_and_planet
sleep 1
shot 03-level-select
press 155 160
poll 120 play_screen_steady "$window" "$WORK"
sleep 2
shot 03-playing
check "no game is suspended before the editor opens" bash -c "! grep -a -q 'Suspended Game=C' '$STATS'"

# F6 opens the editor over the round: the game in progress is kept as Save and Exit keeps it.
key F6
poll 120 probe_welcome || fail "the editor's welcome page did not show"
shot 04-editor
for _ in 1 2 3; do
    key space
    poll 5 probe_no_welcome && break
done
sleep 1
check "opening the editor keeps the quest's game in Stats.dat" grep -a -q "Suspended Game=C" "$STATS"
record >"$WORK/record-before.txt"
check "the player's record is read" test -s "$WORK/record-before.txt"

# F6 test-plays the round; the ball is launched and plays until it has picked up a ring (the score board's
# "This Level" count changes from 0/5).
key F6
poll 120 play_screen_steady "$window" "$WORK"
sleep 3
shot 05-test-play
cp "$SHOTS/05-test-play.png" "$WORK/rings-none.png"
ring_picked() {
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    probe_differs "$WORK/rings-none.png" "$THIS_LEVEL" 12
}
poll 90 ring_picked
shot 06-ring-picked
check "the test play picked up a ring" differs "$WORK/rings-none.png" "$SHOTS/06-ring-picked.png" "$THIS_LEVEL" 12

# Esc comes back to the editor, Esc leaves it for the main menu.
for _ in 1 2 3 4 5; do
    key Escape
    sleep 2
    probe
    # The editor's tool palette stands at the top right, over the score board.
    differs "$SHOTS/06-ring-picked.png" "$WORK/probe.png" 150x120+645+10 3000 && break
done
shot 07-back-in-editor
key Escape
rm -f "$WORK/last.png"
poll 60 menu_up
shot 08-main-menu

# The planet offers the quest's game (the resume menu, not the level grid).
press 400 340
sleep 3
choose_main_quest_and_planet
sleep 1
shot 09-resume
check "after the editor the planet offers the quest's game" differs "$SHOTS/03-level-select.png" "$SHOTS/09-resume.png" \
    "$GRID" 20000

# The game writes the profile as it ends: the test play changed nothing of the player's record.
end_game
record >"$WORK/record-after.txt"
check "the test play left the player's rings, rounds, experience and counters as they were" \
    diff "$WORK/record-before.txt" "$WORK/record-after.txt"
check "the quest's game is still in Stats.dat" grep -a -q "Suspended Game=C" "$STATS"

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 3x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
