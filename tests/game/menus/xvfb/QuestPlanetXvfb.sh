#!/usr/bin/env bash
# The quest and planet screens on a real X display (Xvfb): Start with a new player opens the quest select over the
# main menu, where the second episode wears its lock and is refused with "Quest Locked"; the main quest opens the
# planet select, whose planet opens the level grid, whose first round starts the game; Esc and Abort Game lead back
# to the planet select; Back returns to the main menu; the quest of other players' level sets opens the catalog,
# which asks before connecting (declined here), and its Close returns to the quests. The pictures stay in BUILD/screenshots/quests.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: QuestPlanetXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: QuestPlanetXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=quests
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"
OTHER_SETS_X=285
OTHER_SETS_Y=328
poll 120 menu_up
sleep 1
focus
xdotool mousemove --window "$window" 760 60
sleep 1
shot 1-main-menu
check "the game boots to the main menu" poll 20 menu_up

# Start with a new player: the name, then the quest select.
press 400 340
wait_differs "$SHOTS/1-main-menu.png" "$CENTRE" 8000
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
wait_differs "$SHOTS/1-main-menu.png" "$QUESTS" 20000
xdotool mousemove --window "$window" $MAIN_QUEST_X $MAIN_QUEST_Y
sleep 1
shot 2-quests
check "Start opens the quest select" differs "$SHOTS/1-main-menu.png" "$SHOTS/2-quests.png" "$QUESTS" 20000

# The windows let the attract round show through, so the screens are told apart by the colours of their pictures:
# the pixels of a region near a colour.
coloured_pixels() { # coloured_pixels PICTURE GEOMETRY COLOUR FUZZ
    convert "$1" -crop "$2" +repage -fuzz "$4" -fill "#ff00ff" -opaque "$3" -fill black +opaque "#ff00ff" \
        -fill white -opaque "#ff00ff" -colorspace Gray -format "%[fx:round(mean*w*h)]" info:
}
gold_pixels() { coloured_pixels "$1" "$2" "rgb(225,175,75)" 15%; }
LOCK=90x64+360+220        # the right end of the second episode's button
BIG_PLANET=100x100+140+300 # the middle of the planet select's large picture of the planet under the pointer
planet_select_shows() { # the large orange planet of the main quest's first planet
    probe && [ "$(coloured_pixels "$WORK/probe.png" "$BIG_PLANET" "rgb(220,96,40)" 20%)" -ge 2000 ]
}
lock_shows() { probe && [ "$(gold_pixels "$WORK/probe.png" "$LOCK")" -ge 80 ]; }
episode_gold="$(gold_pixels "$SHOTS/2-quests.png" "$LOCK")"
main_gold="$(gold_pixels "$SHOTS/2-quests.png" 90x64+360+144)"
echo "gold pixels: episode $episode_gold, main quest $main_gold"
check "the second episode wears the lock" test "$episode_gold" -ge 80
check "the main quest wears no lock" test "$main_gold" -le 20

# The locked episode is refused with a box; the quest select stays.
press $EPISODE_X $EPISODE_Y
wait_differs "$SHOTS/2-quests.png" "$CENTRE" 5000
sleep 0.5
shot 3-quest-locked
check "the locked episode is refused with a box" differs "$SHOTS/2-quests.png" "$SHOTS/3-quest-locked.png" "$CENTRE" 5000
key Return
poll 20 lock_shows
check "the box closes over the quest select" lock_shows

# The main quest: the planet select with its planet.
press $MAIN_QUEST_X $MAIN_QUEST_Y
poll 30 planet_select_shows
xdotool mousemove --window "$window" $FIRST_PLANET_X $FIRST_PLANET_Y
sleep 1
shot 4-planets
check "the main quest opens the planet select" planet_select_shows
orange="$(convert "$SHOTS/4-planets.png" -crop 60x60+370+140 +repage -fuzz 20% -fill "#ff00ff" \
    -opaque "rgb(220,96,40)" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" -colorspace Gray \
    -format "%[fx:round(mean*w*h)]" info:)"
check "the first planet shows its picture" test "$orange" -ge 100

# The planet: the level grid; its first round: play.
press $FIRST_PLANET_X $FIRST_PLANET_Y
wait_differs "$SHOTS/4-planets.png" "$GRID" 20000
sleep 1
shot 5-level-select
check "the planet opens the level grid" differs "$SHOTS/4-planets.png" "$SHOTS/5-level-select.png" "$GRID" 20000
play_screen() {
    probe
    awk -v a="$(mean_of "$WORK/probe.png" "$BOARD")" 'BEGIN { exit !(a > 0.005) }'
}
press 155 160
poll 60 play_screen
sleep 2
shot 6-play
check "the first round starts" play_screen

# Esc, then Abort Game with no points: back to the planet select over the main menu.
key Escape
sleep 1
key a
poll 30 planet_select_shows
sleep 1
shot 7-aborted
check "Abort Game leads back to the planet select" planet_select_shows

# Back: the main menu. A key that comes while the planet select still fades in is lost: it is sent again (three
# times at most) until the menu shows.
rm -f "$WORK/last.png"
for _ in 1 2 3; do
    key Escape
    poll 15 menu_up && break
done
shot 8-main-menu-again
check "Back from the planets shows the main menu" menu_up

# The level sets of other players: the catalog with its prompt to connect, declined; Close: back to the quests.
press 400 340
wait_differs "$SHOTS/8-main-menu-again.png" "$QUESTS" 20000
sleep 1
probe
cp "$WORK/probe.png" "$WORK/quests-again.png"
press $OTHER_SETS_X $OTHER_SETS_Y
wait_differs "$WORK/quests-again.png" "$CENTRE" 5000
sleep 0.5
shot 9-catalog
check "the other players' level sets open the catalog" differs "$WORK/quests-again.png" "$SHOTS/9-catalog.png" "$CENTRE" 5000
key Return
sleep 1
key Escape
poll 20 lock_shows
check "the catalog's Close returns to the quests" lock_shows

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
