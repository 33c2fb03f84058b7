#!/usr/bin/env bash
# Bad days: a service stop or a logout (SIGTERM) while the disc plays closes as the window would,
# writing the settings and exiting 0; settings that cannot be written are told at the exit,
# which still completes, with exit code 1; a settings file that is a FIFO does not hang the
# start; a stored position off every screen puts the window back at the default place.
source "$(dirname "$0")/lib.bash"
start_x
start_pulse
settings=$XDG_CONFIG_HOME/TOVEK/Quavelin.json

# Waits for the program to end and sets $code to its exit code.
wait_code() {
    for _ in $(seq 1 100); do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            code=0
            wait "$APP_PID" || code=$?
            APP_PID=
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end"
}

# SIGTERM while playing.
start_app
dismiss_greeting
window=$(player_window)
xdotool mousemove --window "$window" 157 62 click 1  # play1
sleep 1.5
xdotool windowmove "$window" 300 200
sleep 0.5
kill -TERM "$APP_PID"
wait_code
[ "$code" = 0 ] || fail "SIGTERM: exit code $code, $(cat "$WORK/app.log")"
grep -q '"xPos"' "$settings" || fail "SIGTERM: the settings were not written"
python3 - "$settings" <<'PY' || fail "SIGTERM: the stored position is not where the window was"
import json, sys
values = json.load(open(sys.argv[1]))["SOFTWARE\\TOVEK\\Quavelin\\Settings"]
sys.exit(0 if values["xPos"]["value"] == 300 and values["yPos"]["value"] == 200 else 1)
PY
pactl list short sink-inputs | grep -q . && fail "SIGTERM: a stream is left playing"

# SIGINT with nothing playing exits 0 too.
start_app
window=$(player_window)
kill -INT "$APP_PID"
wait_code
[ "$code" = 0 ] || fail "SIGINT: exit code $code"

# Settings that cannot be written: the exit tells why, once, and ends with code 1.
echo "not a folder" >"$WORK/blocker"
XDG_CONFIG_HOME=$WORK/blocker/config start_app
dismiss_greeting
window=$(player_window)
xdotool mousemove --window "$window" 100 40 click 3
sleep 0.5
xdotool key x
wait_window "Quavelin" >/dev/null
sleep 0.5
import -window root "$WORK/save-error.png"
xdotool key Return
wait_code
[ "$code" = 1 ] || fail "failed settings: exit code $code"
grep -q "Cannot save the settings to \"$WORK/blocker/config/TOVEK/Quavelin.json\"" "$WORK/app.log" \
    || fail "failed settings: no message with the path: $(cat "$WORK/app.log")"

# A stored place off every screen: the window comes back to the default place.
python3 - "$settings" <<'PY'
import json, sys
path = sys.argv[1]
doc = json.load(open(path))
values = doc["SOFTWARE\\TOVEK\\Quavelin\\Settings"]
values["xPos"]["value"] = 30000
values["yPos"]["value"] = 30000
json.dump(doc, open(path, "w"))
PY
start_app
window=$(player_window)
read -r x y _ _ <<<"$(geometry "$window")"
[ "$x" = 247 ] && [ "$y" = 283 ] || fail "off-screen place: the window is at $x,$y"
kill -TERM "$APP_PID"
wait_code

# A settings file that is a FIFO is not read: the start does not hang, and the exit writes a
# real settings file in its place.
rm -f "$settings"
mkfifo "$settings"
start_app
dismiss_greeting
window=$(player_window)
kill -TERM "$APP_PID"
wait_code
[ "$code" = 0 ] || fail "FIFO settings: exit code $code"
[ -f "$settings" ] || fail "FIFO settings: no settings file written"

echo "bad_days: ok"
