#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# On a desktop of two monitors the window sits in the middle of the whole desktop, the rectangle
# around both, not of the primary monitor nor of the X screen.
# Usage: monitors.sh <lexitab executable>
. "$(dirname "$0")/session.sh"
program=$1

# The primary monitor is the smaller one, top right; the other one lies lower and to the left.
# Neither touches the screen's top-left corner, so the desktop starts elsewhere than at 0,0 and
# is smaller than the screen: the middle of the desktop is neither that of a monitor nor that of
# the screen.
x_screen=2000x1400x24
x_monitors="800x600+1100+100 1024x768+60+600"
desktop_x=60 desktop_y=100 desktop_w=1840 desktop_h=1268

start_x
show_quiz "$program"
frame_x=$((cx - left)) frame_y=$((cy - top))
want_x=$((desktop_x + (desktop_w - 540) / 2)) want_y=$((desktop_y + (desktop_h - 449) / 2))
[ "$frame_x" = "$want_x" ] && [ "$frame_y" = "$want_y" ] \
    || fail "frame at $frame_x,$frame_y, not at $want_x,$want_y in the middle of the desktop"

close_quiz
echo PASS
