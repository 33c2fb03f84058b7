#!/usr/bin/env bash
# Every dialog of the main menu opens from the menu with the mouse and with the keyboard, and a
# cancel leaves a player whose menu works again: the menu that opened a dialog is gone by the
# time the dialog's own event loop runs. A program that is not built with a sanitizer runs under
# valgrind when it is installed, which sees writes into a freed menu that a release build would
# otherwise survive for a while (E2E_VALGRIND=0 runs it without).
source "$(dirname "$0")/lib.bash"
start_x
cd "$WORK"

CHECKER=()
SETTLE=0.3  # after a window shows, until it takes keys
if [ "${E2E_VALGRIND:-1}" != 0 ] && command -v valgrind >/dev/null && ! grep -qa __asan_init "$PROGRAM"; then
    CHECKER=(valgrind --log-file="$WORK/valgrind.log" --leak-check=no)
    WAIT_SCALE=300
    SETTLE=3
fi
"${CHECKER[@]}" "$PROGRAM" >"$WORK/app.log" 2>&1 &
APP_PID=$!
dismiss_greeting
window=$(player_window)

alive() {
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended $1: $(tail -n 20 "$WORK/app.log")"
}

# The visible windows named `name`. (A
# search by name misses windows whose names are set only in UTF-8, such as dialogs and popups.)
named() {
    local name=$1 id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        case "$(xdotool getwindowname "$id" 2>/dev/null)" in
        "$name") echo "$id" ;;
        esac
    done
}

# The popup menus open now, newest last: windows named as the player that are not its face.
popups() {
    local id
    for id in $(named "Quavelin 2.12"); do
        [ "$(geometry "$id" | awk '{print $3 "x" $4}')" = "314x91" ] || echo "$id"
    done
}

# Waits until `count` popup menus are open and prints the id of the newest.
wait_popups() {
    local count=$1 ids
    for _ in $(seq 1 $((10 * WAIT_SCALE))); do
        ids=$(popups)
        if [ "$(echo "$ids" | grep -c .)" -ge "$count" ]; then
            sleep "$SETTLE"
            echo "$ids" | tail -n 1
            return 0
        fi
        alive "while a menu opened"
        sleep 0.1
    done
    fail "$count menus did not open"
}

wait_no_popup() {
    for _ in $(seq 1 $((10 * WAIT_SCALE))); do
        [ -z "$(popups)" ] && return 0
        sleep 0.1
    done
    fail "a menu stayed open"
}

wait_dialog() {
    local id
    for _ in $(seq 1 $((10 * WAIT_SCALE))); do
        id=$(named "$1 — Quavelin 2.12" | head -n 1)
        if [ -n "$id" ]; then sleep "$SETTLE"; echo "$id"; return 0; fi
        alive "while '$1' opened"
        sleep 0.1
    done
    fail "'$1' did not open"
}

wait_gone() {
    for _ in $(seq 1 $((10 * WAIT_SCALE))); do
        [ -z "$(named "$1 — Quavelin 2.12")" ] && return 0
        alive "while '$1' closed"
        sleep 0.1
    done
    fail "'$1' stayed open"
}

# The main menu at the info bar, by a right click.
open_menu() {
    xdotool mousemove --window "$window" 100 40 click 3
    wait_popups 1
}

# Where an entry sits in a popup menu: the x and the y of its middle from the menu's corner.
entry_point() {
    local menu=$1 x=$2 y=$3 mx my
    read -r mx my _ <<<"$(geometry "$menu")"
    echo "$((mx + x)) $((my + y))"
}

# Chooses a submenu's entry with the mouse: onto the submenu's entry, across into the submenu
# on the same row, then down to the entry and click.
choose_with_mouse() {
    local sub_y=$1 entry_y=$2 menu sub x y
    menu=$(open_menu)
    read -r x y <<<"$(entry_point "$menu" 50 "$sub_y")"
    xdotool mousemove "$x" "$y"
    sub=$(wait_popups 2)
    read -r x y <<<"$(entry_point "$sub" 40 10)"
    xdotool mousemove "$x" "$y"
    sleep 0.2
    read -r x y <<<"$(entry_point "$sub" 40 "$entry_y")"
    xdotool mousemove "$x" "$y" sleep 0.2 click 1
}

choose_with_keys() {
    open_menu >/dev/null
    xdotool key "$@"
}

# Opens a dialog one way, cancels it the other or the same way, and uses the menu again.
try_dialog() {
    local title=$1 how=$2 dialog w h
    shift 2
    "$@"
    dialog=$(wait_dialog "$title")
    if [ "$how" = mouse ]; then
        read -r _ _ w h <<<"$(geometry "$dialog")"
        xdotool mousemove --window "$dialog" $((w - 51)) $((h - 24)) click 1  # Cancel
    else
        xdotool key Escape
    fi
    wait_gone "$title"
    wait_no_popup
    # The menu again, closed with the keyboard, then a moment of use.
    open_menu >/dev/null
    xdotool key Escape
    wait_no_popup
    xdotool mousemove --window "$window" 150 60 sleep 1
    alive "after '$title' was cancelled ($how)"
}

# Rows of the main menu and of its submenus, from the menu's top, as the menu lays them out.
menu_golden
skins_row=$(menu_row Openskin1) presets_row=$(menu_row Presets1)
append_row=$(menu_row AppendPreset2) open_row=$(menu_row LoadPreset1)
save_row=$(menu_row SavePreset1) browser_row=$(menu_row SelectSkinDirectory1)

try_dialog "Open preset" keys choose_with_keys t o
try_dialog "Open preset" mouse choose_with_mouse $presets_row $open_row
try_dialog "Append presets" keys choose_with_keys t a
try_dialog "Append presets" mouse choose_with_mouse $presets_row $append_row
try_dialog "Save preset" keys choose_with_keys t s
try_dialog "Save preset" mouse choose_with_mouse $presets_row $save_row
try_dialog "Skin Browser" keys choose_with_keys s Return
try_dialog "Skin Browser" mouse choose_with_mouse $skins_row $browser_row

# A few seconds of use, then the exit from the menu.
xdotool mousemove --window "$window" 100 20 click 1 sleep 1 click 1 sleep 1
alive "after the dialogs"
open_menu >/dev/null
xdotool key x
wait_exit
if [ -f "$WORK/valgrind.log" ] && grep -Eq 'Invalid (read|write|free)|Process terminating' \
    "$WORK/valgrind.log"; then
    cp "$WORK/valgrind.log" /tmp/e2e-menu-dialogs-valgrind.log
    fail "valgrind saw memory errors (/tmp/e2e-menu-dialogs-valgrind.log)"
fi
[ "$APP_STATUS" = 0 ] || fail "the program ended with status $APP_STATUS: $(tail -n 20 "$WORK/app.log")"
echo "menu dialogs: ok${CHECKER:+ (under valgrind)}"
