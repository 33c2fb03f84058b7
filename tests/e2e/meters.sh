#!/usr/bin/env bash
# With the oscilloscope and both VU bars on, the display stands still while nothing plays and
# the meters move as soon as a play is heard, also after a stop has let them fall to rest.
source "$(dirname "$0")/lib.bash"
start_x
start_pulse
mkdir -p "$XDG_CONFIG_HOME/TOVEK"
cat >"$XDG_CONFIG_HOME/TOVEK/Quavelin.json" <<'JSON'
{ "SOFTWARE\\\\TOVEK\\\\Quavelin\\\\Settings": {
    "Peak mode 1": { "type": "dword", "value": 2 },
    "Peak mode 2": { "type": "dword", "value": 2 },
    "Main mode": { "type": "dword", "value": 1 } } }
JSON
start_app
window=$(player_window)
xdotool mousemove 900 700
sleep 1

display() { import -window "$window" -crop 140x60+87+0 +repage "$WORK/$1.png"; }
same() { [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true)" = 0 ]; }
# Fails unless the display changes within 2 s, looked at every 0.2 s.
moves() {
    display "$1-0"
    for i in $(seq 1 10); do
        sleep 0.2
        display "$1-$i"
        same "$1-0" "$1-$i" || return 0
    done
    fail "$1: the meters stand still"
}

display stopped-a
sleep 1
display stopped-b
same stopped-a stopped-b || fail "the display changed while nothing plays"

for round in 1 2; do
    xdotool mousemove --window "$window" 157 62 click 1 # play1
    sleep 1
    xdotool mousemove 900 700
    moves "playing-$round"
    xdotool mousemove --window "$window" 157 80 click 1 # stop1
    xdotool mousemove 900 700
    sleep 1.5 # the meters fall to rest
    display "rest-$round-a"
    sleep 1
    display "rest-$round-b"
    same "rest-$round-a" "rest-$round-b" || fail "round $round: the display changed after the stop"
done
echo "meters: ok"
