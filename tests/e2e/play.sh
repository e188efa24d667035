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

# The title bar, the task bar and Alt+Tab show the application icon in every size we ship up to
# 128 px, which covers a window switcher on a doubled screen; larger sizes are for icon views,
# which read the installed icons (unless told how much to read, xprop reads a property this long
# only in part).
shipped=$(find "$(dirname "$0")/../../desktop/icons" -name '*.png' -printf '%f\n' | sed -n 's/^\([0-9]*\)\.png$/\1/p' \
    | sort -n | awk '$1 <= 128 { print $1 "x" $1 }' | xargs)
shown=$(xprop -len 4000000 -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -n | xargs)
[ "$shown" = "$shipped" ] || fail "the window's icon has the sizes \"$shown\", not \"$shipped\""

# The window sits in the middle of the whole desktop, frame included.
client_geometry
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "client area is ${cw}x$ch, not 540x449"
frame_extents
frame_x=$((cx - left)) frame_y=$((cy - top))
[ "$frame_x" = $(((1280 - 540) / 2)) ] && [ "$frame_y" = $(((1024 - 449) / 2)) ] \
    || fail "frame at $frame_x,$frame_y, not in the middle of the desktop"

play_and_try_frame

# Closed through the window manager, the program ends well and leaves nothing behind.
wmctrl -i -c "$window"
wait_program_exit
[ "$exit_code" = 0 ] || fail "exit code $exit_code after closing"
[ -z "$(left_files)" ] || fail "the program left files: $(left_files)"
echo "PASS"
