#!/usr/bin/env bash
# Start-up of the real program under Xvfb, run by hand:
#
#   bench/startup.sh build/release/src/app/quavelin [runs]
#
# - first start: from exec to the player's window mapped (the one-player check included), ms;
# - second start: from exec to the end of a start that hands its command line to the running
#   player, ms.
# The window is looked for every few ms with xdotool, which bounds the resolution (~5 ms).
# Prints the median and the minimum of each.
source "$(dirname "$0")/../tests/e2e/lib.bash"
runs=${2:-10}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
mapped() { xdotool search --onlyvisible --class quavelin >/dev/null 2>&1; }
stats() { sort -n | awk '{ a[NR] = $1 } END { printf "median %d ms, min %d ms (%d runs)\n", a[int((NR + 1) / 2)], a[1], NR }'; }

start_x
# A first run greets; later ones start straight into the player.
start_app
dismiss_greeting
window=$(player_window)
xdotool mousemove --window "$window" 100 40 click 3
sleep 0.5
xdotool key x
wait_exit

: >"$WORK/first.txt"
: >"$WORK/second.txt"
for _ in $(seq 1 "$runs"); do
    t0=$(now_ms)
    start_app
    until mapped; do kill -0 "$APP_PID" 2>/dev/null || fail "the player ended: $(cat "$WORK/app.log")"; sleep 0.002; done
    echo $(( $(now_ms) - t0 )) >>"$WORK/first.txt"
    sleep 0.5
    t0=$(now_ms)
    # A start that fails to hand over becomes a player of its own: it must not hold the run.
    timeout 10 "$PROGRAM" >/dev/null 2>&1 || fail "the second start did not hand over and end"
    echo $(( $(now_ms) - t0 )) >>"$WORK/second.txt"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
    for _ in $(seq 1 500); do mapped || break; sleep 0.01; done
    mapped && fail "a player window is still mapped after the player ended"
done
echo "first start, exec to window mapped: $(stats <"$WORK/first.txt")"
echo "second start, exec to exit after the hand-over: $(stats <"$WORK/second.txt")"
