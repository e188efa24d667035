// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The page of tools/build-web with another program of the same build in the quiz's place: the
// damaged quiz of the start-up error test, the bare window of the first-paint benchmark.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

// copyPageWithProgram(site, folder, program): copies the page folder `site` to `folder` (a new
// path) and puts `program`.js and .wasm in as lexitab.js and lexitab.wasm, without the quiz's
// compressed copies of them, which a server would send instead. Links are followed, so that the
// program is written into the copy, never through a link into the page it was copied from.
function copyPageWithProgram(site, folder, program) {
    fs.cpSync(site, folder, { recursive: true, dereference: true });
    for (const suffix of ['js', 'wasm']) {
        const from = `${program}.${suffix}`;
        if (!fs.existsSync(from))
            throw new Error(`no ${from}`);
        const file = path.join(folder, `lexitab.${suffix}`);
        fs.copyFileSync(from, file);
        for (const compressed of ['gz', 'br'])
            fs.rmSync(`${file}.${compressed}`, { force: true });
    }
}

module.exports = { copyPageWithProgram };
