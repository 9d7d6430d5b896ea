#!/usr/bin/env bash
# A tutorial page brought up by a level's script on a real X display (Xvfb). In the work folder's copy of the game,
# round 1 holds a brick whose plug-in runs the "display tutorial page" action once, two seconds into play, for the
# "Starfish" page. A new player starts round 1 and launches the ball: the page opens over the play screen, the level
# clock stands still under it, and a key closes it once its continue delay is over. The pictures stay in
# BUILD/screenshots/tutorial for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: TutorialXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: TutorialXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=tutorial
before_launch() {
    # The brick takes every hit, so that the round does not end before the page comes.
    sed 's/$/\r/' >"$WORK/game/Data/Resources/Emberwastes/Round 01 First Light.Caromble" <<'LEVEL'
CBrickLayout
{
	Display Name=First Light
	Background Type=Nebula
	Allow Poisonous Spaceship=0
	Bricks=Array
	{
		Item Count=1
		Brick=CBrickNormal
		{
			Brick Position=250,153
			Style Sheet=Yellow
			PlugIns=CBrickPlugInSimultaneous
			{
				Simultaneous PlugIns=Array
				{
					Item Count=2
					Simultaneous PlugIn=CBrickPlugInWaitForMultipleHits
					{
						Hits To Wait For=10000
					}
					Simultaneous PlugIn=CBrickPlugInTriggerActionEveryXSeconds
					{
						Time To Wait=2
						Action=CActionDisplayTutialPage
						{
							Tutorial=Starfish
						}
						Repeat Limit=1
					}
				}
			}
		}
	}
}
LEVEL
}
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"

CLOCK=70x16+715+190  # the score board's level clock
PAGE=390x90+125+255  # the tutorial page over the play area
play_screen() { play_screen_steady "$window" "$WORK"; }

poll 120 menu_up
sleep 1
focus
press 400 340
sleep 2
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
sleep 2
choose_main_quest_and_planet
xdotool mousemove --window "$window" 155 160
press 155 160
poll 60 play_screen
shot 1-play
# The ball is launched; two seconds into play the page comes.
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
check "the level's script opens the tutorial page" poll 60 probe_differs "$SHOTS/1-play.png" "$CENTRE" 8000
# The page is taken once it stands: on a busy machine the first probe that differs can come while the page is
# still opening, in the frame in which play stops.
page_stands() {
    probe && cp "$WORK/probe.png" "$WORK/page-a.png" && sleep 0.5 && probe &&
        differs "$SHOTS/1-play.png" "$WORK/probe.png" "$PAGE" 3000 && alike "$WORK/page-a.png" "$WORK/probe.png" "$PAGE" 20
}
poll 30 page_stands
shot 2-page
sleep 2
shot 3-page-later
check "the level clock stands still under the page" alike "$SHOTS/2-page.png" "$SHOTS/3-page-later.png" "$CLOCK" 20
# A key closes the page once its continue delay is over: tried until it goes.
close_page() {
    key space
    sleep 1
    probe_differs "$SHOTS/2-page.png" "$PAGE" 3000
}
check "a key closes the page" poll 30 close_page
shot 4-closed
end_game

if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x1 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
