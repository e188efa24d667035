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
const { PageBase } = require('./page');
const { pageTouchesExpression } = require('./synthetic-touch');
const { findProgram, endProgram, Calls } = require('./programs');
const { decodePng } = require('./png');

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
        browser.process = spawn(findProgram('LEXITAB_CHROMIUM', '/usr/bin/chromium', 'no chromium: install Debian\'s chromium package'), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
        browser.log = '';
        browser.process.stderr.on('data', (data) => { browser.log = (browser.log + data).slice(-20000); });
        browser.exited = new Promise((resolve) => browser.process.on('exit', resolve));
        const toChromium = browser.process.stdio[3];
        browser.calls = new Calls((message) => toChromium.write(JSON.stringify(message) + '\0'),
            (answer) => (answer.error ? `${answer.error.message} ${answer.error.data || ''}` : undefined));
        browser.listeners = browser.calls.listeners;
        let buffered = Buffer.alloc(0);
        browser.process.stdio[4].on('data', (data) => {
            buffered = Buffer.concat([buffered, data]);
            for (let end; (end = buffered.indexOf(0)) >= 0;) {
                const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
                buffered = buffered.subarray(end + 1);
                browser.calls.dispatch(message);
            }
        });
        browser.exited.then(() => browser.calls.failAll(new Error(`chromium ended:\n${browser.log}`)));
        await browser.send('Target.setDiscoverTargets', { discover: true });
        return browser;
    }

    send(method, params = {}, sessionId = undefined) {
        return this.calls.call(method, sessionId ? { params, sessionId } : { params });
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
        return this.tabIn(browserContextId, { width, height, scale });
    }

    // tabIn(browserContextId, viewport): a new tab of that browser context, ready to be driven.
    async tabIn(browserContextId, viewport) {
        const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', browserContextId });
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        const page = new Page(this, sessionId, targetId, browserContextId);
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        await page.setViewport(viewport);
        return page;
    }

    async close() {
        await endProgram(this.process, this.exited, () => this.send('Browser.close').catch(() => {}));
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

class Page extends PageBase {
    constructor(browser, sessionId, targetId, browserContextId) {
        super('chromium');
        Object.assign(this, { browser, sessionId, targetId, browserContextId });
        this.supports = { zoom: true, offline: true, touch: true, touchCancel: true, multiTouch: true, storageTypes: true };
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

    // newTab(): another tab beside this one, of the same storage, caches and service workers, at
    // the same viewport. Its close() closes it alone; this one's closes both.
    async newTab() {
        const tab = await this.browser.tabIn(this.browserContextId, this.viewport);
        tab.beside = true;
        return tab;
    }

    async close() {
        await this.browser.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
        if (!this.beside)
            await this.browser.send('Target.disposeBrowserContext', { browserContextId: this.browserContextId }).catch(() => {});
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

    async shot(clip) {
        const { data } = await this.send('Page.captureScreenshot',
            { format: 'png', clip: { ...clip, scale: 1 }, captureBeyondViewport: false });
        return decodePng(Buffer.from(data, 'base64'));
    }

    mouse(type, x, y, buttons) {
        const moved = type === 'mouseMoved';
        return this.send('Input.dispatchMouseEvent', { type, x, y, button: moved && !buttons ? 'none' : 'left', buttons, clickCount: moved ? 0 : 1 });
    }

    mouseMove(x, y) {
        return this.mouse('mouseMoved', x, y, this.buttons || 0);
    }

    mouseDown(x, y) {
        this.buttons = 1;
        return this.mouse('mousePressed', x, y, 1);
    }

    mouseUp(x, y) {
        this.buttons = 0;
        return this.mouse('mouseReleased', x, y, 0);
    }

    // Fingers on a touchscreen, at points of the page in CSS pixels: touchDown(x, y, finger)
    // puts finger 0, 1, ... down, touchMove(x, y, finger) moves it, touchUp(x, y, finger) lifts
    // it there, touchCancel(x, y, finger) has the system take the touch over (a scroll, a swipe
    // from the screen's edge, a long press) with that finger there, which the page sees as
    // touchcancel of every finger down. The clients of other engines offer the same four. The
    // protocol takes every finger down in each touchStart and touchMove, and the fingers to lift
    // in a touchEnd (none: all of them).
    async touchDown(x, y, finger = 0) {
        this.fingerDown(finger, x, y);
        // The page's script keeps track of the fingers, for touchCancelOne().
        await this.evaluate(pageTouchesExpression({ op: 'watch' }));
        await this.sendTouch('touchStart');
    }

    async touchMove(x, y, finger = 0) {
        this.fingerMoves(x, y, finger, 'touchMove');
        await this.sendTouch('touchMove');
    }

    async touchUp(x, y, finger = 0) {
        await this.fingerEnds(x, y, finger, 'touchUp');
        await this.liftFinger(x, y, finger);
    }

    liftFinger(x, y, finger) {
        return this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x, y, id: finger }] });
    }

    async touchCancel(x, y, finger = 0) {
        await this.fingerEnds(x, y, finger, 'touchCancel');
        this.fingers.clear();
        await this.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
    }

    // touchCancelOne(x, y, finger): by the page's script, since DevTools' touchCancel takes
    // every finger.
    touchCancelOne(x, y, finger = 0) {
        return this.cancelRealFingers(x, y, finger, true);
    }

    sendTouch(type) {
        const touchPoints = [...this.fingers].map(([id, { x, y }]) => ({ x, y, id }));
        return this.send('Input.dispatchTouchEvent', { type, touchPoints });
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

    setViewport({ width, height, scale }) {
        this.viewport = { width, height, scale };
        return this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: false });
    }

    async setOffline(offline) {
        await this.send('Network.enable');
        await this.send('Network.emulateNetworkConditions', { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    }

    async storageTypes() {
        const origin = await this.evaluate('location.origin');
        const { usageBreakdown } = await this.send('Storage.getUsageAndQuota', { origin });
        return usageBreakdown.filter((entry) => entry.usage > 0).map((entry) => entry.storageType).sort();
    }
}

module.exports = { Browser, Page };
