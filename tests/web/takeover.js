// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A new version of the page takes over while a tab is still loading the old one: that tab goes on
// with the old version's files, every one of them, and runs the quiz; the old version's copies go
// once a tab of the new version is the page's only one.
// A new version takes over when the page's only tab asks for it, so a tab that the worker cannot
// see yet (its page still on its way) is what gets switched. That moment cannot be timed from
// outside: the test holds a second tab between the program's two files instead (lexitab.js run,
// lexitab.wasm not yet asked for), and has the waiting version take over as it would have,
// had that tab been the unseen one. The new version carries the bare window of the first-paint
// benchmark as its program, whose lexitab.wasm does not fit the quiz's lexitab.js: a tab given
// one of each fails to start.
// Usage: node takeover.js <tools/build-web output folder>
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { run, siteArgument } = require('./session');
const { copyPageWithProgram, versionOf, remakePage, schoolSite } = require('./pagecopy');

// Runs in the held tab before the page's own scripts: its request for lexitab.wasm waits until
// the test lets it go (lexitabTest.release()).
const holdProgram = `(() => {
    const plain = window.fetch;
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    window.lexitabTest = { asked: false, release };
    window.fetch = function (resource) {
        if (!/lexitab\\.wasm/.test(String(resource)))
            return plain.apply(this, arguments);
        window.lexitabTest.asked = true;
        const args = arguments;
        return held.then(() => plain.apply(this, args));
    };
})();`;

run(async (open) => {
    const site = siteArgument();
    const built = path.join(path.dirname(site), 'build', 'web');
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lexitab-takeover.'));
    try {
        const { root, quiz, second } = schoolSite(site, work);
        copyPageWithProgram(site, second, path.join(built, 'lexitab-baseline'));
        remakePage(second, () => {});
        const first = versionOf(quiz), next = versionOf(second);

        const session = await open(root, { under: 'quiz/' });
        const page = session.page;
        const ours = `caches.keys().then((keys) => keys.filter((key) => key.startsWith('lexitab ')).map((key) => key.split(' ').pop()).sort())`;
        const registration = `navigator.serviceWorker.getRegistrations().then((all) => all.find((r) => r.scope === '${session.url}'))`;

        // The first version, installed and serving the page.
        await session.open();
        await page.waitFor(`${registration}.then((r) => !!(r && r.active))`, 'the page\'s worker did not install', 120000);
        await page.waitFor(`${ours}.then((versions) => versions.join() === '${first}')`, 'the first version was not kept', 60000);

        // The new version on the server; a second tab starts loading the first, held before its
        // program's lexitab.wasm.
        fs.cpSync(second, quiz, { recursive: true });
        const held = await page.newTab();
        await held.send('Page.addScriptToEvaluateOnNewDocument', { source: holdProgram });
        await held.send('Page.navigate', { url: session.url });
        await held.waitFor(`window.lexitabTest && window.lexitabTest.asked`, 'the second tab did not ask for its program', 60000);

        // The first tab finds the new version, which installs and waits: two tabs are open.
        await page.evaluate(`${registration}.then((r) => r.update())`);
        await page.waitFor(`${registration}.then((r) => !!r.waiting)`, 'the new version did not install', 120000);
        // It takes over, as it would have with the second tab not yet seen.
        await page.send('ServiceWorker.enable');
        await page.send('ServiceWorker.skipWaiting', { scopeURL: session.url });
        await page.waitFor(`${registration}.then((r) => !!(r.active && !r.waiting))`, 'the new version did not take over', 60000);
        await held.waitFor(`${registration}.then((r) => navigator.serviceWorker.controller === r.active)`,
            'the new version does not serve the second tab', 10000);

        // The held tab goes on: the old version's program, whole.
        await held.evaluate('window.lexitabTest.release()');
        const tab = Object.create(session);
        tab.page = held;
        await tab.waitForQuiz().catch((error) => {
            throw new Error(`the tab loading the first version while the second took over: ${error.message}`);
        });
        const kept = await page.evaluate(ours);
        if (kept.join() !== [first, next].sort().join())
            throw new Error(`with a tab of the first version open, the browser keeps the copies of ${JSON.stringify(kept)}`);

        // Once a tab of the new version is the only one, the old version's copies go.
        await held.close();
        await page.reload();
        await page.waitFor(`document.documentElement.dataset.state === 'running'`, 'the new version did not start', 60000);
        await page.waitFor(`${ours}.then((versions) => versions.join() === '${next}')`,
            'the first version\'s copies are still kept', 60000).catch(async (error) => {
            throw new Error(`${error.message}: ${JSON.stringify(await page.evaluate(ours))}`);
        });
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
});
