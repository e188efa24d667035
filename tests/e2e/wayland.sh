#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# On a Wayland desktop the quiz runs through XWayland where it is there, so that it is placed and
# framed as on X11; with Wayland alone it asks the compositor for a fixed size. The user's own
# choice of platform wins.
# Usage: wayland.sh <lexitab executable>
. "$(dirname "$0")/session.sh"
program=$1

# A headless weston with XWayland, its sockets in the runtime folder the program is given.
make_empty_home
# There before weston starts, which opens its log in the background: the loop reads it at once.
: >"$work/weston.log"
XDG_RUNTIME_DIR="$work/run" HOME="$work/home" weston --backend=headless-backend.so --socket=lexitab-test \
    --xwayland --width=1280 --height=1024 --idle-time=0 >"$work/weston.log" 2>&1 &
started_pids="$started_pids $!"
xwayland_display=""
for _ in $(seq 600); do
    xwayland_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
    [ -n "$xwayland_display" ] && [ -S "$work/run/lexitab-test" ] && break
    sleep 0.05
done
[ -n "$xwayland_display" ] || fail "weston did not start: $(cat "$work/weston.log")"
# XWayland starts with its first client, and weston manages its windows once it says so.
DISPLAY=$xwayland_display xprop -root >/dev/null 2>&1 || true
for _ in $(seq 600); do
    grep -q 'created wm' "$work/weston.log" && break
    sleep 0.05
done
grep -q 'created wm' "$work/weston.log" || fail "XWayland did not start: $(cat "$work/weston.log")"

# wayland_requests <env-command...>: runs the program with the Wayland protocol traced, until its
# window has been sized, and leaves the requests it sent in requests.log, without the objects'
# numbers. The trace names an object interface@number up to libwayland 1.22 (Debian 12), and
# interface#number from 1.23 on (Debian 13).
wayland_requests() {
    start_program "$program" env WAYLAND_DISPLAY=lexitab-test WAYLAND_DEBUG=client "$@"
    for _ in $(seq 600); do
        grep -q 'xdg_toplevel[@#][0-9]*\.set_title' "$work/program.err" && break
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.err")"
        sleep 0.05
    done
    grep -q 'xdg_toplevel[@#][0-9]*\.set_title' "$work/program.err" \
        || fail "$*: no Wayland window after 30 s: $(tail -n 40 "$work/program.err")"
    grep -o -- '-> xdg_toplevel[@#][0-9]*\.[a-z_]*([^)]*)' "$work/program.err" | sed 's/[@#][0-9]*//' \
        >"$work/requests.log"
    kill "$program_pid"
    wait_program_exit
}

# XWayland is there: the quiz is an X client at the place the formula gives.
start_program "$program" env WAYLAND_DISPLAY=lexitab-test DISPLAY="$xwayland_display"
export DISPLAY=$xwayland_display
find_window
client_geometry
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "XWayland: client area is ${cw}x$ch, not 540x449"
# Where weston then puts the frame is its own affair (most starts it keeps the asked place, some
# it leaves the frame at 0,0); the quiz asks for the middle of the desktop.
xprop -id "$window" WM_NORMAL_HINTS | grep -q "user specified location: 370, 287" \
    || fail "XWayland: the window did not ask for the middle of the desktop: $(xprop -id "$window" WM_NORMAL_HINTS)"
kill "$program_pid"
wait_program_exit

# Wayland alone: a fixed size, so that the compositor does not let the pupil resize it.
wayland_requests env -u DISPLAY
grep -qx -- '-> xdg_toplevel.set_max_size(540, 449)' "$work/requests.log" \
    || fail "Wayland: no maximum size asked for: $(cat "$work/requests.log")"
grep -qx -- '-> xdg_toplevel.set_min_size(540, 449)' "$work/requests.log" \
    || fail "Wayland: no minimum size asked for: $(cat "$work/requests.log")"
grep -qx -- '-> xdg_toplevel.set_app_id("org.lexitab.Lexitab")' "$work/requests.log" \
    || fail "Wayland: the window is not matched to its menu entry: $(cat "$work/requests.log")"

# A user who chose Wayland gets it, XWayland or not.
wayland_requests env DISPLAY="$xwayland_display" QT_QPA_PLATFORM=wayland
grep -qx -- '-> xdg_toplevel.set_max_size(540, 449)' "$work/requests.log" \
    || fail "QT_QPA_PLATFORM=wayland was not followed: $(cat "$work/requests.log")"
echo PASS
