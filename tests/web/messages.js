// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// What the page says where the quiz cannot start, naming the cause a teacher can act on: a file
// the server did not send (which, with its status), a program file cut short or replaced by
// another file, program files of different versions, no network, a browser without WebAssembly,
// JavaScript turned off; and a browser without WebGL, and an older browser's media queries
// (Safari before 14 has no addEventListener on them), on both of which the quiz runs. Each case
// in a tab of its own, the older browsers' lacks made by a script run before the page's own.
// Usage: node messages.js <tools/build-web output folder>
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { run, siteArgument } = require('./session');

// The server's answers for the program's files.
const program = (file, answer) => (request, response, name) => {
    if (path.posix.basename(name) !== file)
        return false;
    answer(request, response);
    return true;
};
const refuse = (file) => program(file, (request, response) => response.writeHead(404, 'Not Found').end());
const drop = (file) => program(file, (request) => request.socket.destroy());
const cutShort = (site, file, type) => program(file, (request, response) => {
    const whole = fs.readFileSync(path.join(site, file));
    response.writeHead(200, { 'Content-Type': type }).end(whole.subarray(0, whole.length >> 1));
});
// What some servers send with 200 for a file they lack: their own page.
const errorPage = (file) => program(file, (request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html' }).end('<!DOCTYPE html><title>Not found</title><h1>Not found</h1>');
});
// Another program's file in the place of `file`: as from another version of the quiz.
const another = (from, file) => program(file, (request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/javascript' }).end(fs.readFileSync(from));
});

const cases = (site, built) => [
    { name: 'lexitab.wasm missing', hook: refuse('lexitab.wasm'),
        says: /^The quiz cannot start: the server did not send its file lexitab\.wasm \(404 Not Found\)\. Copy the page's whole folder/ },
    { name: 'lexitab.js missing', hook: refuse('lexitab.js'),
        says: /^The quiz cannot start: the server did not send its file lexitab\.js \(404 Not Found\)/ },
    { name: 'lexitab.wasm cut short', hook: cutShort(site, 'lexitab.wasm', 'application/wasm'),
        says: /^The quiz cannot start: its program lexitab\.wasm is damaged or cut short/ },
    { name: 'lexitab.js cut short', hook: cutShort(site, 'lexitab.js', 'text/javascript'),
        says: /^The quiz cannot start: its file lexitab\.js on the server is damaged, cut short or not the quiz's\. Copy the page's whole folder/ },
    { name: 'an error page for lexitab.js', hook: errorPage('lexitab.js'),
        says: /^The quiz cannot start: its file lexitab\.js on the server is damaged, cut short or not the quiz's/ },
    { name: 'lexitab.js of another program', hook: another(path.join(built, 'lexitab-baseline.js'), 'lexitab.js'),
        says: /^The quiz cannot start: its files lexitab\.js and lexitab\.wasm on the server are from different versions/ },
    { name: 'no answer for lexitab.wasm', hook: drop('lexitab.wasm'),
        says: /^The quiz cannot start: its files did not arrive, as there is no network or the server did not answer/ },
    { name: 'a browser without WebAssembly', before: 'delete window.WebAssembly;',
        says: /^The quiz cannot start in this browser: it has no WebAssembly/ },
    { name: 'a browser without WebGL', runs: true,
        before: `const getContext = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
                return /webgl/i.test(type) ? null : getContext.call(this, type, ...rest);
            };` },
    { name: 'media queries without addEventListener (Safari before 14)', runs: true,
        // As there, where a media query is no EventTarget: nothing of the name to call.
        before: `for (const name of ['addEventListener', 'removeEventListener'])
            Object.defineProperty(MediaQueryList.prototype, name, { value: undefined, writable: true, configurable: true });` },
    { name: 'JavaScript turned off', scriptsOff: true },
];

// checkNoscript(page): the notice in the quiz's box, the loading message gone.
async function checkNoscript(page) {
    const seen = await page.evaluate(`(() => {
        const box = document.querySelector('main').getBoundingClientRect();
        const notice = document.getElementById('noscript');
        const r = notice && notice.getBoundingClientRect();
        return { loading: getComputedStyle(document.getElementById('status')).display !== 'none',
                 notice: notice ? notice.textContent.trim() : '',
                 inside: !!r && r.width > 0 && r.top >= box.top && r.bottom <= box.bottom };
    })()`);
    if (seen.loading)
        throw new Error('"Loading the quiz…" still shows');
    if (!/JavaScript/.test(seen.notice) || !seen.inside)
        throw new Error(`the notice "${seen.notice}" is not shown in the quiz's place`);
}

run(async (open) => {
    const site = siteArgument();
    let hook = () => false;
    const session = await open(site, { hook: (...args) => hook(...args) });
    const failures = [];
    for (const c of cases(site, path.join(path.dirname(site), 'build', 'web'))) {
        hook = c.hook || (() => false);
        session.page = await session.browser.newPage();
        const page = session.page;
        try {
            if (c.before)
                await page.send('Page.addScriptToEvaluateOnNewDocument', { source: c.before });
            if (c.scriptsOff) {
                await page.send('Emulation.setScriptExecutionDisabled', { value: true });
                await page.goto(session.url);
                await checkNoscript(page);
                continue;
            }
            if (c.runs) {
                await session.open();
                const thrown = page.console.filter((line) => line.startsWith('exception'));
                if (thrown.length)
                    throw new Error(`the page threw: ${thrown.join(' | ')}`);
                continue;
            }
            await page.goto(session.url);
            const state = await page.waitFor(`document.documentElement.dataset.state !== 'loading' && document.documentElement.dataset.state`,
                'the page says nothing but "Loading"', 60000);
            const text = await session.errorText();
            if (state !== 'error' || !c.says.test(text))
                throw new Error(`the page is in state ${state} and says "${text}"`);
        } catch (error) {
            failures.push(`${c.name}: ${error.message}`);
        }
    }
    if (failures.length)
        throw new Error(failures.join('\n'));
});
