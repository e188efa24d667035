#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# The quiz brought up on a fresh Debian 12, the two ways the README offers, with its window shown
# on an X server of this test's own:
#   install <folder>  the Debian package from <folder>, installed with apt-get and nothing else,
#                     started by an ordinary user with its menu entry's command, then purged
#                     (tests/package/install-in-root.sh does the part inside the root)
#   run               tools/build-and-run, which installs, builds and starts the quiz
# The window must come up as the quiz's, 540x449, and closing it must end the run with exit 0.
# Usage: fresh-root.sh install <package folder> | fresh-root.sh run
. "$(dirname "$0")/../e2e/session.sh"
project=$(cd "$(dirname "$0")/../.." && pwd)
fresh=("$project/tools/test-on-fresh-debian" --x11)

case ${1:-} in
install)
    debs=("$2"/lexitab_*_"$(dpkg --print-architecture)".deb)
    [ -f "${debs[0]}" ] || fail "no package in $2"
    fresh+=(--no-project --put "${debs[0]}" --put "$project/tests/package/install-in-root.sh")
    command=(bash install-in-root.sh) ;;
run) command=(tools/build-and-run) ;;
*) echo "usage: $0 install <package folder> | run" >&2; exit 2 ;;
esac

start_x
"${fresh[@]}" --env DISPLAY="$DISPLAY" -- "${command[@]}" >"$work/program.err" 2>&1 &
program_pid=$!
started_pids="$started_pids $program_pid"

# Making the root, installing and building take minutes.
find_window Lexitab 1800
client_geometry
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "the window's client area is ${cw}x$ch, not 540x449"
# Closing the window the way the window manager's close button does.
wmctrl -i -c "$window"
for _ in $(seq 1200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.5
done
wait_program_exit
cat "$work/program.err"
[ "$exit_code" = 0 ] || fail "the run ended with exit code $exit_code"
echo PASS
