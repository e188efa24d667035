#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# The build scripts that take an output folder (tools/build-package, tools/build-windows) refuse
# a folder of someone else's files before they install or build anything, and leave it as it
# was; tools/output-folder, which they share, takes a new or empty folder or an earlier output of
# the same script, and empties only such a folder. Installs and builds nothing.
set -eu
project=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Were the refusal lost, build-windows would keep its Qt here, not in the machine's cache.
export LEXITAB_WINDOWS_CACHE="$work/windows-cache"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A folder of the user's own, as a home folder or a checkout would be.
users=$work/users
mkdir -p "$users/notes"
echo "keep me" >"$users/notes/todo.txt"
for script in build-package build-windows; do
    status=0
    "$project/tools/$script" "$users" >"$work/out" 2>&1 || status=$?
    cat "$work/out"
    [ "$status" = 2 ] || fail "$script exits $status on a folder of other files, not 2"
    grep -q "^$script: $users is not empty and not an earlier output of $script" "$work/out" \
        || fail "$script does not say why it refuses $users"
    [ "$(cat "$users/notes/todo.txt" 2>/dev/null)" = "keep me" ] || fail "$script removed or changed $users/notes/todo.txt"
    [ "$(ls -A "$users")" = notes ] || fail "$script left something in $users: $(ls -A "$users")"
done

# claim: <case> <what the folder holds> <exit code>; a folder it takes is marked as the script's.
#   missing  no folder yet          empty  an empty folder
#   own      an earlier output of build-package, with a file of that build
#   other    an earlier output of build-windows      file  a file, not a folder
for case in "missing 0" "empty 0" "own 0" "other 2" "file 2"; do
    # shellcheck disable=SC2086 # the case's words
    set -- $case
    dir=$work/claim-$1
    case $1 in
        empty) mkdir "$dir" ;;
        own | other)
            mkdir "$dir"
            [ "$1" = own ] && owner=build-package || owner=build-windows
            "$project/tools/output-folder" claim "$owner" "$dir"
            echo "earlier build" >"$dir/lexitab.deb" ;;
        file) echo "a file" >"$dir" ;;
    esac
    status=0
    "$project/tools/output-folder" claim build-package "$dir" || status=$?
    [ "$status" = "$2" ] || fail "claim of the $1 folder exits $status, not $2"
    if [ "$2" = 0 ]; then
        [ "$(head -n 1 "$dir/.lexitab-output" 2>/dev/null)" = build-package ] || fail "the $1 folder is not marked"
    fi
    case $1 in
        own | other) [ -f "$dir/lexitab.deb" ] || fail "claim of the $1 folder removed what was in it" ;;
        file) [ "$(cat "$dir")" = "a file" ] || fail "claim changed the file it refused" ;;
    esac
done

# empty: all but the marker goes from the script's own folder; another's is left whole.
mkdir "$work/claim-own/sub"
echo "older build" >"$work/claim-own/sub/.hidden"
"$project/tools/output-folder" empty build-package "$work/claim-own" || fail "emptying its own folder failed"
[ "$(ls -A "$work/claim-own")" = .lexitab-output ] || fail "emptying left: $(ls -A "$work/claim-own")"
status=0
"$project/tools/output-folder" empty build-package "$work/claim-other" || status=$?
[ "$status" = 2 ] || fail "emptying another script's folder exits $status, not 2"
[ -f "$work/claim-other/lexitab.deb" ] || fail "emptying another script's folder removed its files"

[ "$failures" = 0 ] || exit 1
echo PASS
