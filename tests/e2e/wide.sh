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
show_quiz "$program"

# The frame's bottom-right corner dragged almost to the screen's right edge, over 4,000 px.
corner_x=$((cx + cw + right - 1)) corner_y=$((cy + ch + bottom - 1))
drag_corner mousemove 8990 $((corner_y + 40))
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "dragging the border by $((8990 - corner_x)) px resized the window to ${cw}x$ch"

close_quiz
echo PASS
