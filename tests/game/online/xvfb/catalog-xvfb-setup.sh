# Shared by the catalog page's display tests, sourced after menu-xvfb-setup.sh: the page's places, and a click, a
# search and a count of the list's rows as a person would make them.
OTHER_SETS_X=285
OTHER_SETS_Y=328
# The prompt's Connect, the search box, the list's rows (15 pixels each from y 100).
CONNECT_X=422
CONNECT_Y=323
SEARCH_X=300
SEARCH_Y=62
LIST=740x270+30+100
# other_sets_prompt: from the quest select on the screen, the quest of other players' level sets, until the catalog's
# prompt asks before anything is sent.
other_sets_prompt() {
    probe
    cp "$WORK/probe.png" "$WORK/quests.png"
    press $OTHER_SETS_X $OTHER_SETS_Y
    wait_differs "$WORK/quests.png" "$CENTRE" 5000
    sleep 1
}
# other_sets_from_main_menu: from the main menu, Play (the quests), then the quest of other players' level sets.
other_sets_from_main_menu() {
    probe
    cp "$WORK/probe.png" "$WORK/menu-again.png"
    press 400 340
    wait_differs "$WORK/menu-again.png" "$QUESTS" 8000
    sleep 1
    other_sets_prompt
}
# closed_to_menu: the catalog's Close, until the main menu's buttons are there again (not the title picture alone).
closed_to_menu() {
    rm -f "$WORK/last.png"
    click 720 568
    poll 10 menu_up
}
# click X Y: the pointer goes there first and rests, so that the control under it knows it before the press.
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.5
    press "$1" "$2"
}
# search TEXT: the search box emptied with the keyboard, then the text typed into it.
search() {
    click $SEARCH_X $SEARCH_Y
    # The box takes the keys once the click has reached it; the first key after the click only wakes the keyboard.
    sleep 1
    key End
    sleep 0.3
    key ctrl+a
    sleep 0.3
    key BackSpace
    sleep 0.3
    # A prefix's colon goes as its own key: typed within the text it now and then arrives without its shift.
    case "$1" in
    *:*)
        xdotool type --window "$window" --delay 50 "${1%%:*}"
        sleep 0.3
        key colon
        sleep 0.3
        xdotool type --window "$window" --delay 50 "${1#*:}"
        ;;
    ?*) xdotool type --window "$window" --delay 50 "$1" ;;
    esac
    sleep 1.5
    # The pointer leaves the box for the bare page: the box's tool tip would lie over the list. The page learns what
    # lies under the pointer as it draws, so the tip goes with the second move there.
    xdotool mousemove --window "$window" 700 14
    sleep 0.5
    xdotool mousemove --window "$window" 704 16
    sleep 0.5
}
# rows_in PICTURE: the rows the list shows, each told from the empty list's picture of its strip ($WORK/empty.png);
# six at most, the strips above the options window.
rows_in() {
    local count=0 k
    for k in 0 1 2 3 4 5; do
        differs "$WORK/empty.png" "$1" "740x13+30+$((100 + 15 * k))" 25 && count=$((count + 1))
    done
    echo "$count"
}
# list_empty PICTURE: the list's area is one flat colour.
list_empty() {
    awk -v d="$(convert "$1" -crop 740x200+30+100 +repage -colorspace Gray -format "%[fx:standard_deviation]" info:)" \
        'BEGIN { exit !(d < 0.01) }'
}
# keep_empty_list: a search that finds nothing, typed again (three times at most) until the list shows nothing; that
# picture is kept as $WORK/empty.png, the one rows_in tells rows from.
keep_empty_list() {
    local _
    for _ in 1 2 3; do
        search "zzzzqq"
        probe
        list_empty "$WORK/probe.png" && break
    done
    cp "$WORK/probe.png" "$WORK/empty.png"
}
# The rating window, its top left corner at RATE_X, RATE_Y (780 x 570 in the screen's middle: 10, 15; in the
# catalog's place: 0, 0), which the caller sets.
# A press now and then reaches the game as the keyboard focus moves rather than as a click: a step that must happen
# is tried again (three times at most) until the picture shows it. until_shows REFERENCE REGION MINIMUM COMMAND...
until_shows() {
    local reference="$1" region="$2" minimum="$3" try
    shift 3
    for try in 1 2 3; do
        "$@"
        poll 5 probe_differs "$reference" "$region" "$minimum" && return 0
    done
    return 1
}
# grade POPUP_Y: the first grade after "Select" from the pop-up at that height of the page.
OVERALL_Y=342
FUN_Y=372
grade() {
    click $((RATE_X + 190)) $((RATE_Y + $1))
    sleep 1
    key Down
    sleep 0.3
    key Return
}
# other_tag: "Other...", the last choice of the add-tag pop-up, which stands at the start of the empty tag row.
other_tag() {
    click $((RATE_X + 90)) $((RATE_Y + 472))
    sleep 1
    key End
    sleep 0.3
    key Return
}
# type_tag TEXT: into the tag box "Other..." opened, the text and Enter, until the tag row TAG_ROW (which the caller
# sets) shows it.
type_tag() {
    probe
    cp "$WORK/probe.png" "$WORK/tag-box.png"
    xdotool type --window "$window" --delay 80 "$1"
    sleep 0.3
    key Return
    wait_differs "$WORK/tag-box.png" "$TAG_ROW" 30
    sleep 0.5
}
