#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later
# web/make-page on a page of made-up files: the worker's version changes with its own code as
# well as with the page's files, so that a new worker never installs into the cache of the
# version that serves the page (a failed install drops the cache it installed into); index.html
# asks for the files by that version, and the worker's list holds index.html as it is then.
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

# page <folder> <worker template>: a made-up installed page, finished by a copy of make-page
# beside that template; the worker's version in <folder>/version. Called directly, not in $(…),
# so that a failure it counts is counted here.
page() {
    mkdir -p "$1/site/licences" "$1/tools"
    printf '<!DOCTYPE html>\n<script src="qtloader.js?v=@VERSION@"></script>\n<script src="lexitab-page.js?v=@VERSION@"></script>\n' \
        >"$1/site/index.html"
    printf 'wasm' >"$1/site/lexitab.wasm"
    for file in lexitab.js lexitab-page.js qtloader.js; do
        echo "// $file" >"$1/site/$file"
    done
    cp "$project/web/make-page" "$1/tools/make-page"
    cp "$2" "$1/tools/sw.js.in"
    "$1/tools/make-page" "$1/site" || fail "make-page failed on $1"
    sed -n "s/^const version = '\(.*\)';$/\1/p" "$1/site/sw.js" 2>/dev/null >"$1/version" || true
}

page "$work/a" "$project/web/sw.js.in"
first=$(cat "$work/a/version")
[ -n "$first" ] || fail "no version in the worker"
asks=$(grep -c "\.js?v=$first\"" "$work/a/site/index.html" || true)
[ "$asks" = 2 ] || fail "index.html asks for $asks of its two scripts by the version $first"
listed=$(sed -n "s/^const needed = \[\['\.\/', '\([0-9a-f]*\)'\].*/\1/p" "$work/a/site/sw.js")
[ "$listed" = "$(sha256sum "$work/a/site/index.html" | cut -d' ' -f1)" ] ||
    fail "the worker's list holds another index.html than the page's (${listed:-none})"
page "$work/b" "$project/web/sw.js.in"
again=$(cat "$work/b/version")
[ "$again" = "$first" ] || fail "the same page made two versions, $first and $again"
sed 's|^// Keeps|// A new worker. Keeps|' "$project/web/sw.js.in" >"$work/sw.js.in"
page "$work/c" "$work/sw.js.in"
changed=$(cat "$work/c/version")
[ "$changed" != "$first" ] || fail "a worker of other code has the old files' version $first"
# An index.html that does not ask by version (an old one, or one finished already) is refused.
page "$work/d" "$project/web/sw.js.in"
rm "$work/d/site/sw.js"
if "$work/d/tools/make-page" "$work/d/site" 2>"$work/d/said"; then
    fail "make-page took an index.html that asks for no version"
fi
grep -q "does not ask for its files by version" "$work/d/said" || fail "make-page did not say why: $(cat "$work/d/said")"
finish
