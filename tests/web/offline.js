// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// After one visit the quiz starts without network: the service worker keeps exactly the page's
// own files and nothing else is stored; with the server stopped, a reload still shows the quiz,
// and it answers.
// Usage: node offline.js <tools/build-web output folder>
'use strict';

const { run, siteArgument, checkAnsweredPage, pageFiles } = require('./session');

run(async (open) => {
    const site = siteArgument();
    const session = await open(site);
    const page = session.page;
    await session.open();

    // The worker has taken over the page and kept its files.
    await page.waitFor('navigator.serviceWorker.controller !== null', 'no service worker took over the page', 120000);
    const kept = await page.evaluate(`(async () => {
        const names = await caches.keys();
        const caches_ = {};
        for (const name of names)
            caches_[name] = (await (await caches.open(name)).keys()).map((request) => request.url).sort();
        return caches_;
    })()`);
    const names = Object.keys(kept);
    if (names.length !== 1)
        throw new Error(`the page keeps ${names.length} caches: ${names.join(', ')}`);
    const expected = pageFiles(site, session.url);
    const got = kept[names[0]];
    const missing = expected.filter((url) => !got.includes(url));
    const extra = got.filter((url) => !expected.includes(url));
    if (missing.length || extra.length)
        throw new Error(`the worker keeps other files than the page's: missing ${missing.join(' ')}; extra ${extra.join(' ')}`);

    // Nothing else stored: no cookies, web storage or databases; the browser's account of the
    // origin's storage names only the worker and its cache.
    const other = await page.evaluate(`(async () => [document.cookie, localStorage.length, sessionStorage.length,
        (await indexedDB.databases()).length])()`);
    if (other.join() !== ',0,0,0')
        throw new Error(`the page stored more: cookies "${other[0]}", ${other[1]} local and ${other[2]} session items, ${other[3]} databases`);
    // (Only chromium gives that account to its automation.)
    const used = await page.storageTypes() || [];
    if (used.some((type) => type !== 'cache_storage' && type !== 'service_workers'))
        throw new Error(`the origin's storage holds: ${used.join(', ')}`);

    // Offline: the server is gone, so only the worker's copies can bring the quiz back.
    await session.stopServer();
    const reachable = await page.evaluate(`fetch('${session.url}not-a-page-file', { cache: 'no-store' }).then(() => true, () => false)`);
    if (reachable)
        throw new Error('the server still answers');
    await page.reload();
    await session.waitForQuiz();
    await session.clickSlot(3);
    checkAnsweredPage(await session.shot(), 1, 3);
});
