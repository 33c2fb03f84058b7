#!/usr/bin/env bash
# One player per desktop: a second start hands its command line to the running player and
# leaves; a start that names a disc image makes the player play it; a player killed without
# its exit leaves a lock and a socket that the next start takes over; a player left playing
# without windows by "Yes" comes back at a new start; a start while the first start greets is
# kept for the player.
source "$(dirname "$0")/lib.bash"
discs=$(dirname "$PROGRAM")/Discs
[ -f "$discs/Demo.bin" ] || fail "no demo disc next to the program"

# Our processes of the program, by exact executable.
players() { pgrep -x -f "$PROGRAM( .*)?" | tr '\n' ' '; }
# The 314 x 91 windows of the program, by class: their titles follow the play.
face_windows() {
    local id
    for id in $(xdotool search --onlyvisible --class quavelin 2>/dev/null); do
        [ "$(geometry "$id" | awk '{print $3 "x" $4}')" = "314x91" ] && echo "$id"
    done
}
player_windows() { face_windows | wc -l; }
# A second start from `folder` with the arguments; it must end by itself, successfully.
second_start() {
    local folder=$1; shift
    (cd "$folder" && timeout 10 "$PROGRAM" "$@") >"$WORK/second.log" 2>&1 \
        || fail "the second start failed: $(cat "$WORK/second.log")"
}

start_x
start_pulse
start_app
dismiss_greeting
window=$(player_window)
first=$APP_PID

second_start "$WORK"
sleep 1
[ "$(players)" = "$first " ] || fail "processes after a second start: $(players)"
[ "$(player_windows)" = 1 ] || fail "$(player_windows) player windows after a second start"

# An image of two tracks, the second 2 s in, named by a path relative to the start's folder;
# libcdio takes the bin of the cue's own name.
mkdir -p "$WORK/images"
cp "$discs/Demo.bin" "$WORK/images/Two.bin"
printf 'FILE "Two.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n' \
    >"$WORK/images/Two.cue"
# The demo disc's first track is 6 s long: track 2 within that time is the image's.
plays_the_image() {
    for _ in $(seq 1 50); do
        title=$(player_title "$window")
        [[ $title == "Track:2 "* ]] && return 0
        sleep 0.1
    done
    fail "$1: the title is '$title'"
}
second_start "$WORK/images" Two.cue
plays_the_image "after a start with the image"
[ "$(players)" = "$first " ] || fail "processes after a start with an image: $(players)"

# Killed without its exit: the next start becomes the player, and hears the one after it.
kill -9 "$first"
wait "$first" 2>/dev/null || true
APP_PID=
[ -S "$XDG_RUNTIME_DIR/quavelin.socket" ] || fail "the killed player left no socket to take over"
start_app
# It greets again (the killed one wrote no settings); a start meanwhile is kept for the player.
wait_window "Quavelin 2.12" >/dev/null
second_start "$WORK/images" Two.cue
dismiss_greeting
for _ in $(seq 1 50); do
    window=$(face_windows | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no player window after the greeting"
plays_the_image "after a start during the greeting"
second_start "$WORK"
sleep 1
[ "$(players)" = "$APP_PID " ] || fail "processes after a restart and a second start: $(players)"

# "Yes" while the disc plays: no windows, the process plays on; a new start brings them back.
xdotool mousemove --window "$window" 157 80 click 1  # stop1
sleep 0.5
xdotool mousemove --window "$window" 157 62 click 1  # play1
sleep 1
leave_playing "$window"
second_start "$WORK"
window=$(player_window)
[ "$(players)" = "$APP_PID " ] || fail "processes after bringing the player back: $(players)"
sleep 1
title=$(player_title "$window")
[[ $title =~ ^Track:[0-9]+\ \[00:[0-9][0-9]\] ]] || fail "the player came back with the title '$title'"
import -window root "$WORK/back.png"

xdotool mousemove --window "$window" 157 80 click 1  # stop1
sleep 0.5
xdotool mousemove --window "$window" 157 33 click 3
sleep 0.5
xdotool key x
wait_exit
echo "single instance: ok"
