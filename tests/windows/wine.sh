# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the Windows tests, after ../e2e/session.sh: a Wine prefix of the test's own in the
# session's work folder, the MSI installed into it, and what the install left there.
# Source it; it stops only the Wine server of its own prefix.

export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all
# How the program is started: by Wine, without the temporary folder session.sh gives a Linux
# program, since Debian 13's Wine 10 aborts at its start ("free(): invalid pointer") when TMPDIR
# names another folder than /tmp. The program still writes nothing outside what it is given.
wine_start=(env -u TMPDIR wine)
# No menu entries written into the home folder, and no offer to install Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"

stop_wine_and_session() {
    # A key held by xdotool when a window went away stays held in Xvfb for the next test.
    [ -n "${DISPLAY:-}" ] && xdotool keyup Alt_L F4 Return 2>/dev/null
    # The server writes the registry as it ends: wait for it before the prefix is removed.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    # A server that wineserver -w itself started, or a Wine process still on its way out, may
    # still write into the prefix: every process of this prefix must be gone first.
    for _ in $(seq 100); do
        [ -z "$(prefix_processes)" ] && break
        sleep 0.1
    done
    # shellcheck disable=SC2046 # a list of PIDs
    kill -9 $(prefix_processes) 2>/dev/null || true
    stop_session
}

# prefix_processes: the Wine processes (the server, the preloaded programs) of this test's prefix.
prefix_processes() {
    local proc
    for proc in /proc/[0-9]*; do
        case $(readlink "$proc/exe" 2>/dev/null) in
        */wine*) grep -qsz "^WINEPREFIX=$WINEPREFIX\$" "$proc/environ" && echo "${proc#/proc/}" ;;
        esac
    done
    return 0
}
trap stop_wine_and_session EXIT

# make_prefix: a new Wine prefix, ready once wineboot is done.
make_prefix() {
    wine wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$work/wineboot.log")"
    wineserver -w
}

# msiexec <arguments>: runs msiexec in the prefix and waits until Wine has written its registry.
# Sets msi_code to msiexec's exit code.
msiexec() {
    msi_code=0
    wine msiexec "$@" >>"$work/msiexec.log" 2>&1 || msi_code=$?
    wineserver -w
}

# windows_path <file>: the file's name as Windows programs in the prefix see it.
windows_path() {
    winepath -w "$1"
}

program_files="$WINEPREFIX/drive_c/Program Files/Lexitab"
installed_program='C:\Program Files\Lexitab\lexitab.exe'

# prefix_contents: every file and folder of the prefix's drive C, and every registry key and
# value of the prefix that names Lexitab. Windows Installer's own folder, which every Windows
# has and Wine makes at the first install, counts only with what it holds.
prefix_contents() {
    (cd "$WINEPREFIX/drive_c" && find . ! -path ./windows/Installer | LC_ALL=C sort)
    grep -i -h lexitab "$WINEPREFIX"/*.reg | LC_ALL=C sort || true
}

# registry_value <key> <name>: the value in the 64-bit registry, or nothing.
registry_value() {
    wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' \
        | awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print }'
}
