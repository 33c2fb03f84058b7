#!/usr/bin/env bash
# On a machine without a drive the player lists the demo disc, and a click on play makes it
# heard through the sound server while the digits and the title follow the play; stop ends it;
# leaving with "Yes" lets the last track play out before the process ends.
source "$(dirname "$0")/lib.bash"
start_x
start_pulse
start_recorder
start_app
dismiss_greeting
window=$(player_window)
sleep 1
title=$(player_title "$window")
[[ $title == "Track:1 [00:00]"* ]] || fail "before playing the title is '$title'"
import -window root -crop 314x91+247+283 "$WORK/stopped.png"

xdotool mousemove --window "$window" 157 62 click 1  # play1
sleep 4
title=$(player_title "$window")
[[ $title =~ ^Track:[1-9][0-9]?\ \[00:0[1-8]\] ]] || fail "while playing the title is '$title'"
import -window root -crop 314x91+247+283 "$WORK/playing.png"
cmp -s "$WORK/stopped.png" "$WORK/playing.png" && fail "the face did not change while playing"

xdotool mousemove --window "$window" 157 80 click 1  # stop1
sleep 1
stop_recorder
rms=$HEARD_RMS
stopped=$(player_title "$window")
sleep 1.5
[ "$(player_title "$window")" = "$stopped" ] || fail "the title still moves after stop"

# What the sink heard: loud enough to be the demo disc, not silence.
awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }' || fail "the sink heard no music (RMS $rms)"

# Leaving while the last track plays, with "Yes" at the question: the windows go, the disc
# plays on to its end, and then the process ends by itself.
xdotool mousemove --window "$window" 157 62 click 1  # play1
sleep 0.5
for _ in $(seq 1 11); do
    xdotool mousemove --window "$window" 207 80 click 1  # next1
    sleep 0.2
done
sleep 0.5
title=$(player_title "$window")
[[ $title == "Track:12 "* ]] || fail "after eleven skips the title is '$title'"
xdotool mousemove --window "$window" 157 33 click 3  # the info bar opens the menu
sleep 0.5
xdotool key x
question=$(wait_window "Quavelin")
sleep 0.5
xdotool key Return  # "Yes" is the default answer
sleep 2
kill -0 "$APP_PID" 2>/dev/null || fail "the process ended although the disc plays on"
xdotool search --onlyvisible --name "Quavelin" >/dev/null 2>&1 && fail "a window is still shown"
for _ in $(seq 1 150); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
wait_exit
echo "play: ok (RMS $rms)"
