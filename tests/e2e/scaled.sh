#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# At twice the scale the whole window grows: places and sizes hold in logical pixels, the window
# sits where the placement puts it in logical pixels, and text and pictures are drawn at the
# finer resolution instead of in blocks of repeated pixels.
# Usage: scaled.sh <lexitab executable>
. "$(dirname "$0")/session.sh"
program=$1

start_x
start_program "$program" env QT_SCALE_FACTOR=2
find_window
client_geometry
[ "$cw" = 1080 ] && [ "$ch" = 898 ] || fail "client area is ${cw}x$ch, not 1080x898"
# The desktop is 640 x 512 logical pixels.
frame_extents
frame_x=$((cx - left)) frame_y=$((cy - top))
[ "$frame_x" = $((2 * ((640 - 540) / 2))) ] && [ "$frame_y" = $((2 * ((512 - 449) / 2))) ] \
    || fail "frame at $frame_x,$frame_y, not in the middle of the desktop"

wait_painted 2
screenshot "$work/scaled.png"
# logical <x> <y>: the colour at that logical point of the client area.
logical() {
    pixel "$work/scaled.png" $((2 * $1)) $((2 * $2))
}
[ "$(logical 20 420)" = "#F8A5F3" ] && [ "$(logical 300 420)" = "#C850EB" ] && [ "$(logical 530 440)" = "#FEE9FC" ] \
    || fail "the grade bar and the background are not where they belong"

# blocks <w>x<h>+<x>+<y> (logical): how many pixels of the area differ from the same area blown
# up from every other pixel. Blown-up drawing differs in none.
blocks() {
    read -r w h x y < <(echo "$1" | tr 'x+' '  ')
    area=$((2 * w))x$((2 * h))+$((2 * x))+$((2 * y))
    convert "$work/scaled.png" -crop "$area" +repage "$work/area.png"
    convert "$work/area.png" -sample 50% -sample 200% "$work/blown-up.png"
    compare -metric AE "$work/area.png" "$work/blown-up.png" null: 2>&1 || true
}
# Image3, the plate, on page 1 at (252, 168) of the page; the pages start at (20, 33).
picture_changes=$(blocks 220x150+272+201)
[ "$picture_changes" -gt 10000 ] || fail "the picture is drawn in blocks ($picture_changes smooth pixels)"
question_changes=$(blocks 449x29+43+356)
[ "$question_changes" -gt 1000 ] || fail "the question is drawn in blocks ($question_changes fine pixels)"

# Dragging the frame's corner does not resize the window at this scale either.
drag_corner mousemove_relative 100 70
[ "$cw" = 1080 ] && [ "$ch" = 898 ] || fail "dragging the border resized the window to ${cw}x$ch"

close_quiz
echo PASS
