#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Inside a fresh Debian root of either release, as root, in the project's copy /root/lexitab:
# tools/build-and-run run the ways a school runs it. Where it starts the quiz,
# tests/package/fresh-root.sh finds the window on $DISPLAY, checks whose it is, and closes it or
# presses Ctrl+C. In this order:
#   - a user who cannot use sudo, packages missing: told what to install and how; nothing changes
#   - sudo, with a build folder the user cannot write: told so; nothing changes
#   - root with nobody behind sudo, as in CI: installs everything; window 1, ended with Ctrl+C
#   - sudo tools/build-and-run from a user of the sudo group: window 2, the user's
#   - tools/build-and-run as that user, who is asked for sudo to install a package: window 3
# After each run: its exit code, nothing new in /tmp, and no file of root's in the user's checkout.
# Usage: run-in-root.sh <uid for the user of the sudo group>
set -eu
teacher_uid=$1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The X server's sockets are shared with this machine, where other servers come and go.
tmp_files() {
    find /tmp -mindepth 1 -path /tmp/.X11-unix -prune -o -print | sort
}

# A package of the quiz's list that nothing else needs, taken away so that a run must install it.
spare=qt6-wayland
installed() {
    dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -qx 'install ok installed'
}

# Users as a desktop login leaves them: a home with a copy of the project of their own, and a
# runtime folder (what logind makes).
useradd --create-home --uid "$teacher_uid" --groups sudo teacher
useradd --create-home pupil
mkdir -p /run/user
for user in teacher pupil; do
    install -d -o "$user" -g "$user" -m 700 "/run/user/$(id -u "$user")"
    cp -a /root/lexitab "/home/$user/lexitab"
    chown -R "$user:" "/home/$user/lexitab"
done

# session <user> <command ...>: the command in the user's checkout, with what a desktop session's
# terminal has (the X server here needs no cookie, so the XAUTHORITY file may be missing).
session() {
    local user=$1
    shift
    runuser -u "$user" -- env -i HOME="/home/$user" USER="$user" LOGNAME="$user" \
        PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" \
        XAUTHORITY="/home/$user/.Xauthority" XDG_RUNTIME_DIR="/run/user/$(id -u "$user")" \
        sh -c 'cd "$HOME/lexitab" && exec "$@"' sh "$@"
}

# refused <user> <what the message must say, EREs ...> -- <command ...>: the run must fail with
# those words and change nothing: no package, no file in the checkout or /tmp.
refused() {
    local user=$1 patterns=() state status=0 out
    shift
    while [ "$1" != -- ]; do
        patterns+=("$1")
        shift
    done
    shift
    state=$(dpkg-query -W -f='${Package} ${Status}\n'; find "/home/$user/lexitab" -printf '%p %u\n' | sort; tmp_files)
    out=$(session "$user" timeout 600 "$@" 2>&1) || status=$?
    echo "$out"
    [ "$status" != 0 ] || fail "$user: '$*' succeeded"
    for pattern in "${patterns[@]}"; do
        echo "$out" | grep -Eq "$pattern" || fail "$user: '$*' did not say: $pattern"
    done
    [ "$state" = "$(dpkg-query -W -f='${Package} ${Status}\n'; find "/home/$user/lexitab" -printf '%p %u\n' | sort; tmp_files)" ] \
        || fail "$user: '$*' changed packages or files though it failed"
}

# Debian installed with a root password: no sudo at all, then sudo without the user in its group.
missing=("missing: .*qt6-base-dev" "^build-and-run:     apt-get install --no-install-recommends .*qt6-base-dev")
refused pupil "${missing[@]}" "sudo is not installed" -- tools/build-and-run
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends sudo
echo 'teacher ALL=(ALL:ALL) NOPASSWD: ALL' >/etc/sudoers.d/teacher
chmod 440 /etc/sudoers.d/teacher
refused pupil "${missing[@]}" "sudo does not let pupil install them" -- tools/build-and-run

# A build folder left by root, as the former sudo tools/build-and-run made one.
mkdir -p /home/teacher/lexitab/build/quiz
chown teacher: /home/teacher/lexitab/build
refused teacher "teacher cannot write /home/teacher/lexitab/build/quiz" -- sudo tools/build-and-run
rmdir /home/teacher/lexitab/build/quiz /home/teacher/lexitab/build

# started <expected exit code> <checkout> <command ...>: the run brings up the quiz, which
# fresh-root.sh ends; it must leave nothing in /tmp and, in a user's checkout, no file of root's.
started() {
    local expected=$1 checkout=$2
    shift 2
    local before status=0 owned
    before=$(tmp_files)
    "$@" || status=$?
    [ "$status" = "$expected" ] || fail "'$*' ended with exit code $status, not $expected"
    [ "$before" = "$(tmp_files)" ] || fail "'$*' left in /tmp: $(comm -13 <(echo "$before") <(tmp_files))"
    if [ "$checkout" != /root/lexitab ]; then
        owned=$(find "$checkout" -user root)
        [ -z "$owned" ] || fail "'$*' left files of root's in $checkout: $owned"
    fi
    echo "'$*' in $checkout: exit code $status, as expected"
}

# Root, as in CI: no session, no runtime folder. Ctrl+C reaches the whole process group of the
# terminal, so the run gets a group of its own; and SIGINT its default action, which a terminal's
# shell gives and a command started in the background, as this one is, lacks.
started 130 /root/lexitab env --default-signal=INT setsid --wait tools/build-and-run

apt-get remove -y -q "$spare"
started 0 /home/teacher/lexitab session teacher sudo tools/build-and-run
installed "$spare" || fail "sudo tools/build-and-run did not install $spare"

apt-get remove -y -q "$spare"
started 0 /home/teacher/lexitab session teacher tools/build-and-run
installed "$spare" || fail "tools/build-and-run did not install $spare with sudo"
echo "every run as expected"
