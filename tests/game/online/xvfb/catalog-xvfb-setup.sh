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
