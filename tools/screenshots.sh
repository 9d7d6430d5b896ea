#!/usr/bin/env bash
# Plays a short scripted game on a virtual display and keeps pictures of it for review: the opening, the main
# menu, the new player's name, the quests, the planets and the level grid, level 1 as it starts, the ball launched and breaking bricks, and
# the ship held at the left edge until a ball is lost. Needs
# Xvfb (xvfb-run), xdotool and ImageMagick; the pictures and a contact sheet go to BUILD/screenshots/game.
#     tools/screenshots.sh BUILD_FOLDER        (a build whose game/ holds caromble and its data)
set -u
BUILD="$(cd "${1:?usage: screenshots.sh BUILD_FOLDER}" && pwd)"
if [ -z "${DISPLAY:-}" ] || [ -z "${CAROMBLE_SCREENSHOTS_INNER:-}" ]; then
    exec env CAROMBLE_SCREENSHOTS_INNER=1 xvfb-run -a -s '-screen 0 800x600x24' "$0" "$BUILD"
fi
SOURCE="$(cd "$(dirname "$0")/.." && pwd)"
. "$SOURCE/tests/xvfb-poll.sh"
SHOTS="$BUILD/screenshots/game"
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png
WORK="$(mktemp -d /tmp/caromble-shots-XXXXXX)"
cp -r "$BUILD/game" "$WORK/game"
printf '[Options]\r\nFull Screen=0\r\n' >"$WORK/game/Caromble.CFG"
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$WORK"
(cd "$WORK/game" && exec ./caromble >"$WORK/out.txt" 2>"$WORK/err.txt") &
GAME=$!
shot() { import -window root "$SHOTS/$1.png"; }
window=""
for _ in $(seq 100); do
    window="$(xdotool search --name '^Caromble$' 2>/dev/null | head -1)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no game window"; cat "$WORK/err.txt"; kill "$GAME"; rm -rf "$WORK"; exit 1; }
sleep 0.6
shot 1-opening
# The main menu is up once its column of buttons and the channel logo are drawn (the start-up's logo and splash
# show neither); Start asks the new profile for a name, and the level grid's first round starts the game.
for _ in $(seq 200); do
    import -window root "$WORK/probe.png"
    buttons="$(convert "$WORK/probe.png" -crop 80x180+360+320 +repage -colorspace Gray -format "%[fx:mean]" info:)"
    logo="$(convert "$WORK/probe.png" -crop 140x36+640+530 +repage -colorspace Gray -format "%[fx:mean]" info:)"
    awk -v a="$buttons" -v b="$logo" 'BEGIN { exit !(a > 0.05 && b > 0.1) }' && break
    sleep 0.2
done
sleep 1
shot 1-main-menu
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" Return
sleep 1.5
xdotool type --window "$window" --delay 100 "Pilot"
sleep 0.5
shot 1-new-player
xdotool key --window "$window" Return
sleep 3
# The quests: the main quest, then its planet (the pointer on each shows its texts).
for y in 150 165 176; do
    xdotool mousemove --window "$window" 285 "$y"
    sleep 0.2
done
sleep 0.6
shot 1-quests
xdotool click --window "$window" 1
sleep 2
for y in 150 160 170; do
    xdotool mousemove --window "$window" 400 "$y"
    sleep 0.2
done
sleep 0.6
shot 1-planets
xdotool click --window "$window" 1
sleep 3
xdotool mousemove --window "$window" 155 160
sleep 0.5
shot 1-level-grid
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
# Wait until the play screen has faded in.
poll 60 play_screen_steady root "$WORK"
xdotool windowfocus "$window" 2>/dev/null
for x in 300 320 340; do
    xdotool mousemove --window "$window" "$x" 450
    sleep 0.1
done
sleep 0.5
shot 2-level-1
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
sleep 1.2
shot 3-launched
sleep 2
shot 4-breaking
for _ in $(seq 30); do
    xdotool mousemove --window "$window" 30 450
    sleep 0.1
done
for i in $(seq 8); do
    sleep 1
    shot "5-ship-aside-$i"
done
kill "$GAME" 2>/dev/null
wait "$GAME" 2>/dev/null
montage -geometry 400x300+2+2 -tile 4x4 "$SHOTS"/1-opening.png "$SHOTS"/1-main-menu.png "$SHOTS"/1-new-player.png \
    "$SHOTS"/1-quests.png "$SHOTS"/1-planets.png "$SHOTS"/1-level-grid.png "$SHOTS"/2-level-1.png "$SHOTS"/3-launched.png \
    "$SHOTS"/4-breaking.png "$SHOTS"/5-ship-aside-{1,2,4,6,8}.png "$SHOTS/contact-sheet.png"
[ -s "$WORK/err.txt" ] && { echo "the game reported:"; cat "$WORK/err.txt"; }
rm -rf "$WORK"
echo "pictures in $SHOTS"
