#!/usr/bin/env bash
# On a desktop with a tray (an XEmbed one here) the program's icon shows from the start; a right
# click on it opens the main menu at the pointer, a double click opens the about window, and
# the icon goes with the program.
source "$(dirname "$0")/lib.bash"
start_x
TRAYER_PID=
trap '[ -n "$TRAYER_PID" ] && kill "$TRAYER_PID" 2>/dev/null; cleanup' EXIT
trayer --edge top --align right --widthtype request --height 24 --SetDockType false \
    --transparent false >"$WORK/trayer.log" 2>&1 &
TRAYER_PID=$!
sleep 1
start_app
dismiss_greeting
window=$(player_window)
menu_golden

# The icon: the program's window of 22 x 22 inside the tray, at its place on the screen.
line=
for _ in $(seq 1 50); do
    line=$(xwininfo -root -tree | grep -E '"Quavelin 2.12": \("quavelin" "quavelin"\) +22x22' | head -n 1 || true)
    [ -n "$line" ] && break
    sleep 0.1
done
[ -n "$line" ] || fail "no icon in the tray"
read -r ix iy <<<"$(sed -E 's/.* 22x22[+-][0-9]+[+-][0-9]+ +\+([0-9]+)\+([0-9]+).*/\1 \2/' <<<"$line")"
iw=22 ih=22
colours=$(import -window root -crop "${iw}x${ih}+$ix+$iy" +repage -format %k info:)
[ "$colours" -gt 2 ] || fail "the tray icon shows $colours colours"

# Right click: the menu opens at the pointer, moved left where the screen ends.
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 3
read -r x y <<<"$(menu_at)"
[ "$y" = $((iy + ih / 2)) ] || fail "the tray menu opened at $x,$y"
[ "$x" = $((ix + iw / 2)) ] || [ "$x" = $((1024 - mw)) ] || fail "the tray menu opened at $x,$y"
xdotool mousemove $((x - 40)) $((y + mh / 2))
sleep 0.3
same_as_golden "$x" "$y" tray_menu
xdotool key Escape
sleep 0.3

# Double click: "&About...", the menu's first entry.
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click --repeat 2 --delay 80 1
about_opens_and_closes "$window"

# Exit from the icon's menu.
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 3
menu_at >/dev/null
xdotool key x
wait_exit
sleep 0.5
xwininfo -root -tree | grep -qE '"Quavelin 2.12": \("quavelin" "quavelin"\) +22x22' && fail "the icon stayed"
echo "tray: ok"
