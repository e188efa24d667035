// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared by the web tests, as ../e2e/session.sh is by the desktop ones: the page of
// tools/build-web served from 127.0.0.1, a throw-away browser of one of the engines showing it
// (chromium, firefox or webkit: engines.js), and ways to drive and read the quiz in its canvas.
// Everything a test starts ends with it.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser, engineNames } = require('./engines');
const { sleep } = require('./page');
const { pixel, colours } = require('./png');
const { serve, stopServer } = require('./serve');

// The quiz's size in CSS pixels and the window's background.
const quizWidth = 540, quizHeight = 449;
const background = '#FEE9FC';

class Session {
    // Session.start(site, options): serves the folder and starts the browser; options.engine
    // names it, options.scale is the device pixel ratio, options.width and height the viewport;
    // options.under a sub-folder of site that holds the page, options.hook the server's quirks
    // (serve.js).
    static async start(site, { engine = 'chromium', width = 1024, height = 768, scale = 1, under = '', hook } = {}) {
        if (!fs.existsSync(path.join(site, under, 'index.html')))
            throw new Error(`no page in ${path.join(site, under)}: run tools/build-web first`);
        const session = new Session();
        session.work = fs.mkdtempSync(path.join(os.tmpdir(), 'lexitab-web.'));
        session.site = site;
        session.engine = engine;
        try {
            session.server = await serve(site, 0, { hook });
            session.url = `http://127.0.0.1:${session.server.address().port}/${under}`;
            session.browser = await launchBrowser(engine, { width, height });
            session.page = await session.browser.newPage({ width, height, scale });
        } catch (error) {
            // Whatever was started is stopped: a browser left running would keep the test from
            // ending until its time runs out.
            await session.close();
            throw error;
        }
        return session;
    }

    async stopServer() {
        if (this.server) {
            await stopServer(this.server);
            this.server = undefined;
        }
    }

    async close() {
        await this.browser?.close().catch(() => {});
        await this.stopServer();
        fs.rmSync(this.work, { recursive: true, force: true });
    }

    // open(): loads the page and waits until the quiz has drawn its first frame.
    async open() {
        await this.page.goto(this.url);
        await this.waitForQuiz();
    }

    // waitForQuiz(): waits for the quiz's window in the canvas: the purple grade box at its place.
    async waitForQuiz() {
        if (!await this.page.evaluate(`document.getElementById('quiz') !== null`))
            throw new Error(`the page did not load: the browser shows ${await this.page.evaluate('location.href')} "${await this.page.evaluate('document.title')}"`);
        const state = await this.page.waitFor(`document.documentElement.dataset.state !== 'loading' && document.documentElement.dataset.state`,
            'the program did not start');
        if (state !== 'running')
            throw new Error(`the page is in state ${state}: ${await this.errorText()}`);
        const end = Date.now() + 120000;
        while (Date.now() < end) {
            // In device pixels, which a page shown at another scale (a phone's) has more or fewer of.
            const shot = await this.page.shot(await this.quizRect());
            const ratio = shot.width / quizWidth;
            if (pixel(shot, Math.round(300 * ratio), Math.round(410 * ratio)) === '#C850EB')
                return;
            await sleep(200);
        }
        throw new Error(`the quiz did not appear (console: ${this.page.console.slice(-10).join(' | ')})`);
    }

    async errorText() {
        return this.page.evaluate(`document.getElementById('error').hidden ? '' : document.getElementById('error').textContent.trim()`);
    }

    // quizRect(): the canvas's box in CSS pixels of the page.
    async quizRect() {
        return this.page.evaluate(`(() => {
            const r = document.getElementById('quiz').getBoundingClientRect();
            return { x: r.x, y: r.y, width: r.width, height: r.height };
        })()`);
    }

    // shot(): the quiz's pixels, a finished frame.
    async shot() {
        return this.page.screenshot(await this.quizRect());
    }

    // click(x, y): a click at a point of the quiz's window.
    async click(x, y) {
        const r = await this.quizRect();
        await this.page.click(r.x + x, r.y + y);
    }

    clickSlot(k) {
        return this.click(...slotCentre(k));
    }

    key(name) {
        return this.page.key(name);
    }

    // touch(path, ending): one finger on points [x, y] of the quiz's window: down on the first,
    // moved through the others, then lifted ('up') or taken over by the system ('cancel') on the
    // last.
    touch(path, ending = 'up') {
        return this.fingers([['down', 0, path[0]], ...path.slice(1).map((point) => ['move', 0, point]),
            [ending, 0, path[path.length - 1]]]);
    }

    // fingers(steps): fingers 0, 1, ... on the quiz's window, step by step: [what, finger, [x, y]]
    // with what 'down', 'move', 'up', 'cancel' (the system takes every finger down over) or
    // 'cancel one' (that finger alone).
    async fingers(steps) {
        const r = await this.quizRect();
        const calls = { down: 'touchDown', move: 'touchMove', up: 'touchUp', cancel: 'touchCancel', 'cancel one': 'touchCancelOne' };
        for (const [what, finger, [x, y]] of steps) {
            if (what === 'move')
                await sleep(20);
            await this.page[calls[what]](r.x + x, r.y + y, finger);
        }
    }

    tap(x, y) {
        return this.touch([[x, y]]);
    }

    tapSlot(k) {
        return this.tap(...slotCentre(k));
    }
}

// Slots by page, in the cells top-left, top-right, bottom-left, bottom-right (../e2e/session.sh).
const slotCells = [1, 4, 2, 3, 8, 7, 5, 6, 12, 11, 9, 10, 16, 15, 13, 14, 17, 18, 20, 19, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40];

// slotRect(k): the top-left of slot k in the quiz's window.
function slotRect(k) {
    const index = slotCells.indexOf(k);
    const page = Math.floor(index / 4) + 1, cell = index % 4, column = cell % 2, row = Math.floor(cell / 2);
    // Page 1 has its own left column: the top slot at 20, the bottom one at 24.
    let sx = page === 1 ? (column === 1 ? 252 : row === 1 ? 24 : 20) : (column === 1 ? 260 : 28);
    let sy = row === 1 ? 168 : 8;
    // The pages start 4 px right of and 25 px below the page control's corner at (16, 8).
    return { sx: sx + 16 + 4, sy: sy + 8 + 25 };
}

// slotCentre(k): the middle of slot k's picture in the quiz's window, as [x, y].
function slotCentre(k) {
    const { sx, sy } = slotRect(k);
    return [sx + 110, sy + 75];
}

// checkAnsweredPage(image, page, answered): the answered slot keeps its picture, the other three
// of its page are gone. Without an answered slot: the page is open, all four show their pictures.
function checkAnsweredPage(image, page, answered) {
    for (const k of slotCells.slice((page - 1) * 4, page * 4)) {
        const { sx, sy } = slotRect(k);
        const n = colours(image, { x: sx, y: sy, width: 220, height: 150 });
        if (answered === undefined && n <= 100)
            throw new Error(`page ${page} is not open: slot ${k} shows no picture`);
        if (k === answered && n <= 100)
            throw new Error(`page ${page}: the answered slot ${k} lost its picture`);
        if (answered !== undefined && k !== answered && n !== 1)
            throw new Error(`page ${page}: slot ${k} still shows something`);
    }
}

// The answers of one play, as ../e2e/session.sh plays: right on odd pages, wrong on even ones.
const playAnswers = [3, 5, 12, 14, 20, 22, 28, 29, 36, 38];
// Label2, the grade's box.
const gradeBox = { x: 288, y: 400, width: 71, height: 40 };

// pageFiles(site, url): the addresses of the page's files in the folder `site` served at `url`
// as the browser asks for them, the compressed copies left out (a server sends them in the
// originals' place): what the worker keeps.
function pageFiles(site, url) {
    const files = [url];
    const walk = (folder) => {
        for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
            const file = path.join(folder, entry.name);
            if (entry.isDirectory())
                walk(file);
            else if (!/\.(gz|br)$/.test(entry.name) && entry.name !== 'sw.js')
                files.push(new URL(path.relative(site, file).split(path.sep).map(encodeURIComponent).join('/'), url).href);
        }
    };
    walk(site);
    return files.sort();
}

// run(body): runs a test's body with a session to close, in the engine named on the command line,
// prints PASS or FAIL and sets the exit code.
function run(body) {
    const engine = engineArgument();
    // attempt(): the body once, the sessions it opened closed after it. Its error says whether
    // the browser's process for a page ended under it (pageProcessEnded).
    const attempt = async () => {
        const sessions = [];
        const open = async (site, options) => {
            const session = await Session.start(site, { engine, ...options });
            sessions.push(session);
            return session;
        };
        try {
            await body(open);
        } catch (error) {
            for (const session of sessions) {
                if (session.page?.console.length)
                    console.error(`--- console\n${session.page.console.join('\n')}`);
            }
            error.pageProcessEnded = sessions.some((session) => session.browser?.pageProcessEnded?.());
            throw error;
        } finally {
            for (const session of sessions)
                await session.close();
        }
    };
    attempt().catch((error) => {
        // The engine's own process for the page crashing under the test (WebKit's, inside
        // JavaScriptCore, once in several hundred runs) is no answer of the page's: the test runs
        // once more, and fails if it crashes again.
        if (!error.pageProcessEnded)
            throw error;
        console.error(`the browser's process for the page ended under the test; running it once more. It said: ${error.message}`);
        return attempt();
    }).then(() => {
        console.log(`PASS (${engine})`);
    }, (error) => {
        console.error(`FAIL (${engine}): ${error.message}`);
        process.exitCode = 1;
    });
}

function usage() {
    console.error(`usage: node ${path.basename(process.argv[1])} <tools/build-web output folder> [${engineNames.join('|')}]`);
    process.exit(2);
}

// siteArgument(): the page folder of the tools/build-web output folder named on the command line.
function siteArgument() {
    const out = process.argv[2];
    if (!out)
        usage();
    return path.join(path.resolve(out), 'Lexitab');
}

// engineArgument(): the browser engine named after it, chromium if none.
function engineArgument() {
    const engine = process.argv[3] || 'chromium';
    if (!engineNames.includes(engine))
        usage();
    return engine;
}

module.exports = {
    Session, run, siteArgument, engineArgument, pageFiles, slotRect, slotCentre, slotCells, checkAnsweredPage, playAnswers, gradeBox,
    quizWidth, quizHeight, background, pixel, colours, sleep,
};
