#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# The quiz brought up on a fresh Debian root, the two ways the README offers, with its windows
# shown on an X server of this test's own:
#   install <folder> [<release>]  the Debian package from <folder>, installed with apt-get and
#                     nothing else, started by an ordinary user with its menu entry's command, then
#                     purged, on a root of the release (a code name of tools/releases; by default
#                     today's stable): the one package, built on Debian 12, is for every release
#                     there (tests/package/install-in-root.sh does the part inside the root)
#   run               tools/build-and-run, which installs, builds and starts the quiz: as root with
#                     nobody behind sudo, through sudo from a user, and as that user, on a root of
#                     this machine's own release, so that a run of the tests on each release shows
#                     that the README's command works there (tests/package/run-in-root.sh does the
#                     part inside the root)
# Each window must come up as the quiz's, 540x449, and belong to the user it is started for, in
# that user's session (home, runtime folder, display); it is closed, or Ctrl+C ends its run. The
# whole run must end with exit code 0: the part inside the root checks each run's own ending.
# Usage: fresh-root.sh install <package folder> [<release>] | fresh-root.sh run
. "$(dirname "$0")/../e2e/session.sh"
project=$(cd "$(dirname "$0")/../.." && pwd)
. "$project/tools/releases"
usage="usage: $0 install <package folder> [${releases// /|}] | $0 run"

# The user of the sudo group made in the root for the run.
teacher=4301

# The windows the run shows, in order: "<uid> <HOME> <XDG_RUNTIME_DIR, - for any> <close|interrupt>".
case ${1:-} in
install)
    [ $# -ge 2 ] && [ $# -le 3 ] || { echo "$usage" >&2; exit 2; }
    release=${3:-$release_current}
    release_number "$release" >/dev/null || { echo "fresh-root.sh: no release \"$release\" in tools/releases; $usage" >&2; exit 2; }
    debs=("$2"/lexitab_*_"$(dpkg --print-architecture)".deb)
    [ -f "${debs[0]}" ] || fail "no package in $2"
    fresh=("$project/tools/test-on-fresh-debian" --release "$release" --x11 --no-project --put "${debs[0]}"
        --put "$project/tests/package/install-in-root.sh")
    command=(bash install-in-root.sh)
    windows=("- /home/pupil - close") ;;
run)
    [ $# = 1 ] || { echo "$usage" >&2; exit 2; }
    release=$(release_of_host)
    release_number "$release" >/dev/null \
        || fail "this machine runs \"$release\", none of the releases of tools/releases: $releases"
    fresh=("$project/tools/test-on-fresh-debian" --release "$release" --x11
        --put "$project/tests/package/run-in-root.sh")
    command=(bash /root/run-in-root.sh "$teacher")
    # Root's own run ends with Ctrl+C, which must clean up as well as closing does.
    windows=("0 /root - interrupt" "$teacher /home/teacher /run/user/$teacher close"
        "$teacher /home/teacher /run/user/$teacher close") ;;
*) echo "$usage" >&2; exit 2 ;;
esac
echo "on a fresh Debian $(release_number "$release") ($release) root"

start_x
"${fresh[@]}" --env DISPLAY="$DISPLAY" -- "${command[@]}" >"$work/program.err" 2>&1 &
program_pid=$!
started_pids="$started_pids $program_pid"

# environment_of <pid> <name>: the value the process was started with.
environment_of() {
    tr '\0' '\n' <"/proc/$1/environ" | sed -n "s/^$2=//p"
}

wait_time=1800
for expected in "${windows[@]}"; do
    read -r uid home runtime ending <<<"$expected"
    # Making the root, installing and building take minutes.
    find_window Lexitab "$wait_time"
    wait_time=1200
    client_geometry
    [ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "the window's client area is ${cw}x$ch, not 540x449"
    # The roots share this machine's process IDs.
    pid=$(xprop -id "$window" _NET_WM_PID | sed -n 's/.* = //p')
    [ -n "$pid" ] && [ -r "/proc/$pid/environ" ] || fail "no process found for the window"
    owner=$(ps -o uid= -p "$pid" | tr -d ' ')
    [ "$uid" = - ] || [ "$owner" = "$uid" ] || fail "the window belongs to uid $owner, not $uid"
    [ "$(environment_of "$pid" HOME)" = "$home" ] || fail "the quiz's HOME is $(environment_of "$pid" HOME), not $home"
    [ "$runtime" = - ] || [ "$(environment_of "$pid" XDG_RUNTIME_DIR)" = "$runtime" ] \
        || fail "the quiz's XDG_RUNTIME_DIR is $(environment_of "$pid" XDG_RUNTIME_DIR), not $runtime"
    [ "$(environment_of "$pid" DISPLAY)" = "$DISPLAY" ] || fail "the quiz's DISPLAY is not $DISPLAY"
    if [ "$uid" != 0 ] && [ "$uid" != - ]; then
        [ "$(environment_of "$pid" XAUTHORITY)" = "$home/.Xauthority" ] || fail "the quiz lost its XAUTHORITY"
    fi
    echo "window of uid $owner, HOME $home, XDG_RUNTIME_DIR $(environment_of "$pid" XDG_RUNTIME_DIR)"
    if [ "$ending" = close ]; then
        # The way the window manager's close button does it.
        wmctrl -i -c "$window"
    else
        # Ctrl+C in a terminal: SIGINT to its foreground process group, which must be the run's
        # own, never this test's.
        group=$(ps -o pgid= -p "$pid" | tr -d ' ')
        [ "$group" != "$(ps -o pgid= -p $$ | tr -d ' ')" ] || fail "the quiz is not in a process group of its own"
        kill -INT -- "-$group"
    fi
    for _ in $(seq 1200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the quiz did not end"
    # Gone from the screen too before the next one is looked for.
    for _ in $(seq 100); do
        xwininfo -id "$window" >/dev/null 2>&1 || break
        sleep 0.1
    done
done
for _ in $(seq 1200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.5
done
wait_program_exit
cat "$work/program.err"
[ "$exit_code" = 0 ] || fail "the run ended with exit code $exit_code"
echo PASS
