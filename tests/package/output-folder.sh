#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# The build scripts that take an output folder (tools/build-package, tools/build-windows,
# tools/build-web) refuse a folder of someone else's files before they install or build anything,
# and leave it as it was, a relative one named from where they are run; tools/output-folder, which they share, takes a new or empty folder or an earlier output of
# the same script, and empties only such a folder. Installs and builds nothing.
# shellcheck source=../tools/common.sh disable=SC2154 # work and project come from there
. "$(dirname "$0")/../tools/common.sh"
# Were the refusal lost, the scripts would keep their Qt here, not in the machine's cache, and stop
# at the install: every package missing, and apt's update failing.
export LEXITAB_WINDOWS_CACHE="$work/windows-cache" LEXITAB_WEB_CACHE="$work/web-cache"
fake dpkg-query 'exit 1'
fake apt-get 'echo "E: no network in this test" >&2; exit 100'
scripts="build-package build-windows build-web"

# A folder of the user's own, as a home folder or a checkout would be.
users=$work/users
mkdir -p "$users/notes"
echo "keep me" >"$users/notes/todo.txt"
# A relative folder is the one where the script is run from, not one in the project.
relative=lexitab-output-test.$$
cp -a "$users" "$work/$relative"
# refused <script> <folder as named> <folder as resolved> <why>: run from $work, the script (in
# $tools) must exit 2 with the reason, before installing anything, and leave the project as it was.
tools=$project/tools
refused() {
    local script=$1 named=$2 resolved=$3 why=$4 status=0
    (cd "$work" && "$tools/$script" "$named") >"$work/out" 2>&1 || status=$?
    cat "$work/out"
    [ "$status" = 2 ] || fail "$script exits $status on $named, not 2"
    grep -q "^$script: $resolved $why" "$work/out" || fail "$script does not say why it refuses $named"
    # A relative folder named from the project instead: what the script made there goes again.
    local wrong=$project/$named
    if [ "${named#/}" = "$named" ] && [ -e "$wrong" ]; then
        fail "$script claimed $wrong"
        rm -f "$wrong/.lexitab-output"
        while [ "$wrong" != "$project" ] && rmdir "$wrong"; do
            wrong=${wrong%/*}
        done
    fi
}
for script in $scripts; do
    for named in "$users" "$relative"; do
        resolved=$(cd "$work" && realpath -m "$named")
        refused "$script" "$named" "$resolved" "is not empty and not an earlier output of $script"
        [ "$(cat "$resolved/notes/todo.txt" 2>/dev/null)" = "keep me" ] || fail "$script removed or changed $resolved/notes/todo.txt"
        [ "$(ls -A "$resolved")" = notes ] || fail "$script left something in $resolved: $(ls -A "$resolved")"
    done
done
# Through a symlink to the checkout, a folder in the project is still in the project, where the
# package's build would copy the project into itself.
ln -s "$project" "$work/checkout"
tools=$work/checkout/tools refused build-package "checkout/$relative" "$project/$relative" "is in the project: put the package in a build folder or outside the project"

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

finish
