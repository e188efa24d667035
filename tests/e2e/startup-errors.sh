#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-ups that cannot succeed end with one clear message and exit code 1, and the quiz window
# never shows.
# Usage: startup-errors.sh <lexitab executable> <the same program with a damaged first picture>
. "$(dirname "$0")/session.sh"
program=$1
damaged=$2

# No display at all.
exit_code=0
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >"$work/out" 2>"$work/err") \
    || exit_code=$?
[ "$exit_code" = 1 ] || fail "without a display: exit code $exit_code"
[ "$(wc -l <"$work/err")" = 1 ] && grep -q "no display" "$work/err" \
    || fail "without a display: stderr was: $(cat "$work/err")"
[ -z "$(ls "$work" | grep core)" ] || fail "without a display: a core file was left"

# A display that is named but cannot be reached, a platform Qt does not have, a platform plugin
# that is missing or cannot be loaded: one line naming the cause, no core dump, nothing written.
# expect_refusal <expected stderr> <env arguments...>
expect_refusal() {
    expected=$1
    shift
    make_empty_home
    exit_code=0
    (cd "$work/tmp" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" \
        XDG_RUNTIME_DIR="$work/run" "$@" >"$work/out" 2>"$work/err") || exit_code=$?
    [ "$exit_code" = 1 ] || fail "$*: exit code $exit_code"
    [ "$(cat "$work/err")" = "lexitab: $expected" ] || fail "$*: stderr was: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$*: stdout was: $(cat "$work/out")"
    [ -z "$(left_files)" ] || fail "$*: the program left files: $(left_files)"
}

# The same program where Qt finds no platform plugins: a qt.conf beside it names an empty folder.
mkdir -p "$work/no-plugins/bin" "$work/no-plugins/plugins/platforms"
cp "$program" "$work/no-plugins/bin/lexitab"
printf '[Paths]\nPlugins=%s\n' "$work/no-plugins/plugins" >"$work/no-plugins/bin/qt.conf"
# A library of the X11 plugin's that the loader finds damaged: the plugin is there but cannot load.
mkdir -p "$work/damaged-libraries"
: >"$work/damaged-libraries/libQt6XcbQpa.so.6"

# expected line | environment | program (default: the quiz as built)
while IFS='|' read -r expected environment executable; do
    # shellcheck disable=SC2086 # the environment is a list of words
    expect_refusal "$expected" $environment "${executable:-$program}"
done <<EOF2
cannot open the X display ":99"|DISPLAY=:99|
cannot open the X display ":99"|DISPLAY=:99 WAYLAND_DISPLAY=nowhere|
cannot connect to the Wayland display "nowhere"|WAYLAND_DISPLAY=nowhere|
QT_QPA_PLATFORM names no display platform that Qt has: "nowhere"|QT_QPA_PLATFORM=nowhere DISPLAY=:99|
Qt's Wayland platform plugin is not installed (Debian package qt6-wayland), and DISPLAY names no X display to use instead|WAYLAND_DISPLAY=nowhere|$work/no-plugins/bin/lexitab
Qt's X11 platform plugin is not installed (Debian package qt6-qpa-plugins)|DISPLAY=:99|$work/no-plugins/bin/lexitab
Qt's platform plugin "xcb" cannot be loaded: $work/damaged-libraries/libQt6XcbQpa.so.6: file too short|DISPLAY=:99 LD_LIBRARY_PATH=$work/damaged-libraries|
EOF2

# A picture that cannot be decoded: an error box titled with the program's name, never the quiz.
start_x
start_program "$damaged"
find_window lexitab-damaged
[ -z "$(xdotool search --name '^Lexitab$' 2>/dev/null)" ] || fail "the quiz window exists"
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key Return
wait_program_exit
[ "$exit_code" = 1 ] || fail "damaged picture: exit code $exit_code"
expected="lexitab-damaged: Image1.Picture.Data: Not a JPEG file: starts with 0x54 0x68"
[ "$(cat "$work/program.err")" = "$expected" ] \
    || fail "damaged picture: stderr was: $(cat "$work/program.err")"
echo PASS
