#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program as the MSI installs it, under Wine with openbox: placed in the middle of
# the desktop, played through with clicks and arrow keys, its frame tried, then closed through
# the window manager, as ../e2e/play.sh does with the Linux program.
# Usage: play.sh <tools/build-windows output folder>
. "$(dirname "$0")/../e2e/session.sh"
. "$(dirname "$0")/wine.sh"
out=$1

msi=$(find "$out" -maxdepth 1 -name 'Lexitab-*-x64.msi')
[ -f "$msi" ] || fail "no MSI in $out"

start_x
make_prefix
msiexec /i "$(windows_path "$msi")" /qn
[ "$msi_code" = 0 ] || fail "msiexec /i gave exit code $msi_code: $(cat "$work/msiexec.log")"
start_program "$installed_program" wine
find_window

# Windows hands the window manager the program's small and large icons.
shown=$(xprop -len 4000000 -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -n | xargs)
[ "$shown" = "16x16 32x32" ] || fail "the window's icon has the sizes \"$shown\", not \"16x16 32x32\""

# The window's Windows frame sits where the formula puts it in the middle of the desktop. Wine
# leaves drawing the frame to the window manager but keeps the room of Windows' title bar, so
# the client area starts at the formula's left edge and a title bar's height below its top.
client_geometry
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "client area is ${cw}x$ch, not 540x449"
frame_extents
formula_x=$(((1280 - 540) / 2)) formula_y=$(((1024 - 449) / 2))
[ "$cx" = "$formula_x" ] && [ "$cy" -gt "$formula_y" ] && [ "$cy" -le $((formula_y + 40)) ] \
    || fail "client area at $cx,$cy, not below $formula_x,$formula_y"
frame_x=$((cx - left)) frame_y=$((cy - top))

# Grade box: Label2's area in the client, compared before and after the tenth answer.
grade_box=71x40+288+400
play_answers_but_last=${play_answers% *}
last_answer=${play_answers##* }
xdotool windowactivate --sync "$window" 2>/dev/null || true
for k in $play_answers_but_last; do
    click_slot "$k"
    xdotool key Right
done
screenshot "$work/nine.png"
[ "$(colours "$work/nine.png" "$grade_box")" = 1 ] || fail "the grade box shows something after nine answers"
[ "$(pixel "$work/nine.png" 300 410)" = "#C850EB" ] || fail "the grade box is not purple"
click_slot "$last_answer"
screenshot "$work/ten.png"
[ "$(colours "$work/ten.png" "$grade_box")" -gt 1 ] || fail "the grade box is empty after ten answers"

# check_answered_page <image> <page>: the answered slot keeps its picture, the other three are gone.
check_answered_page() {
    answered=$(echo "$play_answers" | cut -d' ' -f"$2")
    for k in $(echo $slot_cells | cut -d' ' -f$((($2 - 1) * 4 + 1))-$(($2 * 4))); do
        slot_rect "$k"
        n=$(colours "$1" "220x150+$sx+$sy")
        if [ "$k" = "$answered" ]; then
            [ "$n" -gt 100 ] || fail "page $2: the answered slot $k lost its picture"
        else
            [ "$n" = 1 ] || fail "page $2: slot $k still shows something"
        fi
    done
}
check_answered_page "$work/ten.png" 10
for page in 9 8 7 6 5 4 3 2 1; do
    xdotool key Left
    screenshot "$work/page.png"
    check_answered_page "$work/page.png" "$page"
done

# Dragging the frame's bottom-right corner does not resize the window.
xdotool mousemove $((frame_x + left + 540 + right - 1)) $((frame_y + top + 449 + bottom - 1)) \
    mousedown 1 sleep 0.1 mousemove_relative 20 20 sleep 0.1 mousemove_relative 100 70 sleep 0.1 mouseup 1
sleep 0.5
client_geometry
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "dragging the border resized the window to ${cw}x$ch"

# Maximised, everything keeps its place and the extra area shows the background.
screenshot "$work/before.png"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
for _ in $(seq 600); do
    client_geometry
    [ "$cw" -gt 540 ] && break
    sleep 0.05
done
[ "$cw" -gt 540 ] && [ "$ch" -gt 449 ] || fail "the window did not maximise"
screenshot "$work/maximised.png"
convert "$work/maximised.png" -crop 540x449+0+0 +repage "$work/maximised-corner.png"
[ "$(compare -metric AE "$work/before.png" "$work/maximised-corner.png" null: 2>&1)" = 0 ] \
    || fail "maximising moved or changed the controls"
[ "$(pixel "$work/maximised.png" $((cw - 1)) $((ch - 1)))" = "#FEE9FC" ] \
    || fail "the area gained by maximising is not the background colour"

# Closed through the window manager, the program ends well and has written nothing of its own.
wmctrl -i -c "$window"
wait_program_exit
[ "$exit_code" = 0 ] || fail "exit code $exit_code after closing"
written=$(find "$WINEPREFIX/drive_c/users" -iname '*lexitab*' ! -name Lexitab.lnk)
[ -z "$written" ] || fail "the program wrote: $written"
echo "PASS"
