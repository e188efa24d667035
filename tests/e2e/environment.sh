#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole play writes no file anywhere: once with home and every XDG folder empty, once with a
# home that cannot be written. Every call that could create, change or remove a file is traced.
# Usage: environment.sh <lexitab executable>
. "$(dirname "$0")/session.sh"
program=$1

file_calls=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,link,linkat
file_calls=$file_calls,symlink,symlinkat,truncate,chmod,fchmodat,chown,fchownat,utimensat,mknodat
unread_call='^[0-9]+ +(\?\?\?\(( <unfinished \.\.\.>|\) += \?)?|<\.\.\. \?\?\? resumed>\) += \?)$'

# play_traced <label> [env-command...]: a full play under strace, closed through the window manager.
play_traced() {
    label=$1
    shift
    start_program "$program" strace -f -qq -o "$work/trace" -e trace="$file_calls" \
        -e status=successful "$@"
    find_window
    play_all_pages
    wmctrl -i -c "$window"
    wait_program_exit
    [ "$exit_code" = 0 ] || fail "$label: exit code $exit_code: $(cat "$work/program.err")"
    # A thread that the exit ends as it enters a call leaves strace unable to read the call: it logs
    # "???(", gluing the next line on at times. The kernel skips such a call, so it is left out.
    sed -E 's/\?\?\?\(([0-9])/???(\n\1/g' "$work/trace" | grep -vE "$unread_call" >"$work/calls" || true
    # Reading is all that may happen to files; only the null device may be opened for writing.
    writes=$(grep -E '(open|openat|creat)\(' "$work/calls" | grep -E 'O_WRONLY|O_RDWR|O_CREAT' \
        | grep -vE '"/dev/(null|tty|dri/[a-z0-9]+)"' || true)
    others=$(grep -vE '^[0-9]+ +((open|openat)\(|\+\+\+|---)' "$work/calls" || true)
    [ -z "$writes$others" ] || fail "$label: the program wrote to files:
$writes$others"
    [ -z "$(left_files)" ] || fail "$label: the program left files: $(left_files)"
}

start_x
play_traced "empty home and XDG folders"

# A read-only home. Root may write anywhere, so root plays as nobody, who owns only the runtime
# folder it is given.
readonly_home="$work/readonly-home"
mkdir -p "$readonly_home"
chmod 555 "$readonly_home"
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$work"
    # The build folder may sit where nobody cannot reach; the program needs nothing beside it.
    cp "$program" "$work/lexitab"
    program="$work/lexitab"
    as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    make_empty_home
    chown nobody "$work/run"
else
    as_player=()
fi
play_traced "read-only home" env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME \
    -u XDG_STATE_HOME HOME="$readonly_home" "${as_player[@]}"
echo PASS
