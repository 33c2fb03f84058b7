#!/usr/bin/env bash
# The whole player's CPU while it plays the demo disc with the oscilloscope and both VU bars on
# (about 40 wave buffers a second), under Xvfb with a sound server of its own.
#   make build && bash bench/process_cpu.sh build/release/src/app/quavelin [SECONDS]
# Prints the share of one core the process used, measured from /proc over SECONDS (30).
source "$(dirname "$0")/../tests/e2e/lib.bash"
seconds=${2:-30}
start_x
start_pulse

# A later start (no greeting) with the meters on: level modes "VU Meter", main mode oscilloscope.
mkdir -p "$XDG_CONFIG_HOME/TOVEK"
cat >"$XDG_CONFIG_HOME/TOVEK/Quavelin.json" <<'JSON'
{ "SOFTWARE\\TOVEK\\Quavelin\\Settings": {
    "Peak mode 1": { "type": "dword", "value": 2 },
    "Peak mode 2": { "type": "dword", "value": 2 },
    "Main mode": { "type": "dword", "value": 1 } } }
JSON
start_app
window=$(player_window)
sleep 1
xdotool mousemove --window "$window" 157 62 click 1  # play1
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
title=$(player_title "$window")
[[ $title == Track:* ]] || fail "the player is not playing: '$title'"
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "process CPU while playing with the meters on: %.2f %% of one core over %d s\n", 100 * t / hz / s, s }'
