#!/usr/bin/env bash
# The whole player's CPU under Xvfb with a sound server of its own (a null sink): idle (started,
# not playing), playing the demo disc, and playing with the oscilloscope and both VU bars on
# (about 40 wave buffers a second). The rounds interleave the cases, so that a machine that gets
# busier during the run weighs on all of them alike; the medians are the figures.
#   make build && bash bench/process_cpu.sh build/release/src/app/quavelin [SECONDS] [ROUNDS]
# SECONDS (10) is each measurement's length, ROUNDS (3) how many times each case is measured.
#
# Another player can be measured side by side, playing the same audio (the demo disc's first
# 60 s as a WAV file), when its command lines are given; %f stands for the WAV file:
#   REFERENCE_PLAYER='player --play %f'      playing
#   REFERENCE_IDLE='player'                  idle (optional)
#   REFERENCE_METERS='player --vis %f'       playing with its meters on (optional)
# Prints the share of one core each process used, measured from /proc, and its resident memory.
source "$(dirname "$0")/../tests/e2e/lib.bash"
seconds=${2:-10}
rounds=${3:-3}
start_x
start_pulse

disc=$(dirname "$PROGRAM")/Discs/Demo.bin
[ -f "$disc" ] || fail "no demo disc at $disc"
wav=$WORK/demo.wav
le() { # value, bytes: little-endian
    local i
    for ((i = 0; i < $2; i++)); do printf "\\x$(printf %02x $((($1 >> (8 * i)) & 255)))"; done
}
size=$(stat -c %s "$disc")
bytes=$(((size < 60 * 176400 ? size : 60 * 176400) / 4 * 4))
{
    printf 'RIFF'; le $((36 + bytes)) 4; printf 'WAVEfmt '
    le 16 4; le 1 2; le 2 2; le 44100 4; le 176400 4; le 4 2; le 16 2
    printf 'data'; le "$bytes" 4
    head -c "$bytes" "$disc"
} >"$wav"

settings() { # level mode, main mode
    rm -rf "$XDG_CONFIG_HOME/TOVEK"
    mkdir -p "$XDG_CONFIG_HOME/TOVEK"
    cat >"$XDG_CONFIG_HOME/TOVEK/Quavelin.json" <<JSON
{ "SOFTWARE\\\\TOVEK\\\\Quavelin\\\\Settings": {
    "Peak mode 1": { "type": "dword", "value": $1 },
    "Peak mode 2": { "type": "dword", "value": $1 },
    "Main mode": { "type": "dword", "value": $2 } } }
JSON
}

# Time on a CPU in nanoseconds, summed over the process's threads (the scheduler's own count, far
# finer than the 10 ms ticks of /proc/PID/stat; the player's threads live as long as it does).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
rss_mb() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

# Measures process $1 over $seconds; prints "percent rss".
measure() {
    local before after
    before=$(cpu_ns "$1")
    sleep "$seconds"
    after=$(cpu_ns "$1")
    awk -v a="$after" -v b="$before" -v s="$seconds" -v rss="$(rss_mb "$1")" \
        'BEGIN { printf "%.3f %s\n", 100 * (a - b) / 1e9 / s, rss }'
}

ours() { # idle | playing | meters
    case $1 in
        meters) settings 2 1 ;;
        *) settings 0 0 ;;
    esac
    start_app
    local window
    window=$(player_window)
    sleep 1
    if [ "$1" != idle ]; then
        xdotool mousemove --window "$window" 157 62 click 1 # play1
        sleep 2
    fi
    measure "$APP_PID"
    if [ "$1" != idle ]; then
        local title
        title=$(player_title "$window")
        [[ $title == Track:* ]] || fail "the player is not playing: '$title'"
    fi
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
}

reference() { # command line
    local line=${1//%f/$wav}
    bash -c "exec $line" >"$WORK/reference.log" 2>&1 &
    APP_PID=$!
    sleep 3
    kill -0 "$APP_PID" 2>/dev/null || fail "the reference player ended: $(cat "$WORK/reference.log")"
    measure "$APP_PID"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
}

declare -A figures
cases=(idle playing meters)
for round in $(seq 1 "$rounds"); do
    for c in "${cases[@]}"; do
        figures[ours-$c]+="$(ours "$c");"
        case $c in
            idle) line=${REFERENCE_IDLE:-} ;;
            playing) line=${REFERENCE_PLAYER:-} ;;
            meters) line=${REFERENCE_METERS:-} ;;
        esac
        [ -n "$line" ] && figures[reference-$c]+="$(reference "$line");"
    done
    echo "round $round of $rounds done" >&2
done

median() { tr ';' '\n' | awk 'NF' | cut -d' ' -f"$1" | sort -g | awk '{a[NR] = $1} END { print a[int((NR + 1) / 2)] }'; }
printf '%-10s %-8s %12s %10s   %s\n' who case "median %cpu" "rss MB" "rounds (%cpu)"
for who in ours reference; do
    for c in "${cases[@]}"; do
        [ -n "${figures[$who-$c]:-}" ] || continue
        all=$(tr ';' '\n' <<<"${figures[$who-$c]}" | awk 'NF {printf "%s ", $1}')
        printf '%-10s %-8s %12s %10s   %s\n' "$who" "$c" "$(median 1 <<<"${figures[$who-$c]}")" \
            "$(median 2 <<<"${figures[$who-$c]}")" "$all"
    done
done
