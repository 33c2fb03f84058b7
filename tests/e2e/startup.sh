#!/usr/bin/env bash
# The first start greets once, shows the frameless 314 x 91 window at the default place, and the
# exit from the menu writes the settings; the next start puts the window where it was.
source "$(dirname "$0")/lib.bash"
start_x
start_app

dismiss_greeting
settings=$XDG_CONFIG_HOME/TOVEK/Quavelin.json
window=$(player_window)
read -r x y w h <<<"$(geometry "$window")"
[ "$w" = 314 ] && [ "$h" = 91 ] || fail "window is ${w}x${h}, not 314x91"
[ "$x" = 247 ] && [ "$y" = 283 ] || fail "window is at $x,$y, not 247,283"
import -window root "$WORK/first.png"

# Exit through the main menu: right click, then the "E&xit Quavelin" entry.
xdotool mousemove --window "$window" 100 40 click 3
sleep 0.5
xdotool key x
wait_exit
[ -f "$settings" ] || fail "no settings file after the exit"
grep -q '"xPos"' "$settings" || fail "xPos not written"

# Move the stored position; the second start does not greet and shows the window there.
python3 - "$settings" <<'PY'
import json, sys
path = sys.argv[1]
doc = json.load(open(path))
def put(obj):
    for k, v in obj.items():
        if isinstance(v, dict):
            if k.lower() == "xpos": v["value"] = 120
            elif k.lower() == "ypos": v["value"] = 60
            else: put(v)
put(doc)
json.dump(doc, open(path, "w"))
PY
start_app
window=$(wait_window "Quavelin 2.12")
sleep 0.5
read -r x y w h <<<"$(geometry "$window")"
[ "$w" = 314 ] && [ "$h" = 91 ] || fail "second start: a ${w}x${h} window (a greeting?)"
[ "$x" = 120 ] && [ "$y" = 60 ] || fail "second start: window at $x,$y, not 120,60"
xdotool mousemove --window "$window" 100 40 click 3
sleep 0.5
xdotool key x
wait_exit
echo "startup: ok"
