#!/usr/bin/env bash
# Where the player's CPU goes, thread by thread: time on a CPU (ms per second) and wake-ups
# (times the thread was switched in, per second), from /proc/PID/task/*/schedstat, over one case
# under Xvfb with a sound server of its own (a null sink).
#   make build && bash bench/thread_cpu.sh build/release/src/app/quavelin idle|playing|meters [SECONDS]
# idle: started with the demo disc, not playing; playing: the demo disc playing; meters: playing
# with the oscilloscope and both VU bars on. PERF=FILE records the same seconds with perf instead
# of sleeping through them (perf report -i FILE --sort comm,dso).
source "$(dirname "$0")/../tests/e2e/lib.bash"
case=${2:?usage: $0 PROGRAM idle|playing|meters [SECONDS]}
seconds=${3:-10}
start_x
start_pulse

level=0 main=0
[ "$case" = meters ] && level=2 main=1
mkdir -p "$XDG_CONFIG_HOME/TOVEK"
cat >"$XDG_CONFIG_HOME/TOVEK/Quavelin.json" <<JSON
{ "SOFTWARE\\\\TOVEK\\\\Quavelin\\\\Settings": {
    "Peak mode 1": { "type": "dword", "value": $level },
    "Peak mode 2": { "type": "dword", "value": $level },
    "Main mode": { "type": "dword", "value": $main } } }
JSON
start_app
window=$(player_window)
sleep 1
if [ "$case" != idle ]; then
    xdotool mousemove --window "$window" 157 62 click 1 # play1
    sleep 2
fi

# tid name ns-on-cpu ns-waiting switches-in
snapshot() {
    local task
    for task in /proc/"$APP_PID"/task/*; do
        echo "${task##*/} $(tr ' ' _ <"$task/comm") $(cat "$task/schedstat")"
    done | sort
}
snapshot >"$WORK/before"
if [ -n "${PERF:-}" ]; then
    perf record -q -F 10000 -e cpu-clock -g -p "$APP_PID" -o "$PERF" -- sleep "$seconds" >/dev/null 2>&1
else
    sleep "$seconds"
fi
snapshot >"$WORK/after"
[ "$case" = idle ] || [[ $(player_title "$window") == Track:* ]] || fail "the player is not playing"

printf '%-18s %10s %10s\n' thread "ms/s" "wakes/s"
join "$WORK/before" "$WORK/after" | awk -v s="$seconds" '
    { ms = ($7 - $3) / 1e6 / s; total += ms; printf "%-18s %10.3f %10.1f\n", $2, ms, ($9 - $5) / s }
    END { printf "%-18s %10.3f            (%.3f %% of one core)\n", "all", total, total / 10 }'
