#!/usr/bin/env bash
# A stopped player's status poll rests: its timer thread is not switched in while nothing
# changes. A click on the time digits still switches the format, and the digits follow within a
# second; then the poll rests again.
source "$(dirname "$0")/lib.bash"
start_x
start_pulse
start_app
dismiss_greeting
window=$(player_window)
sleep 1.5

# How often the poll's timer thread has been switched in so far.
poll_switches() {
    local task
    for task in /proc/"$APP_PID"/task/*; do
        if [ "$(cat "$task/comm")" = "qv-timer disp" ]; then
            awk '{print $3}' "$task/schedstat"
            return 0
        fi
    done
    fail "no thread 'qv-timer disp'"
}
# The poll's thread is not switched in over two seconds.
expect_rest() {
    local before after
    before=$(poll_switches)
    sleep 2
    after=$(poll_switches)
    [ "$after" = "$before" ] || fail "$1: the poll ran $((after - before)) times in 2 s"
}
# The four large and three small digits, right of the minus bar.
digits() { import -window "$window" -crop 100x15+118+0 +repage "$WORK/$1.png"; }
differs() { [ "$(compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true)" != 0 ]; }

expect_rest "stopped with the demo disc"
digits remaining
xdotool mousemove --window "$window" 97 20 click 1 # the time digits: total elapsed next
sleep 1
digits elapsed
differs remaining elapsed || fail "the digits did not follow the switch of the time format"
# The pointer leaves the window, whose title-bar tick then rests too.
xdotool mousemove 900 700
sleep 1
expect_rest "after the switch of the time format"
echo "poll_rest: ok"
