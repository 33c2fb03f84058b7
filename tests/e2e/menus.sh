#!/usr/bin/env bash
# The main menu opens from the title bar's button and from a right click, and shows on the
# screen exactly what the menu's own rules paint on this desktop, as does the playlist window's
# menu; the About entry opens the about window, which a click closes.
source "$(dirname "$0")/lib.bash"
start_x
start_app
dismiss_greeting
window=$(player_window)
read -r wx wy _ _ <<<"$(geometry "$window")"

menu_golden

# A right click on the info bar opens the menu at the pointer.
xdotool mousemove $((wx + 150)) $((wy + 40)) click 3
read -r x y <<<"$(menu_at)"
[ "$x" = $((wx + 150)) ] && [ "$y" = $((wy + 40)) ] || fail "the menu opened at $x,$y"
# Away from the menu, so that nothing in it is selected.
xdotool mousemove $((x + mw + 40)) $((y + 10))
sleep 0.3
same_as_golden "$x" "$y" right_click
xdotool key Escape
sleep 0.3

# The title bar shows while the pointer is over the top of the display; its menu button opens
# the menu below it.
xdotool mousemove $((wx + 87 + 70)) $((wy + 4))
sleep 0.5
xdotool mousemove $((wx + 87 + 5)) $((wy + 5)) click 1
read -r x y <<<"$(menu_at)"
[ "$x" = $((wx + 87 + 2)) ] && [ "$y" = $((wy + 16)) ] || fail "the title menu opened at $x,$y"
xdotool mousemove $((x + mw + 40)) $((y + mh - 5))
sleep 0.3
same_as_golden "$x" "$y" title_button

# "&About...": the about window opens; a click on it closes it.
xdotool key a
about_opens_and_closes "$window"

# The playlist window's menu, from its "Menu" button, looks as its rules paint it too.
menu_golden --options
xdotool mousemove $((wx + 150)) $((wy + 40)) click 3
sleep 0.5
xdotool key p
sleep 0.3
xdotool key Return
playlist=$(wait_window "^Playlist$")
xdotool windowmove "$playlist" 0 400
sleep 0.5
xdotool mousemove --window "$playlist" 517 17 click 1
read -r x y <<<"$(menu_at)"
xdotool mousemove $((x + mw + 40)) $((y + 5))
sleep 0.3
same_as_golden "$x" "$y" options_menu
xdotool key Escape
sleep 0.3

xdotool mousemove $((wx + 150)) $((wy + 40)) click 3
sleep 0.5
xdotool key x
wait_exit
echo "menus: ok"
