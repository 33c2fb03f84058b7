#!/usr/bin/env bash
# The playlist window: opened from the main menu, a program of tracks 3 and 1 built on the demo
# disc and applied is heard in that order; a track named and saved is still named after a
# restart, as the export of the record shows.
source "$(dirname "$0")/lib.bash"
start_x
start_pulse
start_recorder

# The main menu from a right click on the info bar; "&Playlist", then its first entry.
open_playlist() {
    xdotool mousemove --window "$window" 157 33 click 3
    sleep 0.5
    xdotool key p
    sleep 0.3
    xdotool key Return
    local id
    id=$(wait_window "^Playlist$")
    # Out of the player's way: without a window manager both open at the top left.
    xdotool windowmove "$id" 0 400
    sleep 0.5
    echo "$id"
}

# Waits up to 15 s for the player's title to start with $1.
wait_title() {
    local title
    for _ in $(seq 1 150); do
        title=$(player_title "$window")
        [[ $title == "$1"* ]] && return 0
        sleep 0.1
    done
    fail "the title never became '$1...' (it is '$title')"
}

start_app
dismiss_greeting
window=$(player_window)
sleep 1
playlist=$(open_playlist)

# Placements of the window's default size, 558 x 352: the first line of the track list, the
# ">" button, "Apply", "Save to INI", the name editor.
xdotool mousemove --window "$playlist" 60 59 click 1
xdotool key Down Down
xdotool mousemove --window "$playlist" 279 92 click 1
xdotool mousemove --window "$playlist" 60 59 click 1
xdotool mousemove --window "$playlist" 279 92 click 1
sleep 0.3
xdotool mousemove --window "$playlist" 40 17 click 1
sleep 0.3
import -window root "$WORK/program.png"

xdotool mousemove --window "$window" 157 62 click 1  # play1
wait_title "Track:3 "
wait_title "Track:1 "
sleep 2
stop_recorder
rms=$HEARD_RMS
awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }' || fail "the sink heard no music (RMS $rms)"
xdotool mousemove --window "$window" 157 80 click 1  # stop1

# Track 1 is the one the name editor shows after a disc is read.
xdotool mousemove --window "$playlist" 320 297 click 1
xdotool type --delay 30 "Opening"
xdotool key Return
sleep 0.3
xdotool mousemove --window "$playlist" 127 17 click 1  # "Save to INI"
sleep 0.5
ini=$XDG_DATA_HOME/quavelin/cdplayer.ini
grep -q '^0=Opening' "$ini" || fail "the name is not in the file: $(cat "$ini" 2>/dev/null)"
grep -q '^order=2 0' "$ini" || fail "the program is not in the file: $(cat "$ini")"

# Leave and start again.
xdotool mousemove --window "$window" 157 33 click 3
sleep 0.5
xdotool key x
wait_exit
start_app
window=$(player_window)
sleep 1.5
playlist=$(open_playlist)

# "Menu", then its fourth entry "Export cd infos", and a file name in the save dialog.
xdotool mousemove --window "$playlist" 517 17 click 1
sleep 0.5
xdotool key Down Down Down Return
wait_window "Export CD Infos" >/dev/null
sleep 0.5
xdotool type --delay 20 "$WORK/infos.txt"
xdotool key Return
for _ in $(seq 1 50); do
    [ -s "$WORK/infos.txt" ] && break
    sleep 0.1
done
[ -s "$WORK/infos.txt" ] || fail "no export was written"
grep -q $'^Track: 1 - Opening \\[0:06\\]\r$' "$WORK/infos.txt" \
    || fail "the export does not name track 1: $(cat -A "$WORK/infos.txt")"
grep -q $'^Track: 3 -\r$' "$WORK/infos.txt" || fail "track 3 has a name: $(cat "$WORK/infos.txt")"
echo "playlist: ok (RMS $rms)"
