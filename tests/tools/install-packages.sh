#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/install-packages with every package missing and apt-get a stand-in: it must never let apt
# remove a package, wait while another apt holds the package lists' lock, and give up at once on
# any other failure of the update.
# shellcheck source=common.sh disable=SC2016 # the stand-ins' code is theirs to expand
. "$(dirname "$0")/common.sh"

fake id 'case $1 in -u) echo 0 ;; *) exec /usr/bin/id "$@" ;; esac'
fake dpkg 'case $1 in --print-architecture) echo amd64 ;; esac'
fake dpkg-query 'exit 1'
fake sleep 'exit 0'
# The update's answers, one a call, from the file "updates": ok, lock or fail.
fake apt-get '
echo "apt-get $*" >>"$log"
for arg; do
    [ "$arg" = update ] || continue
    answer=$(head -n 1 "${log%/*}/updates")
    sed -i 1d "${log%/*}/updates"
    case $answer in
    ok) echo "Reading package lists..." ;;
    lock) echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
          echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
          exit 100 ;;
    fail) echo "E: Failed to fetch http://deb.debian.org/debian/dists/bookworm/InRelease" >&2; exit 100 ;;
    esac
done
exit 0'

# <updates, comma-separated> <exit code: 0 or any other> <updates tried> <installs tried>
for case in "ok 0 1 1" "lock,lock,ok 0 3 1" "fail other 1 0" "lock,fail other 2 0"; do
    read -r updates status_wanted updates_wanted installs_wanted <<<"$case"
    tr , '\n' <<<"$updates" >"$work/updates"
    : >"$log"
    status=0
    "$project/tools/install-packages" >"$work/out" 2>&1 || status=$?
    [ "$status" = "$status_wanted" ] || { [ "$status_wanted" = other ] && [ "$status" != 0 ]; } || { cat "$work/out"; fail "updates $updates: exit code $status"; }
    [ "$(grep -c ' update' "$log")" = "$updates_wanted" ] || fail "updates $updates: $(grep -c ' update' "$log") updates, not $updates_wanted"
    [ "$(grep -c ' install ' "$log")" = "$installs_wanted" ] || fail "updates $updates: $(grep -c ' install ' "$log") installs, not $installs_wanted"
    if grep ' install ' "$log" | grep -qv -- ' --no-remove '; then
        fail "updates $updates: apt-get may remove packages: $(grep ' install ' "$log")"
    fi
    case $updates in
    *fail*) grep -q "Failed to fetch" "$work/out" || fail "updates $updates: apt's reason is not shown" ;;
    esac
done
finish
