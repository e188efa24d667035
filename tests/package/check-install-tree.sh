#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what cmake --install put into a staging root: the program, the menu entry, the
# AppStream data, the icons, the man page and the credits, each read by the tool that desktops
# and package managers read it with.
# Usage: check-install-tree.sh <staging root> <prefix>   (the files are under <root><prefix>)
set -eu

root=$1
tree=$1$2
id=org.lexitab.Lexitab
icon_sizes=$(find "$(dirname "$0")/../../desktop/icons" -name '*.png' -printf '%f\n' | sed 's/\.png$//' | sort -n)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[ -x "$tree/bin/lexitab" ] || fail "bin/lexitab is missing"

entry=$tree/share/applications/$id.desktop
if [ -f "$entry" ]; then
    # Warnings and hints count too: desktops differ in how they treat what the validator doubts.
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate rejects the entry"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ -x "$tree/bin/${exec_line%% *}" ] || fail "the entry starts \"$exec_line\", which is not an installed program"
    [ "$(sed -n 's/^Icon=//p' "$entry")" = "$id" ] || fail "the entry's icon is not $id"
else
    fail "share/applications/$id.desktop is missing"
fi

# validate-tree reads the metainfo file and checks that the menu entry it launches is there.
# AppStream 1.0 (Debian 13) warns of a missing homepage, which the quiz, without a web site of
# its own, has none to give; AppStream 0.16 (Debian 12) knows no such check, and refuses to be
# told of one.
overrides=""
case $(appstreamcli --version) in
*" 0."*) ;;
*) overrides=--override=url-homepage-missing=info ;;
esac
# shellcheck disable=SC2086 # no option, or one
appstreamcli validate-tree --no-net --pedantic $overrides "$root" || fail "appstreamcli validate-tree"

for size in $icon_sizes; do
    icon=$tree/share/icons/hicolor/${size}x$size/apps/$id.png
    if [ -f "$icon" ]; then
        found=$(identify -format '%m %wx%h' "$icon" 2>&1) || true
        [ "$found" = "PNG ${size}x$size" ] || fail "$icon is \"$found\", not a ${size}x$size PNG"
    else
        fail "no ${size}x$size icon"
    fi
done
svg=$tree/share/icons/hicolor/scalable/apps/$id.svg
{ grep -q '<svg' "$svg" && identify "$svg" >/dev/null; } 2>/dev/null || fail "no readable scalable icon"

page=$tree/share/man/man1/lexitab.1
if [ -f "$page" ]; then
    # The check lintian makes: groff's warnings while formatting for an 80-column terminal.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) \
        || fail "man cannot format lexitab.1"
    [ -z "$warnings" ] || fail "man warns on lexitab.1: $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^EXIT STATUS' || fail "lexitab.1 reads without its EXIT STATUS section"
else
    fail "share/man/man1/lexitab.1 is missing"
fi

# The CC BY pictures and the fonts ask for their credits wherever they go.
for credits in CREDITS-pictures.md CREDITS-fonts.md; do
    [ -s "$tree/share/doc/lexitab/$credits" ] || fail "share/doc/lexitab/$credits is missing"
done
grep -q SirOccor "$tree/share/doc/lexitab/CREDITS-pictures.md" 2>/dev/null || fail "the wardrobe's author is not credited"
for text in GPL-3.0-or-later MIT CC0-1.0 CC-BY-3.0; do
    [ -s "$tree/share/doc/lexitab/licenses/$text.txt" ] || fail "the $text licence text is missing"
done

# The program takes no arguments: the installed program shown --help still starts the quiz and
# is still running when it is stopped.
work=$(mktemp -d "${TMPDIR:-/tmp}/lexitab-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
status=0
HOME=$work XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen timeout 5 "$tree/bin/lexitab" --help \
    >"$work/out" 2>&1 || status=$?
[ "$status" = 124 ] || fail "lexitab --help ended with status $status instead of showing the quiz: $(cat "$work/out")"

[ "$failures" = 0 ] || exit 1
echo "PASS"
