#!/usr/bin/env bash
# A level set of the maker's own played to its end on a real X display (Xvfb), in a copy of the game that players
# play: File -> Select/Create Level Set -> New makes the set "Solo" in the editor, which is then cut down to its first
# round (the game ended first); the quest of other players' level sets lists it with no progress (its rounds are
# open to its maker, none is completed), plays it, its empty round finishes by itself and the between-levels
# window's Continue ends the set. The set's rating window must then stand in front, over the
# catalog the end of the game leads to, and its Continue must take it away for good: nothing of it may be left on the
# catalog, on the main menu or on the level editor opened afterwards. Each of those is compared with its picture from
# before the set was finished.
# The pictures stay in BUILD/screenshots/own-set-finished for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: OwnSetFinishedXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: OwnSetFinishedXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=own-set-finished
# A player's copy ("Credits.txt" kept); the background's creatures are left out so that the pictures compared
# stand still.
before_launch() { printf 'Background Detail Level=1\r\n' >>"$WORK/game/Caromble.CFG"; }
. "$SOURCE/tests/game/editor/xvfb/editor-xvfb-setup.sh"
. "$SOURCE/tests/game/online/xvfb/catalog-xvfb-setup.sh"
SET="$WORK/game/Rounds/Solo.CarombleZ"
# Where the rating window (780 x 570, in the screen's middle) has its title, its results, its grades and its
# Continue button; on the main menu and in the editor these places show what stands still.
TITLE_STRIP=240x36+280+18
RESULTS=300x40+20+180
GRADES=230x50+30+340
CONTINUE_X=710
CONTINUE_Y=558
CONTINUE_BUTTON=140x36+640+530
# The "Played" cell of the catalog's first row, the set's own: its letters are the only light pixels there.
played_cell_lit() {
    convert "$1" -crop 50x12+333+101 +repage -colorspace Gray -threshold 55% -format '%[fx:round(mean*w*h)]' info:
}
# The catalog's rows below the first (the set's own row shows its progress) and its Close button.
LOWER_ROWS=740x150+30+125
CLOSE_X=720
CLOSE_Y=568
# The round's name stands in the middle as the editor opens and then fades: a picture of the editor is taken once
# the middle stands still.
CENTRE_BOX=240x160+280+220
centre_still() {
    probe && cp "$WORK/probe.png" "$WORK/centre-before.png" && sleep 1 && probe &&
        alike "$WORK/centre-before.png" "$WORK/probe.png" "$CENTRE_BOX" 800
}

# The set made in the editor: File -> Select/Create Level Set -> New, its name and Enter.
open_editor || exit 1
press 540 32
sleep 1
press 600 52
poll 30 probe_differs "$SHOTS/03-welcome.png" "$CENTRE" 5000
sleep 1
press 330 420
sleep 1.5
xdotool type --window "$window" --delay 100 "Solo"
sleep 0.5
key Return
poll 60 test -s "$SET"
check "New makes the set's file in the player's Rounds folder" test -s "$SET"
xdotool mousemove --window "$window" 100 560
sleep 1
poll 30 centre_still
shot 04-editor-before
key Escape
rm -f "$WORK/last.png"
poll 60 menu_up

# The game ended, the set keeps its first round only; the program is started again.
end_game
check "the set is cut down to one round" python3 "$SOURCE/tests/game/editor/xvfb/set-keep-rounds.py" "$SET" 1
start_again
xdotool mousemove --window "$window" 760 60
sleep 1
shot 05-main-menu-before

# As a player: Play, the quest of other players' level sets, no connection, the set's level grid and its round.
press 400 340
wait_differs "$SHOTS/05-main-menu-before.png" "$QUESTS" 20000
sleep 1
other_sets_prompt
key Escape
sleep 2
xdotool mousemove --window "$window" 700 14
sleep 1
shot 06-catalog-before
check "the maker's new set shows no progress before anyone played it" \
    test "$(played_cell_lit "$SHOTS/06-catalog-before.png")" -le 5
click 200 107
sleep 0.5
xdotool click --repeat 2 --delay 80 1
wait_differs "$SHOTS/06-catalog-before.png" "$GRID" 20000
sleep 1
shot 07-level-grid
press 155 160
# The empty round finishes by itself a few seconds after it starts; the between-levels window follows.
# Its Continue button is the only bright thing at the bottom of the screen (the grid and play are dark there).
between_levels() {
    probe && awk -v a="$(mean_of "$WORK/probe.png" 120x24+430+563)" 'BEGIN { exit !(a > 0.25) }'
}
check "the set's only round is played to its end" poll 120 between_levels
sleep 2
shot 08-between-levels
key Return
# On a loaded machine the key can come before the window takes keys: while the between-levels window still stands
# as it was ten seconds later, Enter is given again.
for _ in 1 2; do
    sleep 10
    probe && alike "$SHOTS/08-between-levels.png" "$WORK/probe.png" "$RESULTS" 200 || break
    key Return
done

# The set is finished: its rating window stands in front of the catalog, and its Continue takes it away.
# Its title strip reads "Level Set Complete" where the catalog's reads "Level Sets" (about 4,000 pixels differ; the
# results' region differs by only about 1,000, the catalog's list being empty there).
rating_in_front() { probe && differs "$SHOTS/06-catalog-before.png" "$WORK/probe.png" "$TITLE_STRIP" 1500; }
check "the finished set's rating window stands in front" poll 60 rating_in_front
sleep 1
xdotool mousemove --window "$window" 700 14
sleep 1
shot 09-rating
press $CONTINUE_X $CONTINUE_Y
sleep 2
xdotool mousemove --window "$window" 700 14
poll 30 probe_alike "$SHOTS/06-catalog-before.png" "$RESULTS" 40
sleep 1
shot 10-catalog-after
check "Continue leaves the catalog as it was" alike "$SHOTS/06-catalog-before.png" "$SHOTS/10-catalog-after.png" \
    "$RESULTS" 40
check "and its other rows" alike "$SHOTS/06-catalog-before.png" "$SHOTS/10-catalog-after.png" "$LOWER_ROWS" 40
check "the set played through shows its progress" test "$(played_cell_lit "$SHOTS/10-catalog-after.png")" -ge 40

# The catalog closed: the main menu shows nothing of the rating window.
press $CLOSE_X $CLOSE_Y
rm -f "$WORK/last.png"
poll 60 menu_up
xdotool mousemove --window "$window" 760 60
sleep 1
shot 11-main-menu-after
for region in "$TITLE_STRIP" "$RESULTS" "$GRADES" "$CONTINUE_BUTTON"; do
    check "the main menu shows nothing of the closed rating window at $region" alike \
        "$SHOTS/05-main-menu-before.png" "$SHOTS/11-main-menu-after.png" "$region" 30
done

# The level editor opened on the set's round afterwards: as before the set was finished.
check "the level editor opens" edit_from_main_menu "$SHOTS/11-main-menu-after.png"
xdotool mousemove --window "$window" 100 560
sleep 1
poll 30 centre_still
shot 12-editor-after
for region in "$TITLE_STRIP" "$RESULTS" "$GRADES"; do
    check "the level editor shows nothing of the closed rating window at $region" alike \
        "$SHOTS/04-editor-before.png" "$SHOTS/12-editor-after.png" "$region" 30
done
end_game

report_run
