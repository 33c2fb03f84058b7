#!/usr/bin/env bash
# The main menu opens from the title bar's button and from a right click, and shows on the
# screen exactly what the menu's own rules paint on this desktop; its About entry opens the
# about window, which a click closes.
source "$(dirname "$0")/lib.bash"
PICTURE=${QUAVELIN_MENU_PICTURE:?the menu_picture tool}
start_x
start_app
dismiss_greeting
window=$(player_window)
read -r wx wy _ _ <<<"$(geometry "$window")"

"$PICTURE" "$WORK/golden.png" "$(dirname "$PROGRAM")" || fail "no picture of the menu"
read -r mw mh <<<"$(identify -format '%w %h' "$WORK/golden.png")"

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
about=$(wait_window "About Quavelin")
sleep 0.3
read -r ax ay aw ah <<<"$(geometry "$about")"
xdotool mousemove $((ax + aw / 2)) $((ay + ah / 2)) click 1
for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "About Quavelin" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name "About Quavelin" >/dev/null 2>&1 && fail "a click left the about window open"

xdotool mousemove $((wx + 150)) $((wy + 40)) click 3
sleep 0.5
xdotool key x
wait_exit
echo "menus: ok"
