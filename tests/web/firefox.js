// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Debian's firefox-esr driven over WebDriver BiDi, the WebSocket protocol it serves itself
// (--remote-debugging-port), with no geckodriver between. Headless Firefox has no WebGL on a
// machine without a GPU, and Qt draws through WebGL, so it runs on an Xvfb display of its own
// with Mesa's software GL. Each browser gets a fresh profile whose preferences keep it from
// reaching any host on its own: no updates, telemetry, remote settings or lookups.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { WebDriverPage, pointerMove, jsonExpression, fromJson } = require('./page');
const { decodePng } = require('./png');
const { findProgram, endProgram, Calls } = require('./programs');
const { pageTouchesExpression } = require('./synthetic-touch');
const { WebSocketClient } = require('./websocket');
const { startXvfb } = require('./xvfb');

// Every address Firefox would call home at points at a closed port of the loopback.
const nowhere = 'http://127.0.0.1:9/';
const preferences = {
    // No updates of Firefox, its add-ons, search engines or media plugins.
    'app.update.disabledForTesting': true, 'app.update.auto': false, 'app.update.checkInstallTime': false,
    'extensions.update.enabled': false, 'extensions.getAddons.cache.enabled': false,
    'extensions.blocklist.enabled': false, 'extensions.systemAddon.update.enabled': false,
    'extensions.autoDisableScopes': 0, 'extensions.enabledScopes': 5,
    'browser.search.update': false, 'browser.search.geoip.url': '',
    'media.gmp-manager.url': nowhere, 'media.gmp-gmpopenh264.enabled': false, 'media.gmp-widevinecdm.enabled': false,
    // No telemetry, studies, crash reports or usage pings.
    'datareporting.healthreport.uploadEnabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.enabled': false, 'toolkit.telemetry.unified': false, 'toolkit.telemetry.archive.enabled': false,
    'toolkit.telemetry.server': nowhere, 'app.normandy.enabled': false, 'app.normandy.api_url': '',
    'app.shield.optoutstudies.enabled': false, 'browser.ping-centre.telemetry': false,
    'browser.tabs.crashReporting.sendReport': false, 'breakpad.reportURL': '',
    // No remote settings (blocklists, certificate revocation lists and the like).
    'services.settings.server': nowhere, 'security.remote_settings.crlite_filters.enabled': false,
    'security.remote_settings.intermediates.enabled': false,
    // No safe-browsing lists, captive-portal or connectivity probes, prefetching or speculative
    // connections, geolocation, new-tab content, first-run pages or default-browser question.
    'browser.safebrowsing.malware.enabled': false, 'browser.safebrowsing.phishing.enabled': false,
    'browser.safebrowsing.downloads.enabled': false, 'browser.safebrowsing.blockedURIs.enabled': false,
    'browser.safebrowsing.provider.mozilla.updateURL': nowhere, 'browser.safebrowsing.provider.google4.updateURL': nowhere,
    'network.captive-portal-service.enabled': false, 'network.connectivity-service.enabled': false,
    'network.dns.disablePrefetch': true, 'network.prefetch-next': false, 'network.http.speculative-parallel-limit': 0,
    'network.predictor.enabled': false, 'geo.provider.network.url': '', 'browser.region.network.url': '',
    'browser.newtabpage.enabled': false, 'browser.newtabpage.activity-stream.feeds.system.topsites': false,
    'browser.newtabpage.activity-stream.feeds.section.topstories': false, 'browser.topsites.contile.enabled': false,
    'browser.startup.page': 0, 'browser.startup.homepage': 'about:blank', 'startup.homepage_welcome_url': 'about:blank',
    'browser.startup.homepage_override.mstone': 'ignore', 'browser.shell.checkDefaultBrowser': false,
    'browser.aboutwelcome.enabled': false, 'trailhead.firstrun.didSeeAboutWelcome': true,
    'browser.discovery.enabled': false, 'browser.contentblocking.report.lockwise.enabled': false,
    'identity.fxaccounts.enabled': false, 'browser.translations.enable': false, 'browser.ml.enable': false,
    // A session that starts afresh every time, and a killed one that is not brought back.
    'browser.sessionstore.resume_from_crash': false, 'toolkit.startup.max_resumed_crashes': -1,
    'browser.tabs.warnOnClose': false, 'browser.warnOnQuit': false,
    // The page's colours as it names them: no colour management between the canvas and the
    // screenshot; WebGL on Mesa's software renderer, which Firefox would otherwise refuse.
    'gfx.color_management.mode': 0, 'webgl.force-enabled': true, 'layout.css.devPixelsPerPx': '1.0',
    // Touch offered to pages as on a tablet, whatever the machine's input.
    'dom.w3c_touch_events.enabled': 1,
};

class Browser {
    static async launch() {
        const browser = new Browser();
        browser.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lexitab-firefox.'));
        fs.writeFileSync(path.join(browser.profile, 'user.js'),
            Object.entries(preferences).map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(''));
        browser.xvfb = await startXvfb();
        browser.log = '';
        browser.process = spawn(findProgram('LEXITAB_FIREFOX', '/usr/bin/firefox-esr', 'no firefox-esr: install Debian\'s firefox-esr package'), ['--remote-debugging-port=0', '--profile', browser.profile, '--no-remote', '--new-instance', 'about:blank'], {
            stdio: ['ignore', 'ignore', 'pipe'],
            env: { ...process.env, DISPLAY: browser.xvfb.display, MOZ_CRASHREPORTER_DISABLE: '1', MOZ_DISABLE_AUTO_SAFE_MODE: '1' },
        });
        browser.exited = new Promise((resolve) => browser.process.on('exit', resolve));
        const address = await new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error(`firefox did not start its WebDriver BiDi within 60 s:\n${browser.log}`)), 60000);
            browser.process.stderr.on('data', (data) => {
                browser.log = (browser.log + data).slice(-20000);
                const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(browser.log);
                if (found) {
                    clearTimeout(timer);
                    resolve(found[1]);
                }
            });
            browser.exited.then((code) => reject(new Error(`firefox ended (${code}):\n${browser.log}`)));
        }).catch(async (error) => {
            await browser.close();
            throw error;
        });
        browser.socket = await WebSocketClient.connect(`${address}/session`);
        browser.calls = new Calls((message) => browser.socket.send(JSON.stringify(message)),
            (answer) => (answer.type === 'error' ? `${answer.error}: ${answer.message}` : undefined));
        browser.listeners = browser.calls.listeners;
        browser.socket.onMessage = (text) => browser.calls.dispatch(JSON.parse(text));
        browser.socket.onClose = (error) => browser.calls.failAll(new Error(`firefox closed its connection (${error.message}):\n${browser.log}`));
        await browser.send('session.new', { capabilities: { alwaysMatch: { acceptInsecureCerts: false } } });
        await browser.send('session.subscribe', { events: ['log.entryAdded'] });
        return browser;
    }

    send(method, params = {}) {
        return this.calls.call(method, { params });
    }

    // newPage(): a tab in a user context of its own (its own storage and caches).
    async newPage({ width = 1024, height = 768, scale = 1 } = {}) {
        const { userContext } = await this.send('browser.createUserContext');
        const { context } = await this.send('browsingContext.create', { type: 'tab', userContext });
        await this.send('browsingContext.activate', { context });
        const page = new Page(this, context, userContext);
        await page.setViewport({ width, height, scale });
        return page;
    }

    async close() {
        await endProgram(this.process, this.exited, () => (this.socket ? this.send('browser.close').catch(() => {}) : this.process.kill('SIGTERM')));
        this.socket?.close();
        await this.xvfb?.stop();
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

// A finger lifted: BiDi's pointerUp has no position.
const lift = { type: 'pointerUp', button: 0 };

class Page extends WebDriverPage {
    constructor(browser, context, userContext) {
        super('firefox');
        Object.assign(this, { browser, context, userContext });
        // BiDi's pointer actions are down, move, up and pause: touchCancel is made by the page's
        // script.
        this.supports = { zoom: true, offline: true, touch: true, touchCancel: true, multiTouch: true, storageTypes: false };
        browser.listeners.add((message) => {
            if (message.method === 'log.entryAdded' && message.params.source?.context === context)
                this.console.push(`${message.params.type === 'javascript' ? 'exception' : message.params.level}: ${message.params.text}`);
        });
    }

    send(method, params = {}) {
        return this.browser.send(method, { context: this.context, ...params });
    }

    async close() {
        await this.send('browsingContext.close').catch(() => {});
        await this.browser.send('browser.removeUserContext', { userContext: this.userContext }).catch(() => {});
    }

    async goto(url) {
        await this.send('browsingContext.navigate', { url, wait: 'complete' })
            .catch((error) => { throw new Error(`cannot open ${url}: ${error.message}`); });
    }

    async reload() {
        await this.send('browsingContext.reload', { wait: 'complete' });
    }

    async evaluate(expression) {
        const result = await this.browser.send('script.evaluate',
            { expression: jsonExpression(expression), target: { context: this.context }, awaitPromise: true, resultOwnership: 'none' });
        if (result.type === 'exception')
            throw new Error(`${expression}: ${result.exceptionDetails.text}`);
        return fromJson(result.result.value);
    }

    // shot(clip): Firefox puts a box at a fraction of a pixel, such as the quiz's canvas in the
    // middle of an odd height, on the nearest device pixel, and its screenshot of that box at the
    // device pixel below: the clip is put where the box is drawn.
    async shot({ x, y, width, height }) {
        const ratio = this.viewport.scale, snap = (value) => Math.round(value * ratio) / ratio;
        const { data } = await this.send('browsingContext.captureScreenshot',
            { origin: 'viewport', clip: { type: 'box', x: snap(x), y: snap(y), width, height } });
        return decodePng(Buffer.from(data, 'base64'));
    }

    perform(source) {
        return this.send('input.performActions', { actions: [source] });
    }

    setViewport({ width, height, scale }) {
        this.viewport = { width, height, scale };
        return this.send('browsingContext.setViewport', { viewport: { width, height }, devicePixelRatio: scale });
    }

    setOffline(offline) {
        return this.browser.send('emulation.setNetworkConditions', { networkConditions: offline ? { type: 'offline' } : null, contexts: [this.context] });
    }

    // Each finger is a touch pointer of BiDi's, an input source of its own; the page's script
    // keeps track of them for touchCancel() and touchCancelOne().
    touchFinger(finger, actions) {
        return this.perform({ type: 'pointer', id: `finger${finger}`, parameters: { pointerType: 'touch' }, actions });
    }

    async touchDown(x, y, finger = 0) {
        this.fingerDown(finger, x, y);
        await this.evaluate(pageTouchesExpression({ op: 'watch' }));
        await this.touchFinger(finger, [pointerMove(x, y), { type: 'pointerDown', button: 0 }]);
    }

    async touchMove(x, y, finger = 0) {
        this.fingerMoves(x, y, finger, 'touchMove');
        await this.touchFinger(finger, [pointerMove(x, y)]);
    }

    async touchUp(x, y, finger = 0) {
        await this.fingerEnds(x, y, finger, 'touchUp');
        await this.liftFinger(x, y, finger);
    }

    liftFinger(x, y, finger) {
        return this.touchFinger(finger, [lift]);
    }

    // touchCancel(x, y, finger), touchCancelOne(x, y, finger): made by the page's script, since
    // BiDi has no action for a cancelled touch.
    touchCancel(x, y, finger = 0) {
        return this.cancelRealFingers(x, y, finger, false);
    }

    touchCancelOne(x, y, finger = 0) {
        return this.cancelRealFingers(x, y, finger, true);
    }
}

module.exports = { Browser, Page };
