#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# A Windows program has no console to write to: a start-up that fails shows an error box titled
# with the program's name, never the quiz, and ends with exit code 1. Tried under Wine with the
# program whose first picture is damaged.
# Usage: startup-error.sh <tools/build-windows output folder>
. "$(dirname "$0")/../e2e/session.sh"
. "$(dirname "$0")/wine.sh"
out=$1
damaged=$out/build/lexitab-damaged.exe
[ -f "$damaged" ] || fail "no $damaged"

start_x
make_prefix
start_program "$(windows_path "$damaged")" "${wine_start[@]}"
find_window lexitab-damaged
[ -z "$(xdotool search --name '^Lexitab$' 2>/dev/null)" ] || fail "the quiz window exists"
client_geometry
[ "$cw" -lt 540 ] || fail "the error box is ${cw}x$ch, as large as the quiz"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key Return
wait_program_exit
[ "$exit_code" = 1 ] || fail "damaged picture: exit code $exit_code"
echo PASS
