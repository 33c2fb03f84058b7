#!/usr/bin/env bash
# The title bar shows while the pointer is over the top of the display and goes when the pointer
# leaves it, inside the window or out of it, also after the pointer came back in.
source "$(dirname "$0")/lib.bash"
start_x
start_app
dismiss_greeting
window=$(player_window)
sleep 0.5

top() { import -window "$window" -crop 140x15+87+0 +repage "$WORK/$1.png"; }
differs() { [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true)" != 0 ]; }

xdotool mousemove 5 5
sleep 0.5
top plain
for round in 1 2; do
    xdotool mousemove --window "$window" 150 5
    sleep 0.5
    top hover
    differs plain hover || fail "round $round: no title bar over the top of the display"
    xdotool mousemove --window "$window" 150 60 # lower in the display: still inside the window
    sleep 0.5
    top inside
    differs plain inside && fail "round $round: the title bar stayed while the pointer is lower"
    xdotool mousemove --window "$window" 150 5
    sleep 0.5
    xdotool mousemove 900 700 # out of the window through no other of its parts
    sleep 0.5
    top outside
    differs plain outside && fail "round $round: the title bar stayed after the pointer left"
done
echo "title_hover: ok"
