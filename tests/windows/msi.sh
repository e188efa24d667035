#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# The MSI as a school's IT deploys it, under Wine: a silent install for all users puts the
# program, its notices, a Start-menu entry and an "Apps and features" entry in place; a newer
# version installed over it replaces it; a silent uninstall leaves nothing of it behind.
# Usage: msi.sh <tools/build-windows output folder>
. "$(dirname "$0")/../e2e/session.sh"
. "$(dirname "$0")/wine.sh"
out=$1

msi=$(find "$out" -maxdepth 1 -name 'Lexitab-*-x64.msi')
zip=${msi%.msi}.zip
[ -f "$msi" ] && [ -f "$zip" ] || fail "no MSI and zip in $out"
version=$(basename "$msi" | sed 's/^Lexitab-\(.*\)-x64\.msi$/\1/')

# For every user of the machine, whoever runs msiexec.
msiinfo export "$msi" Property | tr -d '\r' | grep -qx 'ALLUSERS	1' || fail "the MSI does not install for all users"

start_x_server
make_prefix
before=$(prefix_contents)

# check_installed <version> <MSI>: the files, the Start-menu entry and the "Apps and features"
# entry of that version are in place, and no other version's.
check_installed() {
    [ "$msi_code" = 0 ] || fail "msiexec /i gave exit code $msi_code: $(cat "$work/msiexec.log")"
    [ -f "$program_files/lexitab.exe" ] || fail "no lexitab.exe in Program Files\\Lexitab"
    # The MSI and the zip hold the same files.
    (cd "$program_files" && find . -type f | LC_ALL=C sort) >"$work/installed.txt"
    unzip -Z1 "$zip" | grep -v '/$' | sed 's|^Lexitab/|./|' | LC_ALL=C sort >"$work/zipped.txt"
    diff "$work/zipped.txt" "$work/installed.txt" >&2 || fail "the MSI installs other files than the zip holds"
    unzip -p "$zip" Lexitab/lexitab.exe | cmp -s - "$program_files/lexitab.exe" \
        || fail "the MSI's lexitab.exe differs from the zip's"
    for notice in LICENSE.txt CREDITS-pictures.md CREDITS-fonts.md third-party/README.txt \
        third-party/qt/LGPL-3.0-only.txt third-party/mingw-w64/debian-copyright.txt; do
        [ -s "$program_files/$notice" ] || fail "the install has no $notice"
    done
    # Windows puts a per-machine entry in the common Start menu; Wine puts it in the user's.
    links=$(find "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
        "$WINEPREFIX/drive_c/users" -name 'Lexitab.lnk' 2>/dev/null)
    [ "$(echo "$links" | grep -c .)" = 1 ] || fail "not one Start-menu entry but: $links"
    grep -a -q 'lexitab\.exe' "$links" || fail "the Start-menu entry does not start lexitab.exe"

    uninstall=HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall
    codes=$(wine reg query "$uninstall" /reg:64 2>/dev/null | tr -d '\r' | sed -n 's/.*\\\({[0-9A-F-]*}\)$/\1/p' \
        | while read -r code; do
            [ "$(registry_value "$uninstall\\$code" DisplayName)" = Lexitab ] && echo "$code"
        done)
    [ "$(echo "$codes" | grep -c .)" = 1 ] || fail "not one \"Apps and features\" entry of Lexitab but: $codes"
    product_code=$codes
    entry=$uninstall\\$product_code
    [ "$(registry_value "$entry" DisplayVersion)" = "$1" ] || fail "the entry's version is not $1"
    [ "$(registry_value "$entry" Publisher)" = "The Lexitab team" ] || fail "the entry names no publisher"
    # The icon "Apps and features" shows: Windows Installer keeps it with the product.
    # Windows Installer keys the product by its code with each group's hex digits reversed.
    packed=$(echo "$product_code" | tr -d '{}-' | sed -E 's/^(.{8})(.{4})(.{4})(.{16})$/\1 \2 \3 \4/' \
        | awk '{ for (i = 1; i <= 3; ++i) for (j = length($i); j > 0; --j) printf "%s", substr($i, j, 1)
                 for (j = 1; j < length($4); j += 2) printf "%s%s", substr($4, j + 1, 1), substr($4, j, 1) }')
    icon=$(registry_value "HKLM\\Software\\Classes\\Installer\\Products\\$packed" ProductIcon)
    [ -n "$icon" ] && [ -s "$(winepath -u "$icon")" ] || fail "the entry has no icon ($icon)"
}

msiexec /i "$(windows_path "$msi")" /qn
check_installed "$version"
first_code=$product_code

# A newer version with the same upgrade code replaces this one: the same package with a
# higher version, made from the build's own MSI description.
newer=$(echo "$version" | awk -F. '{ print $1 "." $2 "." $3 + 1 }')
mkdir "$work/newer"
sed "s/ Version=\"$version\"/ Version=\"$newer\"/" "$out/build/windows/lexitab.wxs" >"$work/newer/lexitab.wxs"
(cd "$out" && wixl --arch x64 -D Stage=stage/Lexitab -D Icon=build/windows/lexitab.ico -D Win64=yes \
    -o "$work/newer/Lexitab.msi" "$work/newer/lexitab.wxs" notices.wxs) 2>"$work/wixl.log" \
    || fail "wixl: $(cat "$work/wixl.log")"
msiexec /i "$(windows_path "$work/newer/Lexitab.msi")" /qn
check_installed "$newer"
[ "$product_code" != "$first_code" ] || fail "the newer version has the same product code"

msiexec /x "$(windows_path "$work/newer/Lexitab.msi")" /qn
[ "$msi_code" = 0 ] || fail "msiexec /x gave exit code $msi_code: $(cat "$work/msiexec.log")"
after=$(prefix_contents)
[ "$before" = "$after" ] || fail "the uninstall left this behind: $(diff <(echo "$before") <(echo "$after"))"
echo "PASS"
