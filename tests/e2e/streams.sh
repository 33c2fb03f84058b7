#!/usr/bin/env bash
# The player keeps one stream on the sound server whatever the user does: a loop of a preset
# recorded with a single click (A and B a few milliseconds apart) for ten seconds, then next and
# previous pressed fast; after that a stop and a play are heard.
source "$(dirname "$0")/lib.bash"
start_x
start_pulse
RECORDER_PID=
# The recorder takes a while to start with a display set: start it before the player.
parecord --device=e2e.monitor --file-format=wav --format=s16le --rate=44100 --channels=2 \
    "$WORK/heard.wav" &
RECORDER_PID=$!
start_app
dismiss_greeting
window=$(player_window)
sleep 1

streams() { pactl list short sink-inputs | wc -l; }
most=0
watch_streams() { # seconds
    local n end=$((SECONDS + $1))
    while ((SECONDS < end)); do
        n=$(streams)
        ((n > most)) && most=$n
        sleep 0.1
    done
}

xdotool mousemove --window "$window" 157 62 click 1 # play1
sleep 2
xdotool mousemove --window "$window" 22 65 click 1 # rec1: A and B with one click
sleep 0.3
xdotool mousemove --window "$window" 65 65 click 1 # loop1
watch_streams 10
((most == 1)) || fail "a loop of a short preset left $most streams on the server"
cpu_before=$(awk '{print $14 + $15}' "/proc/$APP_PID/stat")
sleep 2
cpu=$(($(awk '{print $14 + $15}' "/proc/$APP_PID/stat") - cpu_before))
# Ticks of 1/100 s over 2 s: under 20 % of a core (the sanitizers' build is slow).
((cpu < 40)) || fail "the loop takes $cpu ticks in 2 s"

xdotool mousemove --window "$window" 65 65 click 1 # loop1 again: the loop ends
sleep 0.5
for _ in $(seq 1 10); do
    xdotool mousemove --window "$window" 207 80 click 1 # next1
    xdotool mousemove --window "$window" 107 80 click 1 # previous1
done &
clicks=$!
watch_streams 4
wait "$clicks"
((most == 1)) || fail "next and previous left $most streams on the server"

# Stop, then play: heard on the sink's monitor, in what was recorded after the click.
xdotool mousemove --window "$window" 157 80 click 1 # stop1
sleep 1
from=$(stat -c %s "$WORK/heard.wav")
xdotool mousemove --window "$window" 157 62 click 1 # play1
sleep 2
kill -INT "$RECORDER_PID"; wait "$RECORDER_PID" 2>/dev/null || true; RECORDER_PID=
rms=$(sox "$WORK/heard.wav" -n trim "$(awk -v b="$from" 'BEGIN { print b / 176400 }')" stat 2>&1 |
    awk '/RMS +amplitude/ {print $3}')
awk -v r="$rms" 'BEGIN { exit !(r > 0.01) }' || fail "a play after the stop was not heard (RMS $rms)"
((most == 1)) || fail "$most streams"
echo "streams: ok (RMS $rms)"
