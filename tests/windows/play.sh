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
start_program "$installed_program" "${wine_start[@]}"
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

play_and_try_frame

# Closed through the window manager, the program ends well and has written nothing of its own.
wmctrl -i -c "$window"
wait_program_exit
[ "$exit_code" = 0 ] || fail "exit code $exit_code after closing"
written=$(find "$WINEPREFIX/drive_c/users" -iname '*lexitab*' ! -name Lexitab.lnk)
[ -z "$written" ] || fail "the program wrote: $written"
echo "PASS"
