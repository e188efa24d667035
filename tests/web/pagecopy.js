// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The page of tools/build-web with another program of the same build in the quiz's place: the
// damaged quiz of the start-up error test, the bare window of the first-paint benchmark; and
// other versions of the page, finished by web/make-page as the build finishes it.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const makePage = path.join(__dirname, '..', '..', 'web', 'make-page');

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

// filesUnder(folder): the paths of every file in the folder and its sub-folders.
function filesUnder(folder) {
    return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
        const file = path.join(folder, entry.name);
        return entry.isDirectory() ? filesUnder(file) : [file];
    });
}

// versionOf(folder): the version web/make-page wrote into the folder's worker.
function versionOf(folder) {
    return /const version = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];
}

// remakePage(folder, change): the finished page in `folder` taken back to what the install lays
// out (what web/make-page adds goes, and index.html asks for no version yet), changed by
// change(folder), and finished anew: another version of the page.
function remakePage(folder, change) {
    for (const file of filesUnder(folder).filter((file) => /\.(gz|br)$/.test(file)))
        fs.rmSync(file);
    fs.rmSync(path.join(folder, 'sw.js'));
    fs.rmSync(path.join(folder, 'licences', 'index.html'));
    const index = path.join(folder, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace(/\?v=[0-9a-f]{16}"/g, '?v=@VERSION@"'));
    change(folder);
    execFileSync(makePage, [folder], { stdio: 'inherit' });
}

// schoolSite(site, work): a school's site in the folder `work`, the page of `site` in its
// sub-folder quiz/: the site's root, the page's folder, and where another version of the page may
// be made before it is copied over the first.
function schoolSite(site, work) {
    const root = path.join(work, 'root');
    const quiz = path.join(root, 'quiz');
    fs.mkdirSync(root);
    fs.cpSync(site, quiz, { recursive: true, dereference: true });
    return { root, quiz, second: path.join(work, 'second') };
}

module.exports = { copyPageWithProgram, versionOf, remakePage, schoolSite };
