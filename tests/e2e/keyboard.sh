#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a window manager to give it the focus, the window still takes the keyboard: the arrow
# keys move between pages from the start.
# Usage: keyboard.sh <lexitab executable>
. "$(dirname "$0")/session.sh"
program=$1

start_x_server
start_program "$program"
find_window
wait_painted
# Keep the pointer off the window, so that the focus cannot follow it there.
xdotool mousemove 0 0
screenshot "$work/page1.png"
xdotool key Right
screenshot "$work/page2.png"
[ "$(compare -metric AE "$work/page1.png" "$work/page2.png" null: 2>&1)" != 0 ] \
    || fail "the right arrow did not change the page"
xdotool key Left
screenshot "$work/back.png"
[ "$(compare -metric AE "$work/page1.png" "$work/back.png" null: 2>&1)" = 0 ] \
    || fail "the left arrow did not bring page 1 back"
echo PASS
