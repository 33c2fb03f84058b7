#!/usr/bin/env bash
# The installed program on its own: `cmake --install` into a fresh prefix gives valid desktop
# files and the icon at every size, and the program started from the prefix, with no build tree
# in reach, finds the demo disc and the skins in the prefix's data folder.
source "$(dirname "$0")/lib.bash"
build=${QUAVELIN_BUILD_DIR:?the build tree to install from}
prefix=$WORK/prefix
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" || fail "install: $(cat "$WORK/install.log")"

desktop-file-validate "$prefix/share/applications/quavelin.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/quavelin.metainfo.xml" >"$WORK/appstream.log" 2>&1 \
    || fail "the AppStream file is not valid: $(cat "$WORK/appstream.log")"
for n in 16 22 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${n}x$n/apps/quavelin.png
    [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${n}x$n" ] || fail "no ${n}x$n icon"
done

# Only the prefix holds data: the executable's folder has no Skins or Discs of its own.
export XDG_DATA_DIRS=$prefix/share
PROGRAM=$prefix/bin/quavelin
[ ! -e "$prefix/bin/Skins" ] && [ ! -e "$prefix/bin/Discs" ] || fail "data next to the installed executable"
start_x
start_app
dismiss_greeting
window=$(player_window)
sleep 1
title=$(player_title "$window")
[[ $title == "Track:1 [00:00]"* ]] || fail "the demo disc is not listed: the title is '$title'"

# The main menu's skin selection lists the skins of the prefix: Skin Browser, then Daylight.
import -window root -crop 314x91+247+283 "$WORK/builtin.png"
xdotool mousemove --window "$window" 157 33 click 3
sleep 0.5
xdotool key s
sleep 0.3
xdotool key Down Return  # the first entry is active when the submenu opens
sleep 1
import -window root -crop 314x91+247+283 "$WORK/daylight.png"
mean=$(convert "$WORK/daylight.png" -colorspace Gray -format '%[fx:mean]' info:)
awk -v m="$mean" 'BEGIN { exit !(m > 0.5) }' || fail "the face is not the light skin (mean $mean)"

xdotool mousemove --window "$window" 157 33 click 3
sleep 0.5
xdotool key x
wait_exit
grep -q "$prefix/share/quavelin/Skins/Daylight" "$XDG_CONFIG_HOME/TOVEK/Quavelin.json" \
    || fail "the chosen skin is not the prefix's: $(grep -i skin "$XDG_CONFIG_HOME/TOVEK/Quavelin.json")"
echo "install: ok"
