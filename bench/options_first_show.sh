#!/usr/bin/env bash
# How long the options dialog takes to come up the first time, in the real program under Xvfb:
# from the F1 key sent to the player until the dialog's window is viewable; its paint is checked
# after. Run by hand: bench/options_first_show.sh build/release/src/app/quavelin [RUNS]
# Each run starts the program afresh. The figure includes starting xdotool once (a few ms)
# and the polling step (about 2 ms).
source "$(dirname "$0")/../tests/e2e/lib.bash"
runs=${2:-5}
start_x

now_ms() { date +%s%3N; }

for run in $(seq 1 "$runs"); do
    rm -rf "$XDG_CONFIG_HOME" && mkdir -p "$XDG_CONFIG_HOME"
    start_app
    dismiss_greeting
    window=$(player_window)
    sleep 1
    xdotool windowfocus --sync "$window"
    start=$(now_ms)
    xdotool key F1
    until xwininfo -name Options 2>/dev/null | grep -q IsViewable; do :; done
    shown=$(now_ms)
    # Painted: the status bar at the bottom shows its light grey (the dialog opens at 0, 0).
    import -window root -crop 1x1+5+320 txt:- | grep -qi '#DFDFDF' || echo "run $run: not painted"
    # What sending a key and one poll cost alone, with a key that does nothing.
    base=$(now_ms)
    xdotool key F12
    xwininfo -name Options >/dev/null 2>&1 || true
    echo "run $run: first show $((shown - start)) ms (xdotool and one poll alone: $(($(now_ms) - base)) ms)"
    xdotool key ctrl+x
    wait_exit
done
