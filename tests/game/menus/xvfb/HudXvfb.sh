#!/usr/bin/env bash
# The play screen's HUD on a real X display (Xvfb). In the work folder's copy of the game, round 1 holds two bricks
# that take every hit: one drops a power-up onto the ship, the other goes by itself after a while. A new player
# starts round 1: the centre display shows the round's banner and then the caught power-up's texts, each fading
# away; the mascot watches the ball on the ship, looks sad when a ball is lost while the spare-sphere number
# flashes, and cheers when the round ends, then idles. The help pages open from the pause menu in play and turn. The
# pictures stay in BUILD/screenshots/hud for review.
# Exits 77 (skipped) without Xvfb, xdotool or ImageMagick.
# Usage: HudXvfb.sh BUILD_FOLDER
set -u
BUILD="$(cd "${1:?usage: HudXvfb.sh BUILD_FOLDER}" && pwd)"
SOURCE="$(cd "$(dirname "$0")/../../../.." && pwd)"
RUN=hud
before_launch() {
    local resources="$WORK/game/Data/Resources"
    # Over the ship (which starts under the pointer of the level grid's click) a gift drops an "Expand Ship" after
    # 12 seconds; the round's other brick takes every hit and goes by itself after 60 seconds.
    # No saucer comes to take the ball's hits or poison the bricks in that long round.
    sed 's/$/\r/' >"$resources/Emberwastes/Round 01 First Light.Caromble" <<'LEVEL'
CBrickLayout
{
	Display Name=First Light
	Background Type=Nebula
	Allow Poisonous Spaceship=0
	Bricks=Array
	{
		Item Count=2
		Brick=CBrickNormal
		{
			Brick Position=117,153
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
					Simultaneous PlugIn=CBrickPlugInSequence
					{
						Steps=Array
						{
							Item Count=3
							Step=CBrickPlugInWaitXSeconds
							{
								Time To Wait=12
							}
							Step=CBrickPlugInDropPowerup
							{
								Forced Power-Ups=Array
								{
									Forced Power-Up=Expand Ship
								}
							}
							Step=CBrickPlugInDestroySelf
							{
							}
						}
					}
				}
			}
		}
		Brick=CBrickNormal
		{
			Brick Position=385,153
			Style Sheet=Red
			PlugIns=CBrickPlugInSimultaneous
			{
				Simultaneous PlugIns=Array
				{
					Item Count=2
					Simultaneous PlugIn=CBrickPlugInWaitForMultipleHits
					{
						Hits To Wait For=10000
					}
					Simultaneous PlugIn=CBrickPlugInSequence
					{
						Steps=Array
						{
							Item Count=2
							Step=CBrickPlugInWaitXSeconds
							{
								Time To Wait=60
							}
							Step=CBrickPlugInDestroySelf
							{
							}
						}
					}
				}
			}
		}
	}
}
LEVEL
}
. "$SOURCE/tests/game/menus/xvfb/menu-xvfb-setup.sh"

MESSAGES=143x166+648+418 # the centre display's window under the score board
SPARES=48x18+734+306     # the number of spare ion spheres
MASCOT=96x74+673+50      # the mascot's box
# The mascot's eye: the iris looks left (towards the play area) while the mascot tracks the ball and stays in the
# middle while it idles; its body turns grey-blue when it is sad; sparkles fly around it when it cheers.
eye_looks() { # eye_looks PICTURE: the right half of the eye less the left half, in grey (left iris: positive)
    awk -v l="$(mean_of "$1" 14x24+707+86)" -v r="$(mean_of "$1" 14x24+721+86)" 'BEGIN { printf "%.3f", r - l }'
}
looks_left() { probe && awk -v d="$(eye_looks "$WORK/probe.png")" 'BEGIN { exit !(d > 0.08) }'; }
looks_ahead() { probe && awk -v d="$(eye_looks "$WORK/probe.png")" 'BEGIN { exit !(d < 0.05 && d > -0.05) }'; }
teal_of() { convert "$1" -crop 30x10+706+118 +repage -format "%[fx:mean.g-mean.r]" info:; }
# No text in the centre display: its brightest pixel is no brighter than its frame.
display_empty() {
    probe && awk -v m="$(convert "$WORK/probe.png" -crop "$MESSAGES" +repage -colorspace Gray -format "%[fx:maxima]" info:)" \
        'BEGIN { exit !(m < 0.5) }'
}
sparkles_of() { convert "$1" -crop "$MASCOT" +repage -fx "(r>0.85&&g>0.8&&b<0.75)?1:0" -format "%[fx:mean]" info:; }

poll 120 menu_up
sleep 1
focus

# A new player, then round 1; the first picture of play holds the round's banner.
press 400 340
sleep 2
xdotool type --window "$window" --delay 100 "Tester"
key Return
poll 30 test -e "$WORK/game/Stats.dat"
sleep 2
choose_main_quest_and_planet
xdotool mousemove --window "$window" 155 160
press 155 160
poll 60 play_screen_steady "$window" "$WORK"
shot 1-banner
check "the mascot watches the ball on the ship" poll 20 looks_left
shot 2-tracking

# The banner fades and leaves the window empty; a power-up's name and texts come and fade in their turn.
check "the round's banner fades from the centre display" wait_differs "$SHOTS/1-banner.png" "$MESSAGES" 300
# The banner may change before it fades (the brick layer adds "Begin" when the round is laid): wait for the window to
# hold no bright text at all.
check "the centre display empties after the banner" poll 60 display_empty
shot 3-banner-gone
check "the banner was in the centre display" differs "$SHOTS/1-banner.png" "$SHOTS/3-banner-gone.png" "$MESSAGES" 300
check "a caught power-up shows its texts in the centre display" poll 60 probe_differs "$SHOTS/3-banner-gone.png" "$MESSAGES" 300
shot 4-power-up
check "the power-up's texts fade away" poll 30 probe_alike "$SHOTS/3-banner-gone.png" "$MESSAGES" 150

# The help pages from the pause menu during play (before the round ends, whose tally would stand in the way): the
# first page, then the next one; Esc (Done) goes back to the pause menu, and Esc again back to play.
key Escape
poll 10 probe_differs "$SHOTS/4-power-up.png" 200x260+210+170 3000
sleep 0.5
shot 9-paused
key h
poll 10 probe_differs "$SHOTS/9-paused.png" 600x400+100+100 20000
sleep 0.5
shot 10-help
check "the pause menu opens the help pages" differs "$SHOTS/9-paused.png" "$SHOTS/10-help.png" 600x400+100+100 20000
# The pointer was held by play until the pause: a click that comes before the menu has seen it is tried again.
turn_page() {
    press 520 547
    sleep 1
    probe_differs "$SHOTS/10-help.png" 600x300+100+130 2000
}
check "Next turns the help page" poll 20 turn_page
shot 11-help-next
key Escape
poll 10 probe_alike "$SHOTS/9-paused.png" 200x260+210+170 3000
shot 12-help-done
check "Done closes the help pages" alike "$SHOTS/9-paused.png" "$SHOTS/12-help-done.png" 200x260+210+170 3000
key Escape
poll 10 probe_differs "$SHOTS/9-paused.png" 200x260+210+170 3000

# A lost ball: the mascot looks sad and the number of spare spheres flashes.
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 0.5
xdotool type --window "$window" --delay 60 EndUsFast
sad=""
flashing=""
first=""
end=$(($(date +%s) + 20 * ${XVFB_WAIT_SCALE:-1}))
while [ "$(date +%s)" -lt "$end" ] && { [ -z "$sad" ] || [ -z "$flashing" ]; }; do
    probe || break
    if [ -z "$sad" ] && awk -v t="$(teal_of "$WORK/probe.png")" 'BEGIN { exit !(t < 0.3) }'; then
        sad=1
        cp "$WORK/probe.png" "$SHOTS/5-lost-ball.png"
    fi
    if [ -z "$first" ]; then
        cp "$WORK/probe.png" "$WORK/spares-first.png"
        first=1
    elif [ -z "$flashing" ] && differs "$WORK/spares-first.png" "$WORK/probe.png" "$SPARES" 20; then
        flashing=1
        cp "$WORK/probe.png" "$SHOTS/6-flashing.png"
    fi
done
check "the mascot plays Lost Ball" test -n "$sad"
check "the spare-sphere number flashes" test -n "$flashing"
check "the mascot watches the new ball" poll 30 looks_left

# The round's brick goes: the mascot cheers, then idles.
cheered() {
    probe && awk -v s="$(sparkles_of "$WORK/probe.png")" 'BEGIN { exit !(s > 0.002) }' &&
        cp "$WORK/probe.png" "$SHOTS/7-finished-level.png"
}
check "the mascot plays Finished Level" poll 120 cheered
check "the mascot idles after the round" poll 30 looks_ahead
shot 8-idle


if grep -q "ERROR: AddressSanitizer\|runtime error" "$WORK/err.txt"; then
    fail "sanitizer report"
    cat "$WORK/err.txt"
fi
montage -geometry 400x300+2+2 -tile 4x3 "$SHOTS"/*.png "$SHOTS/contact-sheet.png" 2>/dev/null
echo "pictures in $SHOTS"
[ "$FAILURES" = 0 ]
