#!/usr/bin/env bash
# Language files: Deutsch chosen in the main menu rewords the hints and the playlist window at
# once and is still in force after a restart; then Čeština, whose file name is not ASCII.
source "$(dirname "$0")/lib.bash"
start_x

# The main menu from a right click on the info bar, then the keys given.
menu_keys() {
    xdotool mousemove --window "$window" 157 33 click 3
    sleep 0.5
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

# The playlist window through its menu entry (access key $1), by the caption it must have.
playlist_named() {
    menu_keys "$1" Return
    local id
    id=$(wait_window "^$2\$")
    xdotool windowmove "$id" 0 400
    echo "$id"
}

# The hint of play1 shows after the pointer rests on it.
hint_shot() {
    xdotool mousemove --window "$window" 10 10
    sleep 0.5
    xdotool mousemove --window "$window" 157 62
    sleep 2
    import -window root "$WORK/$1.png"
    [ -n "${QUAVELIN_LANGUAGE_SHOTS:-}" ] && cp "$WORK/$1.png" "$QUAVELIN_LANGUAGE_SHOTS/" || true
}

# The value "Language file" of the settings store.
stored_language() {
    grep -i '"language file"' -A 2 "$XDG_CONFIG_HOME/TOVEK/Quavelin.json" 2>/dev/null || true
}

start_app
dismiss_greeting
window=$(player_window)
sleep 1

# "&Language", its first entry: Deutsch (Deutsch, English, Čeština by name).
menu_keys l Return
sleep 0.5
playlist=$(playlist_named w "Wiedergabeliste")
hint_shot deutsch
stored_language | grep -q 'Deutsch.lng' || fail "Deutsch is not stored: $(stored_language)"

# Leave ("Quavelin &beenden") and start again: still German.
menu_keys b
wait_exit
start_app
window=$(player_window)
sleep 1
playlist=$(playlist_named w "Wiedergabeliste")

# "Sp&rache", its third entry: Čeština.
menu_keys r Down Down Return
sleep 0.5
wait_window "^Seznam skladeb\$" >/dev/null
hint_shot cestina
stored_language | grep -q 'Čeština.lng' || fail "Čeština is not stored: $(stored_language)"

# "&Ukončit Quavelin", and once more: still Czech.
menu_keys u
wait_exit
start_app
window=$(player_window)
sleep 1
playlist_named s "Seznam skladeb" >/dev/null
menu_keys u
wait_exit
echo "PASS"
