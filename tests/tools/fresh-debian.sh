#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/test-on-fresh-debian with its caches reached through a symlink, as where an administrator
# moved /var/cache/lexitab to a bigger disk (here one whose path has a space, which findmnt writes
# as \x20): the folders it shares with the root are bind mounts on the same file system as the
# root, and removing the root must never reach into them. The root is a tiny one (sh and env)
# that a stand-in debootstrap makes in a moment. Runs as root only: it makes mounts, in a mount
# namespace of the script's own.
# shellcheck source=common.sh disable=SC2016 # the stand-ins' code is theirs to expand
. "$(dirname "$0")/common.sh"
[ "$(id -u)" = 0 ] || { echo "SKIP: makes mounts, as root only"; exit 77; }

mkdir -p "$work/big disk/lexitab" "$work/debootstrap"
ln -s "$work/big disk/lexitab" "$work/cache"
export LEXITAB_FRESH_DEBIAN_CACHE=$work/cache/fresh-debian LEXITAB_WINDOWS_CACHE=$work/cache/windows \
    LEXITAB_WEB_CACHE=$work/cache/web
for dir in windows web; do
    mkdir -p "$work/cache/$dir/0123456789abcdef"
    echo "a Qt build" >"$work/cache/$dir/0123456789abcdef/complete"
done
mkdir -p "$work/cache/fresh-debian/debs"
echo "a package" >"$work/cache/fresh-debian/debs/keep_1.0_all.deb"

# The root: sh and env with the libraries they load, and the folders the script fills.
programs="/bin/sh /usr/bin/env"
for program in $programs; do
    cp -L --parents "$program" "$work/debootstrap"
    for library in $(ldd "$program" | grep -oE '/[^ ]+'); do
        cp -L --parents "$library" "$work/debootstrap"
    done
done
mkdir -p "$work/debootstrap/"{etc/apt,var/cache/apt/archives,var/lib/apt/lists,proc,sys,dev,root,tmp}
fake debootstrap 'eval "target=\${$(($# - 1))}"; cp -a "'"$work"'/debootstrap/." "$target/"'
# The mirror of this machine's own release, which the root's release replaces.
fake apt-get '[ "$1" = indextargets ] && echo "http://deb.debian.org/debian '"$(. /etc/os-release && echo "$VERSION_CODENAME")"' main"'

# Each run's command reads every shared cache's file in the root.
reads='for file in /var/cache/lexitab/windows/0123456789abcdef/complete /var/cache/lexitab/web/0123456789abcdef/complete /var/cache/lexitab/fresh-debian/debs/keep_1.0_all.deb; do read -r line <"$file" || exit 1; done'
# <case> <what the run must say, ERE, or -> <how many roots it leaves>:
#   plain     nothing in the way
#   umount    umount does nothing: the mounts stay, so the root must stay
#   findmnt   the mount table cannot be read: still mounted for all the script can tell
#   again     a run after those: it removes the roots they left
for case in "plain - 0" "umount still.has.mounts 1" "findmnt could.not.tell 2" "again removing 0"; do
    read -r name said left <<<"$case"
    rm -f "$work/bin/umount" "$work/bin/findmnt"
    case $name in
    umount) fake umount 'exit 0' ;;
    findmnt) fake findmnt 'exit 1' ;;
    esac
    status=0
    "$project/tools/test-on-fresh-debian" --no-project -- /bin/sh -c "$reads" >"$work/out" 2>&1 || status=$?
    [ "$status" = 0 ] || { cat "$work/out"; fail "$name: the run ended with $status, not 0"; }
    [ "$said" = - ] || grep -Eq "$said" "$work/out" || { cat "$work/out"; fail "$name: the run did not say: $said"; }
    for dir in windows web; do
        [ -f "$work/big disk/lexitab/$dir/0123456789abcdef/complete" ] || fail "$name: the $dir cache's build is gone"
    done
    [ -f "$work/big disk/lexitab/fresh-debian/debs/keep_1.0_all.deb" ] || fail "$name: the downloaded packages are gone"
    roots=$(find "$work/big disk/lexitab/fresh-debian/roots" -mindepth 1 -maxdepth 1 -type d | wc -l)
    [ "$roots" = "$left" ] || fail "$name: $roots roots left, not $left"
done
finish
