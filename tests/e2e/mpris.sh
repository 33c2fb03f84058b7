#!/usr/bin/env bash
# The desktop's media controls over the session bus: PlayPause plays the demo disc (the sink
# hears it), Metadata names the track, Next moves to track 2 and announces it with
# PropertiesChanged, Stop stops; Raise brings back the windows that "Yes" closed.
source "$(dirname "$0")/lib.bash"
service=org.mpris.MediaPlayer2.quavelin
object=/org/mpris/MediaPlayer2
player=org.mpris.MediaPlayer2.Player

call() { dbus-send --session --print-reply --dest=$service $object "$@" >/dev/null; }
get() {
    dbus-send --session --print-reply --dest=$service $object \
        org.freedesktop.DBus.Properties.Get string:"$1" string:"$2"
}
status() { get $player PlaybackStatus | awk -F'"' '/string/ {print $2}'; }

start_x
start_pulse
start_dbus
dbus-monitor --session "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'" \
    >"$WORK/signals.txt" 2>&1 &
MONITOR_PID=$!
RECORDER_PID=
parecord --device=e2e.monitor --file-format=wav "$WORK/heard.wav" &
RECORDER_PID=$!
start_app
dismiss_greeting
window=$(player_window)
for _ in $(seq 1 50); do
    get org.mpris.MediaPlayer2 Identity 2>/dev/null | grep -q '"Quavelin"' && break
    sleep 0.1
done
get org.mpris.MediaPlayer2 Identity | grep -q '"Quavelin"' || fail "no player on the bus"
get org.mpris.MediaPlayer2 DesktopEntry | grep -q '"quavelin"' || fail "no desktop entry named"
sleep 1
[ "$(status)" = Stopped ] || fail "before playing the status is '$(status)'"

call $player.PlayPause
# A first play opens the sound server's stream, which an idle server may start late: wait
# for the time to run rather than for a fixed while.
for _ in $(seq 1 80); do
    title=$(player_title "$window")
    [[ $title =~ ^Track:1\ \[00:0[1-4]\] ]] && break
    sleep 0.1
done
[ "$(status)" = Playing ] || fail "after PlayPause the status is '$(status)'"
[[ $title =~ ^Track:1\ \[00:0[1-4]\] ]] || fail "after PlayPause the title is '$title'"
metadata=$(get $player Metadata)
grep -A1 '"xesam:title"' <<<"$metadata" | grep -q '"Track 1"' || fail "Metadata: $metadata"
grep -A1 '"mpris:trackid"' <<<"$metadata" | grep -q 'quavelin/track/1' || fail "Metadata: $metadata"
grep -A1 '"mpris:length"' <<<"$metadata" | grep -q 'int64 6000000' || fail "Metadata: $metadata"
# The face while it plays, at twice its size pixel for pixel: the README's picture.
if [ -n "${QUAVELIN_SCREENSHOT:-}" ]; then
    read -r x y w h <<<"$(geometry "$window")"
    import -window root -crop "${w}x$h+$x+$y" "$WORK/face.png"
    convert "$WORK/face.png" +repage -scale 200% "$QUAVELIN_SCREENSHOT"
fi

: >"$WORK/signals.txt"
call $player.Next
sleep 1
title=$(player_title "$window")
[[ $title == "Track:2 "* ]] || fail "after Next the title is '$title'"
get $player Metadata | grep -A1 '"xesam:title"' | grep -q '"Track 2"' || fail "Metadata after Next"
grep -q 'quavelin/track/2' "$WORK/signals.txt" || fail "no PropertiesChanged for track 2: $(cat "$WORK/signals.txt")"

call $player.Stop
sleep 1
[ "$(status)" = Stopped ] || fail "after Stop the status is '$(status)'"
kill -INT "$RECORDER_PID"; wait "$RECORDER_PID" 2>/dev/null || true; RECORDER_PID=
stopped=$(player_title "$window")
sleep 1
[ "$(player_title "$window")" = "$stopped" ] || fail "the title still moves after Stop"
rms=$(sox "$WORK/heard.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }' || fail "the sink heard no music (RMS $rms)"

# Left playing without windows: Raise brings them back, Quit then asks as the menu's exit does.
call $player.Play
sleep 0.5
leave_playing "$window"
call org.mpris.MediaPlayer2.Raise
window=$(player_window)
sleep 1  # the player's first poll finds the disc playing
[ "$(status)" = Playing ] || fail "the player came back with the status '$(status)'"
call $player.Stop
sleep 0.5
call org.mpris.MediaPlayer2.Quit
wait_exit
kill "$MONITOR_PID" 2>/dev/null || true
echo "mpris: ok (RMS $rms)"
