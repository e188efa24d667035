// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Debian's chromium, headless with software WebGL, driven over the DevTools protocol through
// the pipe chromium offers (--remote-debugging-pipe): JSON messages ended by a NUL byte on file
// descriptors 3 (to chromium) and 4 (from it). No library and no download: node's own modules.
// Each browser gets a throw-away profile and is told not to reach any host on its own.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

function findChromium() {
    for (const name of [process.env.LEXITAB_CHROMIUM, '/usr/bin/chromium'].filter(Boolean)) {
        if (fs.existsSync(name))
            return name;
    }
    throw new Error('no chromium: install Debian\'s chromium package (tools/install-packages --web)');
}

class Browser {
    // launch(): a chromium of its own; close() ends it and removes its profile.
    static async launch({ width = 1024, height = 768 } = {}) {
        const browser = new Browser();
        browser.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lexitab-chromium.'));
        const args = [
            '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${browser.profile}`,
            `--window-size=${width},${height}`,
            // WebGL without a GPU: SwiftShader through ANGLE.
            '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
            // The tests run as root, where chromium's sandbox cannot start.
            '--no-sandbox',
            // Nothing but the page's server: no updates, reports, sync or lookups of its own.
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--disable-default-apps', '--disable-extensions', '--disable-breakpad',
            '--disable-domain-reliability', '--disable-client-side-phishing-detection', '--no-pings',
            '--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication',
            '--metrics-recording-only', '--no-first-run', '--no-default-browser-check',
            '--password-store=basic', '--use-mock-keychain', '--mute-audio',
            // Timers and frames run on in a background tab, as in a visible one.
            '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
            '--disable-backgrounding-occluded-windows',
            'about:blank',
        ];
        browser.process = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
        browser.log = '';
        browser.process.stderr.on('data', (data) => { browser.log = (browser.log + data).slice(-20000); });
        browser.exited = new Promise((resolve) => browser.process.on('exit', resolve));
        browser.toChromium = browser.process.stdio[3];
        browser.nextId = 1;
        browser.pending = new Map();
        browser.listeners = new Set();
        let buffered = Buffer.alloc(0);
        browser.process.stdio[4].on('data', (data) => {
            buffered = Buffer.concat([buffered, data]);
            for (let end; (end = buffered.indexOf(0)) >= 0;) {
                const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
                buffered = buffered.subarray(end + 1);
                browser.dispatch(message);
            }
        });
        browser.exited.then(() => {
            for (const { reject } of browser.pending.values())
                reject(new Error(`chromium ended:\n${browser.log}`));
            browser.pending.clear();
        });
        await browser.send('Target.setDiscoverTargets', { discover: true });
        return browser;
    }

    dispatch(message) {
        if (message.id !== undefined) {
            const call = this.pending.get(message.id);
            this.pending.delete(message.id);
            if (!call)
                return;
            if (message.error)
                call.reject(new Error(`${call.method}: ${message.error.message} ${message.error.data || ''}`));
            else
                call.resolve(message.result);
            return;
        }
        for (const listener of [...this.listeners])
            listener(message);
    }

    send(method, params = {}, sessionId = undefined) {
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId)
            message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            this.pending.set(id, { resolve, reject, method });
            this.toChromium.write(JSON.stringify(message) + '\0');
        });
    }

    // waitEvent(method, test, ms): the next event of that name for which test(params, message)
    // holds.
    waitEvent(method, test = () => true, ms = 60000) {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.listeners.delete(listener);
                reject(new Error(`no ${method} within ${ms / 1000} s`));
            }, ms);
            const listener = (message) => {
                if (message.method === method && test(message.params, message)) {
                    clearTimeout(timer);
                    this.listeners.delete(listener);
                    resolve(message.params);
                }
            };
            this.listeners.add(listener);
        });
    }

    // newPage(): a new tab in a browser context of its own (its own storage and caches).
    async newPage({ width = 1024, height = 768, scale = 1 } = {}) {
        const { browserContextId } = await this.send('Target.createBrowserContext', { disposeOnDetach: true });
        const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', browserContextId });
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        const page = new Page(this, sessionId, targetId, browserContextId);
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        await page.send('Emulation.setDeviceMetricsOverride',
            { width, height, deviceScaleFactor: scale, mobile: false });
        return page;
    }

    async close() {
        if (this.process.exitCode === null && this.process.signalCode === null) {
            this.send('Browser.close').catch(() => {});
            const timer = setTimeout(() => this.process.kill('SIGKILL'), 10000);
            await this.exited;
            clearTimeout(timer);
        }
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

class Page {
    constructor(browser, sessionId, targetId, browserContextId) {
        Object.assign(this, { browser, sessionId, targetId, browserContextId });
        this.console = [];
        browser.listeners.add((message) => {
            if (message.sessionId !== sessionId)
                return;
            if (message.method === 'Runtime.consoleAPICalled') {
                this.console.push(`${message.params.type}: ${message.params.args.map((a) => a.value ?? a.description).join(' ')}`);
            } else if (message.method === 'Runtime.exceptionThrown') {
                const details = message.params.exceptionDetails;
                this.console.push(`exception: ${details.exception?.description || details.text}`);
            }
        });
    }

    send(method, params = {}) {
        return this.browser.send(method, params, this.sessionId);
    }

    waitEvent(method, test = () => true, ms = 60000) {
        return this.browser.waitEvent(method, (params, message) => message.sessionId === this.sessionId && test(params), ms);
    }

    // goto(url) and reload(): return once the page's load event has fired.
    async goto(url) {
        const loaded = this.waitEvent('Page.loadEventFired', () => true, 120000);
        const { errorText } = await this.send('Page.navigate', { url });
        if (errorText)
            throw new Error(`cannot open ${url}: ${errorText}`);
        await loaded;
    }

    async reload() {
        const loaded = this.waitEvent('Page.loadEventFired', () => true, 120000);
        await this.send('Page.reload', { ignoreCache: false });
        await loaded;
    }

    // evaluate(expression): its value (awaited if a promise), or the exception it threw.
    async evaluate(expression) {
        const { result, exceptionDetails } = await this.send('Runtime.evaluate',
            { expression, awaitPromise: true, returnByValue: true });
        if (exceptionDetails)
            throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
        return result.value;
    }

    // waitFor(expression, ms): polls until the expression is true; returns its value.
    async waitFor(expression, what, ms = 180000) {
        const end = Date.now() + ms;
        for (;;) {
            const value = await this.evaluate(expression);
            if (value)
                return value;
            if (Date.now() > end)
                throw new Error(`${what}: not within ${ms / 1000} s (console: ${this.console.slice(-10).join(' | ')})`);
            await sleep(100);
        }
    }

    // screenshot(clip): the page's pixels in that area of CSS pixels, decoded; waits until two
    // shots agree, so that it shows a finished frame.
    async screenshot(clip) {
        let previous = await this.shot(clip);
        for (let i = 0; i < 50; ++i) {
            await sleep(100);
            const next = await this.shot(clip);
            if (next.data.equals(previous.data))
                return next;
            previous = next;
        }
        throw new Error('the page kept changing');
    }

    async shot(clip) {
        const { data } = await this.send('Page.captureScreenshot',
            { format: 'png', clip: { ...clip, scale: 1 }, captureBeyondViewport: false });
        return decodePng(Buffer.from(data, 'base64'));
    }

    async click(x, y) {
        await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
        await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
        await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
    }

    // drag(from, to): presses the left button, moves in steps and lets go.
    async drag([x0, y0], [x1, y1]) {
        await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: x0, y: y0 });
        await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: x0, y: y0, button: 'left', buttons: 1, clickCount: 1 });
        for (let step = 1; step <= 10; ++step) {
            await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', button: 'left', buttons: 1,
                x: x0 + ((x1 - x0) * step) / 10, y: y0 + ((y1 - y0) * step) / 10 });
            await sleep(20);
        }
        await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: x1, y: y1, button: 'left', buttons: 0, clickCount: 1 });
    }

    // One finger on a touchscreen, at points of the page in CSS pixels: touchDown(x, y) puts it
    // down, touchMove(x, y) moves it, touchUp(x, y) lifts it there, touchCancel(x, y) has the
    // system take it over there (a scroll, a swipe from the screen's edge, a long press), which
    // the page sees as touchcancel. The clients of other engines offer the same four.
    async touchDown(x, y) {
        this.finger = { x, y };
        await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
    }

    async touchMove(x, y) {
        this.finger = { x, y };
        await this.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 0 }] });
    }

    touchUp(x, y) {
        return this.touchEnd('touchEnd', x, y);
    }

    touchCancel(x, y) {
        return this.touchEnd('touchCancel', x, y);
    }

    // The finger goes where it ends, then off: the protocol's end and cancel carry no point.
    async touchEnd(type, x, y) {
        if (!this.finger)
            throw new Error(`${type} without a finger down`);
        if (this.finger.x !== x || this.finger.y !== y)
            await this.touchMove(x, y);
        this.finger = undefined;
        await this.send('Input.dispatchTouchEvent', { type, touchPoints: [] });
    }

    // emulateTouch(): the page has a touchscreen, as on a tablet (navigator.maxTouchPoints and
    // touch events); before the page loads, as a tablet's browser has it from the start.
    emulateTouch() {
        return this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }

    // emulatePhone({ width, height, scale }): a phone's screen in chromium's device emulation,
    // which follows the page's viewport settings as a phone's browser does, with a touchscreen.
    async emulatePhone({ width, height, scale }) {
        await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
        await this.emulateTouch();
    }

    // key('ArrowRight'): a press and release of that key, as a keyboard sends it.
    async key(name) {
        const codes = { ArrowLeft: 37, ArrowRight: 39, Tab: 9, Enter: 13 };
        const key = { key: name, code: name, windowsVirtualKeyCode: codes[name], nativeVirtualKeyCode: codes[name] };
        await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
        await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    }
}

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// decodePng(buffer): { width, height, data } with data as RGBA bytes, for the 8-bit RGB and
// RGBA images without interlacing that chromium's screenshots are.
function decodePng(buffer) {
    if (!buffer.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10])))
        throw new Error('not a PNG image');
    let offset = 8, width, height, channels;
    const idat = [];
    while (offset < buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString('latin1', offset + 4, offset + 8);
        const body = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colour, , , interlace] = body.subarray(8, 13);
            channels = { 2: 3, 6: 4 }[colour];
            if (depth !== 8 || !channels || interlace)
                throw new Error(`PNG of depth ${depth}, colour type ${colour}, interlace ${interlace} is not read here`);
        } else if (type === 'IDAT') {
            idat.push(body);
        } else if (type === 'IEND') {
            break;
        }
        offset += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = rows.subarray(y * stride, (y + 1) * stride);
        const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? out[i - channels] : 0;
            const b = up[i];
            const c = i >= channels ? up[i - channels] : 0;
            let predicted;
            switch (filter) {
            case 0: predicted = 0; break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) >> 1; break;
            case 4: {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: throw new Error(`PNG filter ${filter}`);
            }
            out[i] = (line[i] + predicted) & 0xff;
        }
    }
    const data = Buffer.alloc(width * height * 4);
    for (let p = 0; p < width * height; ++p) {
        rows.copy(data, p * 4, p * channels, p * channels + 3);
        data[p * 4 + 3] = channels === 4 ? rows[p * channels + 3] : 255;
    }
    return { width, height, data };
}

// pixel(image, x, y): '#RRGGBB'.
function pixel(image, x, y) {
    const i = (y * image.width + x) * 4;
    return '#' + [0, 1, 2].map((k) => image.data[i + k].toString(16).padStart(2, '0')).join('').toUpperCase();
}

// colours(image, { x, y, width, height }): how many different colours the area holds.
function colours(image, area) {
    const seen = new Set();
    for (let y = area.y; y < area.y + area.height; ++y) {
        for (let x = area.x; x < area.x + area.width; ++x)
            seen.add(image.data.readUInt32BE((y * image.width + x) * 4));
    }
    return seen.size;
}

module.exports = { Browser, Page, sleep, decodePng, pixel, colours };
