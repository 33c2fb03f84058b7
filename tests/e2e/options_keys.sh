#!/usr/bin/env bash
# F1 opens the options dialog, where "Osciloscope" chosen as the main mode changes the face at
# once; P plays, "." skips and Space stops, as the sound server's monitor hears; the settings
# written at the exit keep the mode, and the next start shows it.
source "$(dirname "$0")/lib.bash"
start_x
start_pulse
start_recorder
start_app
dismiss_greeting
window=$(player_window)
settings=$XDG_CONFIG_HOME/TOVEK/Quavelin.json
# The player's window can be made anew while the program starts, and its title changes with
# the play: look it up by the program and its size each time.
focus_player() {
    local id
    window=
    for _ in $(seq 1 50); do
        for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
            [ "$(geometry "$id" | awk '{print $3 "x" $4}')" = "314x91" ] && window=$id
        done
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no 314x91 window of the program"
    xdotool windowfocus --sync "$window"
}

# Where the large digits are, or the trace in oscilloscope mode.
display_crop=80x15+$((247 + 87 + 20))+288
sleep 1

import -window root -crop "$display_crop" "$WORK/time.png"
focus_player
xdotool key F1
options=$(wait_window "^Options$")
sleep 0.5
read -r _ _ ow oh <<<"$(geometry "$options")"
[ "$ow" = 402 ] && [ "$oh" = 328 ] || fail "the options dialog is ${ow}x${oh}"

# The "Visual" page button, then "Main mode:" opened and its second entry taken with the keys.
xdotool mousemove --window "$options" 150 29 click 1
sleep 0.3
xdotool mousemove --window "$options" 206 62 click 1
sleep 0.5
xdotool key Down Return
sleep 0.5

# The close box hides the dialog, which covered part of the face.
xdotool mousemove --window "$options" 392 9 click 1
sleep 0.5
xdotool search --onlyvisible --name "^Options$" >/dev/null 2>&1 && fail "the dialog is still shown"
import -window root -crop "$display_crop" "$WORK/oscilloscope.png"
cmp -s "$WORK/time.png" "$WORK/oscilloscope.png" && fail "the face did not change with the mode"

# Where the recording stands now, in seconds of 44.1 kHz 16-bit stereo.
heard_seconds() {
    local size
    size=$(stat -c %s "$WORK/heard.wav")
    awk -v s="$size" 'BEGIN { printf "%.2f", (s - 44) / 176400 }'
}
rms_between() {
    sox "$WORK/heard.wav" -n trim "$1" "=$2" stat 2>&1 | awk '/RMS +amplitude/ {print $3}'
}

focus_player
xdotool key p
sleep 1
play_from=$(heard_seconds)
sleep 2
play_to=$(heard_seconds)
title=$(player_title "$window")
[[ $title == "Track:1 "* ]] || fail "after P the title is '$title'"
xdotool key period
sleep 1
title=$(player_title "$window")
[[ $title == "Track:2 "* ]] || fail "after . the title is '$title'"
skip_from=$(heard_seconds)
sleep 1.5
skip_to=$(heard_seconds)
xdotool key space
sleep 1.5
quiet_from=$(heard_seconds)
sleep 1.5
quiet_to=$(heard_seconds)
stopped=$(player_title "$window")
sleep 1
[ "$(player_title "$window")" = "$stopped" ] || fail "the title still moves after Space"
stop_recorder

playing=$(rms_between "$play_from" "$play_to")
skipped=$(rms_between "$skip_from" "$skip_to")
quiet=$(rms_between "$quiet_from" "$quiet_to")
awk -v r="$playing" 'BEGIN { exit !(r > 0.02) }' || fail "P: the monitor heard no music (RMS $playing)"
awk -v r="$skipped" 'BEGIN { exit !(r > 0.02) }' || fail ".: the music stopped (RMS $skipped)"
awk -v r="$quiet" 'BEGIN { exit !(r < 0.002) }' || fail "Space: the music went on (RMS $quiet)"

# Ctrl+X is the menu's Exit: the stopped player closes and writes its settings.
xdotool key ctrl+x
wait_exit
python3 - "$settings" <<'PY' || fail "the settings do not hold main mode 1: $(cat "$settings")"
import json, sys
def find(obj):
    for k, v in obj.items():
        if k.lower() == "main mode":
            return v.get("value") if isinstance(v, dict) else v
        if isinstance(v, dict):
            found = find(v)
            if found is not None:
                return found
sys.exit(0 if find(json.load(open(sys.argv[1]))) == 1 else 1)
PY

start_app
window=$(player_window)
sleep 1.5
import -window root -crop "$display_crop" "$WORK/restarted.png"
cmp -s "$WORK/time.png" "$WORK/restarted.png" && fail "the next start shows the time again"
compare -metric AE "$WORK/oscilloscope.png" "$WORK/restarted.png" null: 2>"$WORK/diff" ||
    fail "the next start does not show the oscilloscope ($(cat "$WORK/diff") pixels differ)"
# Leaving from the dialog, where the keys act as in the player: no window stays behind.
focus_player
xdotool key F1
options=$(wait_window "^Options$")
xdotool windowfocus --sync "$options"
xdotool key ctrl+x
wait_exit
echo "options_keys: ok (RMS playing $playing, after the skip $skipped, stopped $quiet)"
