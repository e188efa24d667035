#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the quiz from a Debian package built for another architecture (arm64) under qemu-user,
# on Xvfb with openbox: the window appears with its title and size, its first screen looks like
# tests/reference/first-screen.png, a click answers the page, and closing ends it well.
#
# The package's declared dependencies are installed for its architecture beside this machine's
# own (multiarch, with their maintainer scripts, as on the target machine); the package itself is
# only unpacked into the work folder, so that it replaces no quiz installed on this machine. The
# package is built on Debian 12, in a fresh root of it on another release, so this machine may
# lack what the cross build would have put here: the architecture in dpkg's and qemu for its CPU
# are added first where missing. Nothing is removed and the machine is not upgraded. Runs as root.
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
cpu=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null) || fail "dpkg knows no architecture $arch"

export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=600)
# qemu-<cpu>-static is Debian 12's qemu-user-static, which tools/install-packages --cross installs;
# qemu-<cpu> is qemu-user's, a static build since Debian 13, where qemu-user-static is no more
# than links to it and would bring qemu-user-binfmt, which registers every emulator with the
# kernel. Debian 12's qemu-user has qemu-<cpu> too, linked against this machine's libraries.
emulator() {
    local name
    for name in "qemu-$cpu-static" "qemu-$cpu"; do
        command -v "$name" >/dev/null && { echo "$name"; return; }
    done
    return 1
}
added_arch=no
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    dpkg --add-architecture "$arch"
    added_arch=yes
fi
# set_up_failed <what failed>: when nothing went in for the architecture added above, the machine
# keeps the architectures it had (dpkg refuses to drop one with packages installed).
set_up_failed() {
    [ "$added_arch" = no ] || dpkg --remove-architecture "$arch" 2>/dev/null || true
    fail "$1: $(cat "$work/apt.log")"
}
qemu=$(emulator) || qemu=""
if [ "$added_arch" = yes ] || [ -z "$qemu" ]; then
    # The package lists of the architecture just added, and of a qemu to install.
    "${apt[@]}" update -q >"$work/apt.log" 2>&1 || set_up_failed "apt-get update failed"
fi
if [ -z "$qemu" ]; then
    "${apt[@]}" install -y -q --no-install-recommends --no-remove qemu-user >"$work/apt.log" 2>&1 \
        || set_up_failed "qemu-user does not install"
    qemu=$(emulator) || fail "qemu-user has no qemu-$cpu"
fi
"${apt[@]}" satisfy -y --no-install-recommends --no-remove -a "$arch" "$(dpkg-deb --field "$deb" Depends)" \
    >"$work/apt.log" 2>&1 || set_up_failed "the package's dependencies do not install for $arch"
echo "the package's dependencies for $arch are in; emulator: $(command -v "$qemu")"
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
