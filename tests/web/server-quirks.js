// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// School servers that serve the page in their own way, and what the browser keeps of it:
//   - one that refuses some files' types (IIS answers 404.3 for types missing from its list,
//     .md and .webmanifest among them): the quiz is kept for offline use all the same, without
//     those files, and the console names them;
//   - one that sends index.html on to ./ (a redirect): what the browser keeps must still answer
//     a navigation, so the licences link and the way back to the quiz work, online too;
//   - one that sends Vary: * (no answer of it may be stored as it is): the browser keeps its own
//     copies all the same;
//   - one that answers 410 Gone for a page taken down (redeploy.js has the folder removed, 404):
//     the browser drops its copies.
// Usage: node server-quirks.js <tools/build-web output folder>
'use strict';

const { run, siteArgument, pageFiles, sleep } = require('./session');

const refusedTypes = /\.(md|webmanifest)$/;
let takenDown = false;

const cases = [
    {
        name: 'a server that refuses .md and .webmanifest files',
        hook: (request, response, name) => {
            if (!refusedTypes.test(name))
                return false;
            response.writeHead(404, 'Not Found', { 'Content-Type': 'text/html' }).end('<h1>404.3 Not Found</h1>\n');
            return true;
        },
        async check(session, kept) {
            const refused = kept.missing.filter((url) => refusedTypes.test(url));
            if (refused.length !== kept.missing.length || kept.got.some((url) => refusedTypes.test(url)))
                throw new Error(`the browser keeps other files than those the server sent: missing ${kept.missing.join(' ')}`);
            const told = () => session.page.console.find((line) => /Lexitab: .*CREDITS-pictures\.md.*404/.test(line) &&
                /lexitab\.webmanifest/.test(line));
            for (let i = 0; i < 100 && !told(); ++i)
                await sleep(100);
            if (!told())
                throw new Error(`the console does not name the files kept without: ${session.page.console.join(' | ')}`);
        },
    },
    {
        name: 'a server that sends index.html on to ./',
        hook: (request, response, name) => {
            if (!name.endsWith('/index.html'))
                return false;
            response.writeHead(301, { Location: './' }).end();
            return true;
        },
        async check(session, kept) {
            if (kept.missing.length)
                throw new Error(`the browser does not keep ${kept.missing.join(' ')}`);
            // The footer's link, and the licences page's way back, as a pupil follows them.
            const page = session.page;
            await page.goto(new URL('licences/index.html', session.url).href);
            const title = await page.evaluate('document.title');
            if (title !== 'Lexitab: licences and credits')
                throw new Error(`the licences link shows "${title}"`);
            await page.goto(new URL('licences/../index.html', session.url).href);
            await session.waitForQuiz();
        },
    },
    {
        // Vary: * forbids storing the answer as it is; the browser keeps its own copy instead.
        name: 'a server that sends Vary: * with every file',
        hook: (request, response) => {
            response.setHeader('Vary', '*');
            return false;
        },
        async check(session, kept) {
            if (kept.missing.length)
                throw new Error(`the browser does not keep ${kept.missing.join(' ')}`);
        },
    },
    {
        name: 'a server that answers 410 Gone for a page taken down',
        hook: (request, response) => {
            if (!takenDown)
                return false;
            response.writeHead(410, 'Gone').end();
            return true;
        },
        async check(session) {
            takenDown = true;
            await session.page.reload();
            await session.page.waitFor(`navigator.serviceWorker.getRegistrations().then(async (registrations) =>
                registrations.length === 0 && (await caches.keys()).length === 0)`, 'the browser still keeps the page taken down', 60000);
        },
    },
];

run(async (open) => {
    let hook = () => false;
    const site = siteArgument();
    const session = await open(site, { hook: (...args) => hook(...args) });
    const failures = [];
    for (const quirk of cases) {
        hook = quirk.hook;
        // A tab of its own for each server: its own worker and copies.
        session.page = await session.browser.newPage();
        try {
            await session.open();
            await session.page.waitFor('navigator.serviceWorker.controller !== null', 'no service worker took over the page', 120000);
            const got = await session.page.evaluate(`caches.keys().then(async (names) => names.length === 1 ?
                (await (await caches.open(names[0])).keys()).map((request) => request.url) : names)`);
            const expected = pageFiles(site, session.url);
            await quirk.check(session, { got, missing: expected.filter((url) => !got.includes(url)) });
        } catch (error) {
            failures.push(`${quirk.name}: ${error.message}`);
        }
    }
    if (failures.length)
        throw new Error(failures.join('\n'));
});
