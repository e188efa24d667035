#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Inside a fresh Debian root of either release, as root, with the package beside it in the
# working folder: installs it with apt-get, which brings its declared dependencies and nothing
# else; starts the menu entry's command as an ordinary user on $DISPLAY and waits for the program
# to end; checks that it ended with exit code 0 and wrote nothing in the user's folders; purges
# the package and checks that none of its files is left.
# Usage: install-in-root.sh   (run by tests/package/fresh-root.sh through tools/test-on-fresh-debian)
set -eu
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# Recommends left out, so that the dependencies alone must be enough on X11.
apt-get install -y -q --no-install-recommends ./lexitab_*.deb
files=$(dpkg -L lexitab | while read -r f; do [ -d "$f" ] || echo "$f"; done)
[ -n "$files" ] || fail "dpkg lists no file of lexitab"

entry=/usr/share/applications/org.lexitab.Lexitab.desktop
# The command as a desktop runs it: the Exec line without its field codes.
exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuUik]//g')
[ -n "$exec_line" ] || fail "no Exec line in $entry"

useradd --create-home pupil
uid=$(id -u pupil)
# What a login session gives a user: a runtime folder of their own.
install -d -o pupil -g pupil -m 700 "/run/user/$uid"
before=$(find /home/pupil "/run/user/$uid" /tmp -mindepth 1 | sort)
echo "starting: $exec_line"
status=0
runuser -u pupil -- env -i HOME=/home/pupil PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="/run/user/$uid" sh -c "exec $exec_line" || status=$?
[ "$status" = 0 ] || fail "'$exec_line' ended with exit code $status"
after=$(find /home/pupil "/run/user/$uid" /tmp -mindepth 1 | sort)
[ "$before" = "$after" ] || fail "the quiz wrote files: $(comm -13 <(echo "$before") <(echo "$after"))"

apt-get purge -y -q lexitab
left=$(echo "$files" | while read -r f; do [ -e "$f" ] || [ -L "$f" ] && echo "$f"; done || true)
[ -z "$left" ] || fail "purge left files of the package: $left"
# Nothing else named after it either (the package file itself aside).
stray=$(find / \( -path /proc -o -path /sys -o -path /dev -o -path /var/cache/lexitab -o -path /tmp/.X11-unix \) -prune \
    -o -name '*lexitab*' ! -path '/root/lexitab_*.deb' -print)
[ -z "$stray" ] || fail "files named after lexitab are left: $stray"
echo "installed, started, closed with exit code 0 and purged"
