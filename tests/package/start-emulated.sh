#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the quiz from a Debian package built for another architecture (arm64) under qemu-user,
# on Xvfb with openbox: the window appears with its title and size, its first screen looks like
# tests/reference/first-screen.png, a click answers the page, and closing ends it well.
#
# The package's declared dependencies are installed for its architecture beside this machine's
# own (multiarch, with their maintainer scripts, as on the target machine), which adds no more
# than its cross build already put there; the package itself is only unpacked into the work
# folder, so that it replaces no quiz installed on this machine. Runs as root.
# Usage: start-emulated.sh <package folder> <Debian architecture> <work folder>
#   (the package folder as tools/build-package --arch left it; the work folder is emptied first)
. "$(dirname "$0")/../e2e/session.sh"
project=$(dirname "$0")/../..
arch=$2
deb=$1/lexitab_$(dpkg-parsechangelog -l "$project/debian/changelog" -S Version)_$arch.deb
reference=$project/tests/reference/first-screen.png
rm -rf "$3"
mkdir -p "$3"
unpacked=$3/unpacked
# Largest difference in a colour channel that counts as the same pixel, as in test_look.cpp.
tolerance=16

[ -f "$deb" ] || fail "no package at $deb"
[ "$(dpkg-deb --field "$deb" Architecture)" = "$arch" ] || fail "$deb is not for $arch"
[ "$arch" != "$(dpkg --print-architecture)" ] || fail "$arch is this machine's own architecture"
qemu=qemu-$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)-static
command -v "$qemu" >/dev/null || fail "$qemu is missing: tools/install-packages --cross $arch installs it"

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 satisfy -y --no-install-recommends \
    --no-remove -a "$arch" "$(dpkg-deb --field "$deb" Depends)" >"$work/apt.log" 2>&1 \
    || fail "the package's dependencies do not install for $arch: $(cat "$work/apt.log")"
dpkg-deb -x "$deb" "$unpacked"

start_x
# -L /: the program's loader and libraries are the ones just installed for its architecture.
start_program "$unpacked/usr/bin/lexitab" "$qemu" -L /
find_window
client_geometry
[ "$cw" = 540 ] && [ "$ch" = 449 ] || fail "client area is ${cw}x$ch, not 540x449"

wait_painted
screenshot "$work/first.png"
# The largest difference of any channel in any pixel: the difference of the two pictures, its
# channels folded into their maximum.
worst=$(convert "$work/first.png" "$reference" -compose difference -composite -separate \
    -evaluate-sequence max -format '%[fx:round(maxima * 255)]' info:)
if [ "$worst" -gt "$tolerance" ]; then
    shown=$3/first-screen-live.png
    cp "$work/first.png" "$shown"
    fail "the first screen differs from $reference by up to $worst in a colour channel (more than $tolerance); live: $shown"
fi

# Page 1, slot 1 (top left): the answered picture stays, the other three go.
xdotool windowactivate --sync "$window" 2>/dev/null || true
click_slot 1
screenshot "$work/answered.png"
check_answered_page "$work/answered.png" 1 1

wmctrl -i -c "$window"
wait_program_exit
[ "$exit_code" = 0 ] || fail "exit code $exit_code after closing"
echo "PASS"
