// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// WebKitGTK, the engine of Epiphany (GNOME Web) and the nearest to Safari a Debian machine has:
// Debian's WebKitWebDriver (W3C WebDriver over HTTP on the loopback) drives its MiniBrowser,
// started in automation mode, which keeps nothing between sessions. MiniBrowser has no
// headless mode, so it runs on an Xvfb display of its own. It reaches no host on its own: no
// updates, telemetry or remote settings to turn off.
'use strict';

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const { WebDriverPage, sleep, jsonExpression, fromJson } = require('./page');
const { decodePng } = require('./png');
const { findProgram, endProgram } = require('./programs');
const { pageTouchesExpression } = require('./synthetic-touch');
const { startXvfb } = require('./xvfb');

function findMiniBrowser() {
    const multiarch = execFileSync('dpkg-architecture', ['-qDEB_HOST_MULTIARCH'], { encoding: 'utf8' }).trim();
    return findProgram('LEXITAB_MINIBROWSER', `/usr/lib/${multiarch}/webkit2gtk-4.1/MiniBrowser`,
        'no WebKitGTK MiniBrowser: install Debian\'s webkit2gtk-driver package');
}

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

class Browser {
    // launch(): the driver on a display of its own; each newPage() is a new MiniBrowser.
    static async launch() {
        const browser = new Browser();
        const miniBrowser = findMiniBrowser();
        browser.xvfb = await startXvfb();
        const port = await freePort();
        browser.base = `http://127.0.0.1:${port}`;
        browser.log = '';
        browser.process = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
            stdio: ['ignore', 'ignore', 'pipe'],
            env: { ...process.env, DISPLAY: browser.xvfb.display },
        });
        browser.process.on('error', (error) => { browser.log += `cannot start WebKitWebDriver: ${error.message}`; });
        browser.exited = new Promise((resolve) => browser.process.on('exit', resolve));
        // pageLog: what they said since the current page's MiniBrowser started.
        browser.pageLog = '';
        browser.process.stderr.on('data', (data) => {
            browser.log = (browser.log + data).slice(-20000);
            browser.pageLog = (browser.pageLog + data).slice(-20000);
        });
        browser.capabilities = {
            'webkitgtk:browserOptions': {
                binary: miniBrowser,
                args: ['--automation', '--enable-webgl=true'],
            },
        };
        for (const end = Date.now() + 30000; ;) {
            if (await fetch(`${browser.base}/status`).then((response) => response.ok, () => false))
                break;
            if (Date.now() > end || browser.process.exitCode !== null) {
                await browser.close();
                throw new Error(`WebKitWebDriver did not answer on ${browser.base}:\n${browser.log}`);
            }
            await sleep(100);
        }
        return browser;
    }

    // request(method, path, body): the driver's answer's value, or its error.
    async request(method, path, body) {
        const response = await fetch(`${this.base}${path}`, {
            method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
        }).catch((error) => { throw new Error(`${method} ${path}: WebKitWebDriver does not answer (${error.message}):\n${this.log}`); });
        const { value } = await response.json();
        if (!response.ok)
            throw new Error(`${method} ${path}: ${value.error}: ${value.message}${this.pageEnded()}`);
        return value;
    }

    // pageEnded(): why a command failed when the page's web process has ended under it (a crash
    // of WebKit, or a kill): the driver then answers the command waiting on it with "Could not
    // parse script result" and ends the session, so that no later command reaches the page and
    // nothing in the test can mend it. MiniBrowser says so on its standard error, which the
    // driver passes on.
    pageEnded() {
        if (!this.pageProcessEnded())
            return '';
        return `\nWebKit's web process for the page ended (it crashed, or was killed; the kernel's log, dmesg, names a crash): the page is gone.\nWebKitWebDriver and MiniBrowser said:\n${this.pageLog.trim()}`;
    }

    pageProcessEnded() {
        return this.pageLog.includes('WebProcess CRASHED');
    }

    // newPage(): a new MiniBrowser, its window sized so that its view has that viewport. WebKit's
    // automation has no device pixel ratio of its own to set: scale 1 only.
    async newPage({ width = 1024, height = 768, scale = 1 } = {}) {
        if (scale !== 1)
            throw new Error('WebKit\'s automation cannot set a device pixel ratio');
        await this.page?.close();
        this.pageLog = '';
        const { sessionId } = await this.request('POST', '/session', { capabilities: { alwaysMatch: this.capabilities } });
        this.page = new Page(this, sessionId);
        await this.page.request('POST', '/timeouts', { script: 300000, pageLoad: 300000 });
        await this.page.sizeViewport(width, height);
        return this.page;
    }

    async close() {
        await this.page?.close().catch(() => {});
        await endProgram(this.process, this.exited, () => this.process.kill('SIGTERM'));
        await this.xvfb?.stop();
    }
}

class Page extends WebDriverPage {
    constructor(browser, sessionId) {
        super('webkit');
        Object.assign(this, { browser, sessionId });
        // Its WebDriver sends pointer input as mouse events, even for pointerType "touch": touch
        // is made by the page's script.
        this.supports = { zoom: true, offline: false, touch: true, touchCancel: true, multiTouch: true, storageTypes: false };
        // WebDriver has no way to read the page's console, and the views MiniBrowser opens for
        // automation ignore its setting to write the console out: it stays empty.
    }

    request(method, path, body) {
        return this.browser.request(method, `/session/${this.sessionId}${path}`, body);
    }

    async close() {
        if (this.browser.page === this) {
            this.browser.page = undefined;
            await this.request('DELETE', '');
        }
    }

    // sizeViewport(width, height): the window grown by what its toolbar and frame take.
    async sizeViewport(width, height) {
        for (let attempt = 0; attempt < 5; ++attempt) {
            const [innerWidth, innerHeight] = await this.evaluate('[innerWidth, innerHeight]');
            if (innerWidth === width && innerHeight === height)
                return;
            const rect = await this.request('GET', '/window/rect');
            await this.request('POST', '/window/rect', { x: 0, y: 0, width: rect.width + width - innerWidth, height: rect.height + height - innerHeight });
            await sleep(200);
        }
        throw new Error(`WebKit's view is ${await this.evaluate('[innerWidth, innerHeight].join("x")')}, not ${width}x${height}`);
    }

    goto(url) {
        return this.request('POST', '/url', { url });
    }

    reload() {
        return this.request('POST', '/refresh', {});
    }

    async evaluate(expression) {
        const script = `const done = arguments[arguments.length - 1];
            ${jsonExpression(expression)}.then((json) => done({ json }), (error) => done({ error: String(error && error.stack || error) }));`;
        const { json, error } = await this.request('POST', '/execute/async', { script, args: [] }).catch((failure) => {
            throw new Error(`${expression}: ${failure.message}`);
        });
        if (error !== undefined)
            throw new Error(`${expression}: ${error}`);
        return fromJson(json);
    }

    // shot(clip): WebDriver takes the whole viewport; the clip is cut from it at the ratio of
    // its pixels to CSS pixels.
    async shot({ x, y, width, height }) {
        const whole = decodePng(Buffer.from(await this.request('GET', '/screenshot'), 'base64'));
        const ratio = whole.width / await this.evaluate('innerWidth');
        const left = Math.round(x * ratio), top = Math.round(y * ratio);
        const w = Math.min(Math.round(width * ratio), whole.width - left), h = Math.min(Math.round(height * ratio), whole.height - top);
        const data = Buffer.alloc(w * h * 4);
        for (let row = 0; row < h; ++row)
            whole.data.copy(data, row * w * 4, ((top + row) * whole.width + left) * 4, ((top + row) * whole.width + left + w) * 4);
        return { width: w, height: h, data };
    }

    // zoom(factor): MiniBrowser's own zoom (Ctrl and +, in steps), pressed on its window, until
    // the viewport has shrunk by the factor; WebKit keeps devicePixelRatio as it was.
    async zoom(factor) {
        const display = { ...process.env, DISPLAY: this.browser.xvfb.display };
        const xdotool = (...args) => execFileSync('xdotool', args, { env: display, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
        const window = xdotool('search', '--onlyvisible', '--class', 'MiniBrowser').trim().split('\n').pop();
        xdotool('windowfocus', window);
        const width = await this.evaluate('innerWidth');
        for (let presses = 0; width / await this.evaluate('innerWidth') < factor - 0.05; ++presses) {
            if (presses === 10)
                throw new Error(`MiniBrowser did not zoom: its viewport is ${await this.evaluate('innerWidth')} CSS pixels wide`);
            xdotool('key', 'ctrl+plus');
            await sleep(300);
        }
    }

    perform(source) {
        return this.request('POST', '/actions', { actions: [source] });
    }

    // A touchscreen's pointer events made by the page's script (synthetic-touch.js).
    touchDown(x, y, finger = 0) {
        return this.evaluate(pageTouchesExpression({ op: 'start', finger, x, y }));
    }

    touchMove(x, y, finger = 0) {
        return this.evaluate(pageTouchesExpression({ op: 'move', finger, x, y }));
    }

    touchUp(x, y, finger = 0) {
        return this.evaluate(pageTouchesExpression({ op: 'end', finger, x, y }));
    }

    touchCancel(x, y, finger = 0) {
        return this.evaluate(pageTouchesExpression({ op: 'cancel', swallowEnds: 0, finger, x, y }));
    }

    touchCancelOne(x, y, finger = 0) {
        return this.evaluate(pageTouchesExpression({ op: 'cancel', only: true, swallowEnds: 0, finger, x, y }));
    }
}

module.exports = { Browser, Page };
