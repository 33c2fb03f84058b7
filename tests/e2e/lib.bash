# Helpers for end-to-end runs: a private X server, private XDG folders, window lookups.
# Sourced by the test scripts; $1 of the script is the program to run.

set -euo pipefail

PROGRAM=${1:?usage: $0 PROGRAM}
WORK=$(mktemp -d)
export XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data XDG_RUNTIME_DIR=$WORK/run
export XDG_DATA_DIRS=$WORK/none
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM
# No session bus unless the test starts its own (start_dbus): the player runs without one.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus
export QT_QPA_PLATFORM=xcb

XVFB_PID=
APP_PID=
# The waits for windows and for the exit, in tenths of the times below; a program run under a
# slow checker sets more.
WAIT_SCALE=${WAIT_SCALE:-10}

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "${RECORDER_PID:-}" ] && kill "$RECORDER_PID" 2>/dev/null || true
    [ -n "${PULSE_PID:-}" ] && kill "$PULSE_PID" 2>/dev/null || true
    [ -n "${DBUS_PID:-}" ] && kill "$DBUS_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$WORK/failure.png" 2>/dev/null && cp "$WORK/failure.png" /tmp/e2e-failure.png || true
        echo "screenshot: /tmp/e2e-failure.png" >&2
    fi
    exit 1
}

start_x() {
    # The server takes a free display number itself and writes it back: runs started side by
    # side can never take the same display (choosing a number here and then starting a server on
    # it lets two runs end up sharing one, which the first to finish then takes down).
    local numbers=$WORK/xvfb.display
    : >"$numbers"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numbers" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
        if grep -q '^[0-9][0-9]*$' "$numbers"; then
            export DISPLAY=:$(head -n 1 "$numbers")
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        kill -0 $XVFB_PID 2>/dev/null || break
        sleep 0.1
    done
    fail "no X server could start: $(cat "$WORK/xvfb.log")"
}

start_app() {
    "$PROGRAM" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
}

# Prints the id of the first visible window whose name matches, waiting up to 10 s (scaled).
wait_window() {
    local name=$1 id
    for _ in $(seq 1 $((10 * WAIT_SCALE))); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended early: $(cat "$WORK/app.log")"
        sleep 0.1
    done
    fail "no window named '$name'"
}

# Waits for the program to end; its exit status is then in APP_STATUS.
wait_exit() {
    for _ in $(seq 1 $((10 * WAIT_SCALE))); do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            APP_STATUS=0
            wait "$APP_PID" 2>/dev/null || APP_STATUS=$?
            APP_PID=
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end"
}

# "X Y W H" of a window.
geometry() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ {printf "%s ", $2}'
}

# The greeting box of a first start comes before the player's window; its OK button sits at
# the bottom right.
dismiss_greeting() {
    local greeting gw gh
    greeting=$(wait_window "Quavelin 2.12")
    sleep 0.5
    read -r _ _ gw gh <<<"$(geometry "$greeting")"
    xdotool mousemove --window "$greeting" $((gw - 50)) $((gh - 24)) click 1
}

# Prints the id of the player's own 314 x 91 window, waiting up to 5 s.
player_window() {
    local id
    for _ in $(seq 1 $((5 * WAIT_SCALE))); do
        for id in $(xdotool search --onlyvisible --name "Quavelin 2.12" 2>/dev/null); do
            if [ "$(geometry "$id" | awk '{print $3 "x" $4}')" = "314x91" ]; then
                echo "$id"; return 0
            fi
        done
        sleep 0.1
    done
    fail "no 314x91 player window"
}

# The task-bar title of the player, such as "Track:1 [00:03] — Quavelin 2.12".
player_title() {
    xdotool getwindowname "$1"
}

# A sound server of the test's own with one null sink, "e2e"; clients reach it through
# PULSE_SERVER. Stopped by its process id at the end.
PULSE_PID=
start_pulse() {
    local dir=$WORK/pulse
    mkdir -p "$dir"
    chmod 700 "$dir"
    XDG_RUNTIME_DIR=$dir PULSE_RUNTIME_PATH=$dir pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --disable-shm=yes \
        --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        --load="module-null-sink sink_name=e2e rate=44100" >"$dir/daemon.log" 2>&1 &
    PULSE_PID=$!
    export PULSE_SERVER=unix:$dir/native
    for _ in $(seq 1 100); do
        pactl info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "the sound server did not start: $(cat "$dir/daemon.log")"
}

stop_pulse() {
    [ -n "$PULSE_PID" ] && kill "$PULSE_PID" 2>/dev/null || true
    PULSE_PID=
}

# A session bus of the test's own; clients reach it through DBUS_SESSION_BUS_ADDRESS. Stopped by
# its process id at the end.
DBUS_PID=
start_dbus() {
    local info
    info=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
        --address="unix:path=$XDG_RUNTIME_DIR/bus") || fail "no session bus could start"
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$info")
    DBUS_PID=$(sed -n 2p <<<"$info")
    export DBUS_SESSION_BUS_ADDRESS
}

# The player's exit from the main menu while the disc plays, answered "Yes": the windows go and
# the process plays on. $1 is the player's window.
leave_playing() {
    xdotool mousemove --window "$1" 157 33 click 3  # the info bar opens the menu
    sleep 0.5
    xdotool key x
    wait_window "Quavelin" >/dev/null
    sleep 0.5
    xdotool key Return  # "Yes" is the default answer
    sleep 1
    xdotool search --onlyvisible --class quavelin >/dev/null 2>&1 && fail "a window is still shown after Yes"
    kill -0 "$APP_PID" 2>/dev/null || fail "the process ended although the disc plays on"
}

# The main menu as its own rules paint it on this desktop ($WORK/golden.png, mw x mh), from
# the menu_picture tool that QUAVELIN_MENU_PICTURE names; the skins are the program's own.
# menu_row NAME then prints where that entry's middle is from the top of its popup.
# `menu_golden --options` does the same for the playlist window's menu.
menu_golden() {
    "${QUAVELIN_MENU_PICTURE:?the menu_picture tool}" "$WORK/golden.png" "$@" \
        "$(dirname "$PROGRAM")" >"$WORK/menu_rows" || fail "no picture of the menu"
    read -r mw mh <<<"$(identify -format '%w %h' "$WORK/golden.png")"
}


menu_row() {
    awk -v name="$1" '$1 == name { print $2; found = 1 } END { exit !found }' "$WORK/menu_rows" \
        || fail "no entry $1 in the menu"
}

# The popup's top-left corner on the screen: the mapped window of the menu's size.
menu_at() {
    local line
    for _ in $(seq 1 50); do
        line=$(xwininfo -root -children | grep -E " ${mw}x${mh}\+[0-9]+\+[0-9]+ " | head -n 1 || true)
        if [ -n "$line" ]; then
            sed -E "s/.* ${mw}x${mh}\+([0-9]+)\+([0-9]+) .*/\1 \2/" <<<"$line"
            return 0
        fi
        sleep 0.1
    done
    fail "no ${mw}x${mh} popup on the screen"
}

# What the screen shows at (x, y) is the menu's picture, pixel for pixel.
same_as_golden() {
    local x=$1 y=$2 name=$3 differing
    import -window root -crop "${mw}x${mh}+$x+$y" +repage "$WORK/$name.png"
    differing=$(compare -metric AE "$WORK/golden.png" "$WORK/$name.png" null: 2>&1 || true)
    if [ "$differing" != 0 ]; then
        cp "$WORK/golden.png" /tmp/e2e-menu-golden.png
        cp "$WORK/$name.png" /tmp/e2e-menu-$name.png
        fail "$name: the menu differs from its picture in $differing pixels (/tmp/e2e-menu-*.png)"
    fi
}


# The about window shows at (380, 236), 237 x 249; a click through one of its screw holes
# leaves it open, a click on its picture closes it, and the player's window stays where it was.
about_opens_and_closes() {
    local player=$1 about ax ay aw ah px py
    read -r px py _ _ <<<"$(geometry "$player")"
    about=$(wait_window "About Quavelin")
    sleep 0.3
    read -r ax ay aw ah <<<"$(geometry "$about")"
    [ "$ax $ay $aw $ah" = "380 236 237 249" ] || fail "the about window is ${aw}x${ah} at $ax,$ay"
    xdotool mousemove $((ax + 16)) $((ay + 16)) click 1
    sleep 0.3
    xdotool search --onlyvisible --name "About Quavelin" >/dev/null 2>&1 \
        || fail "a click through a hole closed the about window"
    xdotool mousemove $((ax + aw / 2)) $((ay + ah / 2)) click 1
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "About Quavelin" >/dev/null 2>&1 || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name "About Quavelin" >/dev/null 2>&1 \
        && fail "a click left the about window open"
    read -r ax ay _ _ <<<"$(geometry "$player")"
    [ "$ax $ay" = "$px $py" ] || fail "the player moved from $px,$py to $ax,$ay"
}

# Records what the sink "e2e" plays into $WORK/heard.wav. The recorder takes a while to start
# with a display set: start it before the player.
RECORDER_PID=
start_recorder() {
    parecord --device=e2e.monitor --file-format=wav "$WORK/heard.wav" &
    RECORDER_PID=$!
}

# Stops the recorder, once it has written its file, and sets HEARD_RMS to the RMS amplitude of
# what it heard.
HEARD_RMS=
stop_recorder() {
    kill -INT "$RECORDER_PID"; wait "$RECORDER_PID" 2>/dev/null || true; RECORDER_PID=
    HEARD_RMS=$(sox "$WORK/heard.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
}
