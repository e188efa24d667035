// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A school's server, the page in a sub-folder (/quiz/), updated by copying a new version over
// the old one while pupils work. A browser that looks for a new version while the upload is
// half done (the new sw.js there, lexitab.wasm cut short) must go on showing the old quiz;
// once the upload is complete, the new version replaces it; when the page is taken down, the
// browser drops its copies instead of showing the old quiz for ever.
// The second version is the page with a changed index.html, finished by web/make-page as the
// build finishes it. Neither version has compressed copies of lexitab.wasm, so that the cut
// file is what the server sends (as a server without static compression does).
// Usage: node redeploy.js <tools/build-web output folder>
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { run, siteArgument, pageFiles, sleep } = require('./session');

const makePage = path.join(__dirname, '..', '..', 'web', 'make-page');

// versionOf(folder): the version web/make-page wrote into the folder's worker.
function versionOf(folder) {
    return /const version = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];
}

// filesUnder(folder): the paths of every file in the folder and its sub-folders.
function filesUnder(folder) {
    return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
        const file = path.join(folder, entry.name);
        return entry.isDirectory() ? filesUnder(file) : [file];
    });
}

// withoutWasmCopies(folder): the folder without the compressed copies of its program.
function withoutWasmCopies(folder) {
    for (const suffix of ['gz', 'br'])
        fs.rmSync(path.join(folder, `lexitab.wasm.${suffix}`), { force: true });
}

// secondVersion(site, folder): the page of `site` with a mark in index.html, finished anew.
function secondVersion(site, folder) {
    fs.cpSync(site, folder, { recursive: true, dereference: true });
    // Back to what the install lays out: what web/make-page adds goes.
    for (const file of filesUnder(folder).filter((file) => /\.(gz|br)$/.test(file)))
        fs.rmSync(file);
    fs.rmSync(path.join(folder, 'sw.js'));
    fs.rmSync(path.join(folder, 'licences', 'index.html'));
    const index = path.join(folder, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<meta charset="utf-8">',
        '<meta charset="utf-8">\n<meta name="lexitab-test-version" content="2">'));
    execFileSync(makePage, [folder], { stdio: 'inherit' });
    withoutWasmCopies(folder);
}

run(async (open) => {
    const site = siteArgument();
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lexitab-redeploy.'));
    try {
        const root = path.join(work, 'root');
        const quiz = path.join(root, 'quiz');
        const second = path.join(work, 'second');
        fs.mkdirSync(root);
        fs.cpSync(site, quiz, { recursive: true, dereference: true });
        withoutWasmCopies(quiz);
        secondVersion(site, second);
        const first = versionOf(quiz), next = versionOf(second);
        if (first === next)
            throw new Error('the second version has the first one\'s version');

        const session = await open(root, { under: 'quiz/' });
        const page = session.page;
        const firstFiles = pageFiles(quiz, session.url).length, nextFiles = pageFiles(second, session.url).length;
        // Which version the tab shows, and which copies the browser keeps for the page.
        const shown = () => page.evaluate(`document.querySelector('meta[name="lexitab-test-version"]') ? 'second' : 'first'`);
        const kept = () => page.evaluate(`caches.keys().then((keys) => keys.filter((key) => key.startsWith('lexitab ')))`);
        const expectKept = async (version, what) => {
            const names = await page.waitFor(`caches.keys().then((keys) => {
                const ours = keys.filter((key) => key.startsWith('lexitab '));
                return ours.length === 1 && ours[0].endsWith(' ${version}') && ours;
            })`, what, 60000).catch(async (error) => {
                throw new Error(`${error.message}; the browser keeps ${JSON.stringify(await kept())}`);
            });
            const count = await page.evaluate(`caches.open(${JSON.stringify(names[0])}).then((cache) => cache.keys()).then((keys) => keys.length)`);
            const listed = version === first ? firstFiles : nextFiles;
            if (count !== listed)
                throw new Error(`${what}: the browser keeps ${count} of the ${listed} files`);
        };
        // What a browser does now and then on its own: look for a new version of the worker, and
        // let it install (or fail to).
        const lookForUpdate = () => page.waitFor(`navigator.serviceWorker.getRegistration().then(async (registration) => {
            await registration.update().catch(() => {});
            for (let i = 0; i < 600 && registration.installing; ++i)
                await new Promise((resolve) => setTimeout(resolve, 100));
            return !registration.installing;
        })`, 'the new worker did not finish installing', 120000);
        const reloadShowing = async (version, when) => {
            await page.reload();
            await session.waitForQuiz().catch((error) => { throw new Error(`${when}: ${error.message}`); });
            const got = await shown();
            if (got !== version)
                throw new Error(`${when}: the tab shows the ${got} version, not the ${version}`);
        };

        // The first version, installed on a first visit.
        await session.open();
        await page.waitFor('navigator.serviceWorker.controller !== null', 'no service worker took over the page', 120000);
        await expectKept(first, 'after the first visit');

        // Half an upload: the new worker has come (with its compressed copies, which the server
        // sends in its place), lexitab.wasm only half of it.
        for (const file of ['sw.js', 'sw.js.gz', 'sw.js.br'])
            fs.copyFileSync(path.join(second, file), path.join(quiz, file));
        const wasm = fs.readFileSync(path.join(second, 'lexitab.wasm'));
        fs.writeFileSync(path.join(quiz, 'lexitab.wasm'), wasm.subarray(0, wasm.length >> 1));
        await reloadShowing('first', 'during the upload');
        await lookForUpdate();
        await reloadShowing('first', 'after a look for a new version during the upload');
        await expectKept(first, 'during the upload');
        const told = () => page.console.some((line) => /Lexitab: .*lexitab\.wasm/.test(line));
        for (let i = 0; i < 100 && !told(); ++i)
            await sleep(100);
        if (!told())
            throw new Error(`the console does not say why the new version is not kept: ${page.console.join(' | ')}`);

        // The upload complete: the next visit installs the new version, the one after shows it.
        fs.cpSync(second, quiz, { recursive: true });
        await reloadShowing('first', 'just after the upload');
        await lookForUpdate();
        await expectKept(next, 'after the upload');
        await reloadShowing('second', 'after the upload');

        // The page taken down: on the next visit the browser still shows its copy, then drops
        // the worker and the copies; the visit after that finds what the server has, nothing.
        fs.rmSync(quiz, { recursive: true });
        await page.reload();
        await page.waitFor(`navigator.serviceWorker.getRegistrations().then(async (registrations) =>
            registrations.length === 0 && (await caches.keys()).every((key) => !key.startsWith('lexitab ')))`,
        'the browser still keeps the page taken down', 60000).catch(async (error) => {
            throw new Error(`${error.message}: ${JSON.stringify(await kept())}`);
        });
        await page.reload();
        if (await page.evaluate(`document.getElementById('quiz') !== null`))
            throw new Error('the page taken down still shows the quiz');
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
});
