#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# The X server start of the end-to-end tests (session.sh) against a stand-in Xvfb that ends at its
# first starts, as a server does that lost its display number to one started beside it: the start
# is tried again, and a server that never stays up fails the test with its log.
set -eu
session=$(cd "$(dirname "$0")" && pwd)/session.sh
bin=$(mktemp -d /tmp/lexitab-x-start.XXXXXX)
trap 'rm -rf "$bin"' EXIT
# Ends at each of its first $XVFB_ENDINGS starts: "before" naming a display, or "after" it.
cat >"$bin/Xvfb" <<'STAND_IN'
#!/bin/sh
count=$(($(cat "$XVFB_STARTS" 2>/dev/null || echo 0) + 1))
echo "$count" >"$XVFB_STARTS"
if [ "$count" -le "$XVFB_ENDINGS" ]; then
    [ "$XVFB_ENDS" = before ] || echo 42 >&3
    echo "Fatal server error: Server is already active for display 42" >&2
    exit 1
fi
echo 43 >&3
: >"$XVFB_STARTS.up"
exec sleep 60
STAND_IN
# Answers once a server stays up, as only a live server does.
printf '#!/bin/sh\n[ -e "$XVFB_STARTS.up" ]\n' >"$bin/xprop"
chmod +x "$bin/Xvfb" "$bin/xprop"

failures=0
# <endings> <before|after> <expected: the display, or "fail">
for case in "0 before :43" "1 before :43" "2 after :43" "3 after fail" "3 before fail"; do
    read -r endings ends expected <<<"$case"
    rm -f "$bin/starts" "$bin/starts.up"
    status=0
    output=$(PATH="$bin:$PATH" XVFB_STARTS="$bin/starts" XVFB_ENDINGS=$endings XVFB_ENDS=$ends \
        bash -c '. "$1" && start_x_server && echo "DISPLAY=$DISPLAY"' sh "$session" 2>&1) || status=$?
    starts=$(cat "$bin/starts")
    if [ "$expected" = fail ]; then
        if [ "$status" = 0 ] || ! grep -q "FAIL: Xvfb did not start" <<<"$output" || ! grep -q "already active" <<<"$output"; then
            echo "FAIL: $case: not failed with the server's log: $output" >&2
            failures=$((failures + 1))
        fi
    elif [ "$status" != 0 ] || ! grep -qx "DISPLAY=$expected" <<<"$output" || [ "$starts" != $((endings + 1)) ]; then
        echo "FAIL: $case: exit code $status after $starts starts: $output" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" = 0 ] || exit 1
echo PASS
