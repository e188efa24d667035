#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Every way a window manager offers to close the window ends the program with exit code 0,
# without asking anything.
# Usage: close.sh <lexitab executable>
. "$(dirname "$0")/session.sh"
program=$1

start_x
for method in alt-f4 close-button window-menu; do
    start_program "$program"
    find_window
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    client_geometry
    frame_extents
    case $method in
        alt-f4) xdotool key alt+F4 ;;
        # openbox's close button is the last one on the right of the title bar.
        close-button) xdotool mousemove $((cx + cw + right - 10)) $((cy - top / 2)) click 1 ;;
        # The window menu opens under the pointer; "Close" is its last entry.
        window-menu) xdotool key alt+space sleep 1 key Up Return ;;
    esac
    wait_program_exit
    [ "$exit_code" = 0 ] || fail "$method: exit code $exit_code"
    [ -z "$(left_files)" ] || fail "$method: the program left files: $(left_files)"
    [ ! -s "$work/program.err" ] || fail "$method: the program complained: $(cat "$work/program.err")"
done
echo PASS
