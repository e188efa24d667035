#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with tools/build-package and checks it: lintian finds no error and
# no warning but those we keep, the package holds what a desktop needs and depends on the
# platform plugin, its program is built for the package's architecture, and the whole project
# passes reuse lint. With --arch, the same for a package cross-built for that architecture
# (reuse lint is left to the native run: the project's files are the same). The cross build adds
# that architecture to the machine's and installs libraries for it, so it runs only with
# LEXITAB_CROSS_TESTS=yes (tools/build-and-test sets it where that is allowed) and is skipped
# (exit 77) otherwise.
# The package is built on Debian 12 (tools/build-package), and is judged there too: on another
# release the whole check runs in a fresh Debian 12 root of tools/test-on-fresh-debian, whose
# lintian and reuse are the ones of the release it is built on (another lintian knows other tags).
# Usage: check-package.sh [--arch <Debian architecture>] <output folder>   (an absolute path; the
# build empties it first)
set -eu
arch=$(dpkg --print-architecture)
cross=""
if [ "$1" = "--arch" ]; then
    arch=$2
    cross="--arch $2"
    shift 2
fi
if [ -n "$cross" ] && [ "${LEXITAB_CROSS_TESTS:-}" != yes ]; then
    echo "check-package.sh: skipped: the $arch build would add $arch to this machine's package architectures; LEXITAB_CROSS_TESTS=yes allows it, .ci/run runs it on a fresh Debian root"
    exit 77
fi
out=$1
cd "$(dirname "$0")/../.."

. tools/releases
if [ "$(release_of_host)" != "$release_package" ]; then
    echo "check-package.sh: checking in a fresh Debian $(release_number "$release_package") root, where the package is built"
    # The output folder by its full path without symlinks, which it keeps in the root.
    out=$(realpath -m -- "$out")
    # shellcheck disable=SC2086 # no option, or the option and its value
    in_release_root "$release_package" "$out" --env LEXITAB_CROSS_TESTS="${LEXITAB_CROSS_TESTS:-}" -- \
        tests/package/check-package.sh $cross "$out"
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# shellcheck disable=SC2086 # no option, or the option and its value
tools/build-package $cross "$out"
version=$(dpkg-parsechangelog -S Version)
deb=$out/lexitab_${version}_$arch.deb
changes=${deb%.deb}.changes

# The tags the package keeps are overridden in debian/lexitab.lintian-overrides, with the reason;
# they are shown (O:), and any error or warning besides them fails.
echo "--- lintian"
report=$(lintian --fail-on none --display-info --pedantic --show-overrides "$changes" 2>&1) \
    || fail "lintian did not run"
echo "$report"
echo "$report" | grep -q '^[EW]: ' && fail "lintian reports errors or warnings"

contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for file in ./usr/bin/lexitab ./usr/share/applications/org.lexitab.Lexitab.desktop \
    ./usr/share/metainfo/org.lexitab.Lexitab.metainfo.xml ./usr/share/man/man1/lexitab.1.gz \
    ./usr/share/icons/hicolor/16x16/apps/org.lexitab.Lexitab.png \
    ./usr/share/icons/hicolor/scalable/apps/org.lexitab.Lexitab.svg \
    ./usr/share/doc/lexitab/copyright ./usr/share/doc/lexitab/CREDITS-pictures.md.gz \
    ./usr/share/doc/lexitab/CREDITS-fonts.md.gz; do
    echo "$contents" | grep -qxF "$file" || fail "the package lacks $file"
done
# Qt loads its platform plugin at run time, where dpkg-shlibdeps does not see it.
dpkg-deb --field "$deb" Depends | tr ',' '\n' | grep -qx ' *qt6-qpa-plugins' \
    || fail "the package does not depend on qt6-qpa-plugins"

# The program runs on the machine the package is for: readelf names the machine an ELF file is
# built for, whatever machine reads it.
case $arch in
    amd64) machine="Advanced Micro Devices X86-64" ;;
    arm64) machine=AArch64 ;;
    *) machine="" ;;
esac
if [ -n "$machine" ]; then
    program=$(mktemp)
    dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/lexitab >"$program"
    built_for=$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')
    rm -f "$program"
    [ "$built_for" = "$machine" ] || fail "usr/bin/lexitab is built for \"$built_for\", not for $arch"
else
    fail "no ELF machine known for $arch"
fi

# The project's own files, not what builds wrote beside them: a tarball or a source package has
# no .gitignore for reuse to follow.
if [ -z "$cross" ]; then
    echo "--- reuse lint"
    sources=$(mktemp -d)
    trap 'rm -rf "$sources"' EXIT
    tools/copy-project "$sources"
    reuse --root "$sources" lint || fail "reuse lint"
fi

[ "$failures" = 0 ] || exit 1
echo "PASS"
