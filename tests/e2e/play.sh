#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a real window manager: placed in the middle of the desktop, played
# through with clicks and arrow keys, its frame tried, then closed through the window manager.
# Usage: play.sh <lexitab executable>
. "$(dirname "$0")/session.sh"
program=$1

start_x
start_program "$program"
find_window

# The title bar, the task bar and Alt+Tab show the application icon in every size we ship
# (unless told how much to read, xprop reads a property this long only in part).
shipped=$(find "$(dirname "$0")/../../desktop/icons" -name '*.png' -printf '%f\n' | sed -n 's/^\([0-9]*\)\.png$/\1x\1/p' | sort -n | xargs)
shown=$(xprop -len 4000000 -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -n | xargs)
[ "$shown" = "$shipped" ] || fail "the window's icon has the sizes \"$shown\", not \"$shipped\""

# The window sits in the middle of the whole desktop, frame included.
client_geometry
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "client area is ${cw}x$ch, not 540x449"
frame_extents
frame_x=$((cx - left)) frame_y=$((cy - top))
[ "$frame_x" = $(((1280 - 540) / 2)) ] && [ "$frame_y" = $(((1024 - 449) / 2)) ] \
    || fail "frame at $frame_x,$frame_y, not in the middle of the desktop"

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

check_answered_page "$work/ten.png" 10 "$last_answer"
# Every earlier page too, reached with the left arrow.
for page in 9 8 7 6 5 4 3 2 1; do
    xdotool key Left
    screenshot "$work/page.png"
    check_answered_page "$work/page.png" "$page" "$(echo "$play_answers" | cut -d' ' -f"$page")"
done

# Dragging the frame's bottom-right corner does not resize the window.
# Window managers start a resize only after the pointer has moved with the button held.
xdotool mousemove $((frame_x + left + 540 + right - 1)) $((frame_y + top + 449 + bottom - 1)) \
    mousedown 1 sleep 0.1 mousemove_relative 20 20 sleep 0.1 mousemove_relative 100 70 sleep 0.1 mouseup 1
sleep 0.3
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

# Closed through the window manager, the program ends well and leaves nothing behind.
wmctrl -i -c "$window"
wait_program_exit
[ "$exit_code" = 0 ] || fail "exit code $exit_code after closing"
[ -z "$(left_files)" ] || fail "the program left files: $(left_files)"
echo "PASS"
