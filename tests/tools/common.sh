# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2034 # what it sets is for the test that sources it
# Sourced by the tests of tools/: a temporary folder removed at the end, failures counted and
# reported, and stand-ins for the machine's commands (apt-get, sudo, id, ...) first on PATH, so that
# a script's choices show without it installing or changing anything.
set -eu
project=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/lexitab-tools-test.XXXXXX)
# Commands to run before the folder goes (stopping what a test started), one a line.
at_exit=""
trap 'eval "$at_exit"; rm -rf --one-file-system "$work"' EXIT
mkdir "$work/bin"
export PATH="$work/bin:$PATH"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# fake <command> <shell code>: a stand-in for the command, run by sh with its arguments; $log is
# the file where stand-ins note how they were called.
log=$work/calls
: >"$log"
fake() {
    printf '#!/bin/sh\nlog=%s\n%s\n' "$log" "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}

finish() {
    [ "$failures" = 0 ] || exit 1
    echo PASS
}
