// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A school's server, the page in a sub-folder (/quiz/), updated by copying a new version over
// the old one while pupils work. A browser that looks for a new version while the upload is
// half done (the new sw.js there, lexitab.wasm cut short; then sw.js itself cut short) must go
// on showing the old quiz; once the upload is complete, the new version replaces it; when the
// page is taken down, the browser drops its copies instead of showing the old quiz for ever,
// on a server that answers 404 for what it lacks, on one that answers 410 Gone, on one that
// redirects to its own page and on one that answers with its own page. The site has another
// app with a service worker at its root, whose worker no state of the quiz may touch, also not
// a copy of the page without its sw.js.
// The second version is the page with a changed index.html, finished by web/make-page as the
// build finishes it. Neither version has compressed copies of lexitab.wasm, so that the cut
// file is what the server sends (as a server without static compression does).
// Usage: node redeploy.js <tools/build-web output folder>
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { run, siteArgument, pageFiles, sleep } = require('./session');
const { versionOf, remakePage, schoolSite } = require('./pagecopy');

// withoutWasmCopies(folder): the folder without the compressed copies of its program.
function withoutWasmCopies(folder) {
    for (const suffix of ['gz', 'br'])
        fs.rmSync(path.join(folder, `lexitab.wasm.${suffix}`), { force: true });
}

// secondVersion(site, folder): the page of `site` with a mark in index.html, finished anew.
function secondVersion(site, folder) {
    fs.cpSync(site, folder, { recursive: true, dereference: true });
    remakePage(folder, () => {
        const index = path.join(folder, 'index.html');
        fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<meta charset="utf-8">',
            '<meta charset="utf-8">\n<meta name="lexitab-test-version" content="2">'));
    });
    withoutWasmCopies(folder);
}

// The other app of the site: a page at the root that registers a worker of its own for the
// whole site, and the page a server shows for what it lacks.
function otherApp(root) {
    fs.writeFileSync(path.join(root, 'portal.html'), `<!DOCTYPE html><title>Portal</title>
<script>navigator.serviceWorker.register('portal-sw.js', { scope: './' });</script>`);
    fs.writeFileSync(path.join(root, 'portal-sw.js'), `self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(caches.open('portal').then((cache) => cache.put('portal.html', new Response('portal')))));`);
    fs.writeFileSync(path.join(root, 'missing.html'), '<!DOCTYPE html><title>Not here</title><p>Not here.</p>');
}

run(async (open) => {
    const site = siteArgument();
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lexitab-redeploy.'));
    try {
        const { root, quiz, second } = schoolSite(site, work);
        otherApp(root);
        // Read once: the browser may still ask while the test's folders are being removed.
        const missingPage = fs.readFileSync(path.join(root, 'missing.html'));
        withoutWasmCopies(quiz);
        // What the server does with a file it lacks, and how the test names it. 410 comes last:
        // chromium keeps a 410 answer without cache headers as fresh for ever, so a visit to the
        // page put back after it would get that answer again without asking (a reload asks).
        const servers = {
            plain: 'that answers with 404', redirect: 'that answers with a redirect',
            fallback: 'that answers with its own page', gone: 'that answers with 410 Gone',
        };
        let lacking = 'plain';
        const hook = (request, response, name) => {
            if (lacking === 'plain' || fs.existsSync(path.join(root, name.endsWith('/') ? `${name}index.html` : name)))
                return false;
            if (lacking === 'gone')
                response.writeHead(410, { 'Content-Type': 'text/plain' }).end('Gone');
            else if (lacking === 'redirect')
                response.writeHead(302, { Location: '/missing.html' }).end();
            else
                response.writeHead(200, { 'Content-Type': 'text/html' }).end(missingPage);
            return true;
        };
        secondVersion(site, second);
        const first = versionOf(quiz), next = versionOf(second);
        if (first === next)
            throw new Error('the second version has the first one\'s version');

        const session = await open(root, { under: 'quiz/', hook });
        const page = session.page;
        const origin = new URL(session.url).origin;
        // The other app's worker, checked after every step.
        const portalKept = async (when) => {
            const scopes = await page.evaluate('navigator.serviceWorker.getRegistrations().then((all) => all.map((r) => r.scope))');
            if (!scopes.includes(`${origin}/`))
                throw new Error(`${when}: the other app's worker at ${origin}/ is gone (registered: ${JSON.stringify(scopes)})`);
            if (!await page.evaluate(`caches.has('portal')`))
                throw new Error(`${when}: the other app's cache is gone`);
        };
        await page.goto(`${origin}/portal.html`);
        await page.waitFor(`navigator.serviceWorker.getRegistrations().then((all) => all.some((r) => r.active && r.scope === '${origin}/'))`,
            'the other app\'s worker did not install', 60000);
        await page.waitFor(`caches.has('portal')`, 'the other app kept nothing', 60000);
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
        // What each visit does on its own once the quiz runs: look for a new version, and let it
        // install (or fail to), before the test changes what the server has.
        const settled = (when) => page.waitFor(`document.documentElement.dataset.worker === 'checked' &&
            navigator.serviceWorker.getRegistration().then((registration) => !registration || !registration.installing)`,
        `${when}: the page's look for a new version did not end`, 120000);
        const reloadShowing = async (version, when) => {
            await page.reload();
            await session.waitForQuiz().catch((error) => { throw new Error(`${when}: ${error.message}`); });
            await settled(when);
            const got = await shown();
            if (got !== version)
                throw new Error(`${when}: the tab shows the ${got} version, not the ${version}`);
        };

        // A copy of the page made without web/make-page, or an upload that has not reached sw.js
        // yet: the page has no worker of its own to retire, and leaves the other app's alone.
        const fullCopy = (from) => fs.cpSync(from, quiz, { recursive: true });
        for (const file of ['sw.js', 'sw.js.gz', 'sw.js.br'])
            fs.renameSync(path.join(quiz, file), path.join(work, file));
        await session.open();
        await sleep(3000);
        await portalKept('on the page without its sw.js');
        for (const file of ['sw.js', 'sw.js.gz', 'sw.js.br'])
            fs.renameSync(path.join(work, file), path.join(quiz, file));

        // The first version, installed on a visit.
        const installed = async (version, when) => {
            await session.open();
            await page.waitFor(`navigator.serviceWorker.getRegistrations().then((all) => all.some((r) => r.active && r.scope === '${session.url}'))`,
                `${when}: the page's worker did not install`, 120000);
            await expectKept(version, when);
        };
        await installed(first, 'after the first visit');
        await portalKept('after the first visit');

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
        const told = async (pattern, what) => {
            for (let i = 0; i < 100 && !page.console.some((line) => pattern.test(line)); ++i)
                await sleep(100);
            if (!page.console.some((line) => pattern.test(line)))
                throw new Error(`the console does not say ${what}: ${page.console.join(' | ')}`);
        };
        await told(/Lexitab: .*lexitab\.wasm/, 'why the new version is not kept');
        await portalKept('during the upload');

        // sw.js itself caught half-way (a worker that would install without its handlers), the
        // rest of the new version complete: the old version stays.
        fs.cpSync(second, quiz, { recursive: true });
        const worker = fs.readFileSync(path.join(second, 'sw.js'));
        for (const file of ['sw.js.gz', 'sw.js.br'])
            fs.rmSync(path.join(quiz, file));
        fs.writeFileSync(path.join(quiz, 'sw.js'), worker.subarray(0, worker.indexOf('self.addEventListener(\'fetch\'')));
        await reloadShowing('first', 'with sw.js cut short');
        await lookForUpdate();
        await reloadShowing('first', 'after a look for a new version with sw.js cut short');
        await expectKept(first, 'with sw.js cut short');
        await told(/Lexitab: sw\.js on the server is cut short/, 'that sw.js is cut short');

        // The upload complete: the next visit installs the new version, the one after shows it,
        // and the old version's copies go then. The upload ends within the second the browser
        // got sw.js cut short: a server that tells a change by Last-Modified alone (whole
        // seconds) answers "not modified" to the browser asking whether its cut copy is still
        // the one.
        const cutAt = fs.statSync(path.join(quiz, 'sw.js')).mtime;
        fullCopy(second);
        for (const file of ['sw.js', 'sw.js.gz', 'sw.js.br'])
            fs.utimesSync(path.join(quiz, file), cutAt, cutAt);
        await reloadShowing('first', 'just after the upload');
        await lookForUpdate();
        await page.waitFor(`navigator.serviceWorker.getRegistration().then((registration) => registration.active && !registration.waiting)`,
            'the new version did not take over', 60000);
        await reloadShowing('second', 'after the upload');
        await expectKept(next, 'after the upload');
        await portalKept('after the update');

        // The page taken down, on each kind of server: on the next visit the browser still shows
        // its copy, then drops the page's worker and copies, and nothing else; the visit after
        // that finds what the server has, no quiz. Then it is put back for the next kind.
        const kinds = Object.keys(servers);
        for (const kind of kinds) {
            lacking = kind;
            fs.rmSync(quiz, { recursive: true });
            await page.reload();
            await page.waitFor(`navigator.serviceWorker.getRegistrations().then(async (registrations) =>
                !registrations.some((r) => r.scope === '${session.url}') && (await caches.keys()).every((key) => !key.startsWith('lexitab ')))`,
            `on a server ${servers[kind]}, the browser still keeps the page taken down`, 60000).catch(async (error) => {
                throw new Error(`${error.message}: ${JSON.stringify(await kept())}`);
            });
            await portalKept(`after the page was taken down (${kind})`);
            await page.reload();
            if (await page.evaluate(`document.getElementById('quiz') !== null`))
                throw new Error(`the page taken down (${kind}) still shows the quiz`);
            if (kind !== kinds.at(-1)) {
                fs.mkdirSync(quiz);
                fullCopy(second);
                withoutWasmCopies(quiz);
                await installed(next, `put back after it was taken down (${kind})`);
            }
        }
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
});
