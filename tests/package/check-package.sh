#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with tools/build-package and checks it: lintian finds no error and
# no warning but those we keep, the package holds what a desktop needs and depends on the
# platform plugin, and the whole project passes reuse lint.
# Usage: check-package.sh <output folder>   (an absolute path; the build empties it first)
set -eu
out=$1
cd "$(dirname "$0")/../.."

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

tools/build-package "$out"
version=$(dpkg-parsechangelog -S Version)
deb=$out/lexitab_${version}_$(dpkg --print-architecture).deb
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

# The project's own files, not what builds wrote beside them: a tarball or a source package has
# no .gitignore for reuse to follow.
echo "--- reuse lint"
sources=$(mktemp -d)
trap 'rm -rf "$sources"' EXIT
tools/copy-project "$sources"
reuse --root "$sources" lint || fail "reuse lint"

[ "$failures" = 0 ] || exit 1
echo "PASS"
