#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# On a desktop wider than two 4K monitors side by side, the border still cannot be dragged to
# another size: there is room for a drag of thousands of pixels, and the window manager would
# snap the window to the next size step if the drag reached one.
# Usage: wide.sh <lexitab executable>
. "$(dirname "$0")/session.sh"
program=$1

x_screen=9000x1200x24
start_x
start_program "$program"
find_window
client_geometry
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "client area is ${cw}x$ch, not 540x449"
frame_extents

# The frame's bottom-right corner dragged almost to the screen's right edge, over 4,000 px.
# Window managers start a resize only after the pointer has moved with the button held.
corner_x=$((cx + cw + right - 1)) corner_y=$((cy + ch + bottom - 1))
xdotool mousemove "$corner_x" "$corner_y" mousedown 1 sleep 0.1 mousemove_relative 20 20 sleep 0.1 \
    mousemove 8990 $((corner_y + 40)) sleep 0.1 mouseup 1
sleep 0.5
client_geometry
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "dragging the border by $((8990 - corner_x)) px resized the window to ${cw}x$ch"

wmctrl -i -c "$window"
wait_program_exit
[ "$exit_code" = 0 ] || fail "exit code $exit_code after closing"
echo PASS
