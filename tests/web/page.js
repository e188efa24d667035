// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// What a tab of any of the three browsers offers the tests. Each client (browser.js for
// chromium, firefox.js, webkit.js) has a Browser with
//   static launch({ width, height })   a browser of its own, with a throw-away profile
//   newPage({ width, height, scale })  a tab with empty storage and caches, that viewport
//                                      in CSS pixels and that device pixel ratio
//   close()                            ends it and everything it started
// and a Page extending PageBase below, which implements
//   goto(url), reload()                 return once the page's load event has fired
//   close()                             closes the tab and drops its storage and caches
//   evaluate(expression)                its value as JSON makes it (awaited if a promise)
//   shot(clip)                          the pixels of that area of CSS pixels, in device pixels,
//                                       decoded (png.js)
//   mouseMove(x, y), mouseDown(x, y), mouseUp(x, y)   the left button, at CSS pixels of the
//                                       viewport
//   key(name)                           'ArrowLeft', 'ArrowRight', 'Tab' or 'Enter', pressed
//                                       and released
//   setViewport({ width, height, scale })   the viewport in CSS pixels and the device pixel
//                                       ratio, set while the page stays
//   zoom(factor)                        the browser's zoom as a pupil uses it (Ctrl and +): the
//                                       device pixel ratio grows by about the factor where the
//                                       engine lets it, the viewport in CSS pixels shrinks by it
//   setOffline(offline)                 the network as the page sees it cut off (true) or back
//                                       (false); the page's server keeps running
//   touchDown(x, y, finger), touchMove(x, y, finger), touchUp(x, y, finger)   a finger (0, the
//                                       default, 1, ...) on the page's touch screen, down between
//                                       touchDown and touchUp or touchCancel; each finger's events
//                                       go to the element it went down on, wherever it goes
//   touchCancel(x, y, finger)           the system takes the touch over (a scroll, a swipe from
//                                       the screen's edge, a long press) with that finger there:
//                                       touchcancel of every finger down, and no touchend
//   touchCancelOne(x, y, finger)        the system takes that finger alone over (a palm the
//                                       screen rejects), there; the others stay down: made by the
//                                       page's script in every engine, whose automation cancels
//                                       all fingers or none
//   storageTypes()                      the kinds of storage the page's origin uses, or null
//                                       where the browser does not tell
// and says in `supports` which of the optional ones it has (zoom, offline, touch, touchCancel,
// multiTouch: more than finger 0, storageTypes); a call of one it lacks throws an error saying
// so. chromium has them all, through its DevTools. Firefox has no storageTypes; its fingers are
// WebDriver BiDi's touch pointers, whose actions are down, move, up and pause: its touchcancel
// is made by the page's script (synthetic-touch.js). WebKit has zoom, by MiniBrowser's zoom
// keys, which leave the device pixel ratio as it was; its WebDriver turns touch into mouse
// events, so all its touch events are made by the page's script; it sets neither the ratio nor
// the network. `console` holds what the page wrote to its console and its uncaught exceptions
// (not in WebKit, which does not tell).
'use strict';

const { pageTouchesExpression } = require('./synthetic-touch');

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

class PageBase {
    constructor(engine) {
        this.engine = engine;
        this.console = [];
        this.supports = { zoom: false, offline: false, touch: false, touchCancel: false, multiTouch: false, storageTypes: false };
    }

    // waitFor(expression, what, ms): polls until the expression is true; returns its value.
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

    // screenshot(clip): as shot(clip), but waits until two shots agree, so that it shows a
    // finished frame.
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

    async click(x, y) {
        await this.mouseMove(x, y);
        await this.mouseDown(x, y);
        await this.mouseUp(x, y);
    }

    // drag(from, to): presses the left button, moves in steps and lets go.
    async drag([x0, y0], [x1, y1]) {
        await this.mouseMove(x0, y0);
        await this.mouseDown(x0, y0);
        for (let step = 1; step <= 10; ++step) {
            await this.mouseMove(x0 + ((x1 - x0) * step) / 10, y0 + ((y1 - y0) * step) / 10);
            await sleep(20);
        }
        await this.mouseUp(x1, y1);
    }

    lacks(what) {
        return Promise.reject(new Error(`${this.engine}'s automation offers no ${what}`));
    }

    setViewport() {
        return this.lacks('device pixel ratio to set');
    }

    zoom(factor) {
        const { width, height, scale } = this.viewport;
        return this.setViewport({ width: Math.round(width / factor), height: Math.round(height / factor), scale: scale * factor });
    }

    setOffline() {
        return this.lacks('network to cut off');
    }

    touchDown() {
        return this.lacks('touch input');
    }

    touchMove() {
        return this.lacks('touch input');
    }

    touchUp() {
        return this.lacks('touch input');
    }

    touchCancel() {
        return this.lacks('cancelled touch');
    }

    touchCancelOne() {
        return this.lacks('cancelled finger');
    }

    // cancelRealFingers(x, y, finger, only): touchCancel() (only false) or touchCancelOne()
    // (only true) for the clients whose fingers are the browser's own. The page's script makes
    // the pointercancel, as the browser makes it when the system takes a touch over: of that
    // finger alone, or of every finger down, with the real fingers' pointer ids and positions, to
    // the element each went down on, and no pointerup. Then the client's liftFinger(x, y, finger)
    // lifts each cancelled real finger through the automation, so that it has them up too, and
    // the script stops the pointerups that makes before the page sees them.
    async cancelRealFingers(x, y, finger, only) {
        await this.fingerEnds(x, y, finger, only ? 'touchCancelOne' : 'touchCancel');
        const cancelled = only ? [finger] : [finger, ...this.fingers.keys()];
        if (!only)
            this.fingers.clear();
        await this.evaluate(pageTouchesExpression({ op: 'cancel', only, swallowEnds: cancelled.length, x, y }));
        for (const lifted of cancelled)
            await this.liftFinger(x, y, lifted);
        await this.waitFor(`${pageTouchesExpression({ op: 'watch' })}.swallowing === 0`,
            only ? 'the pointerup of the cancelled finger' : 'the pointerups of the cancelled fingers', 10000);
    }

    // Where each finger down is, for the clients that move their fingers themselves: fingerAt()
    // and fingerMoves() throw if that finger is not down, fingerDown() if it is down already.
    fingerAt(finger, what) {
        const at = this.fingers?.get(finger);
        if (!at)
            throw new Error(`${what} without finger ${finger} down`);
        return at;
    }

    fingerDown(finger, x, y) {
        this.fingers ??= new Map();
        if (this.fingers.has(finger))
            throw new Error(`finger ${finger} is down already`);
        this.fingers.set(finger, { x, y });
    }

    // fingerMoves(x, y, finger, what): the finger, which must be down, is now there.
    fingerMoves(x, y, finger, what) {
        this.fingerAt(finger, what);
        this.fingers.set(finger, { x, y });
    }

    // fingerEnds(x, y, finger, what): the finger moved where it is lifted or taken over
    // (touchMove), for automation whose end of a touch has no position, then no longer down.
    async fingerEnds(x, y, finger, what) {
        const at = this.fingerAt(finger, what);
        if (at.x !== x || at.y !== y)
            await this.touchMove(x, y, finger);
        this.fingers.delete(finger);
    }

    // emulateTouch(): gives the page a touchscreen where the engine needs telling (chromium);
    // elsewhere touch input needs nothing first.
    async emulateTouch() {}

    async storageTypes() {
        return null;
    }
}

// The keys the tests press, as W3C WebDriver names them.
const webdriverKeys = { ArrowLeft: '\uE012', ArrowRight: '\uE014', Tab: '\uE004', Enter: '\uE007' };

// The action that moves a pointer to that point of the viewport.
function pointerMove(x, y) {
    return { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' };
}

// A page driven by W3C WebDriver's actions (Firefox over BiDi, WebKit over HTTP), which
// implements perform(source) for one input source's actions. The input's state (a button or a
// finger held down) lasts from one perform to the next. Positions are whole CSS pixels.
class WebDriverPage extends PageBase {
    pointer(pointerType, actions) {
        return this.perform({ type: 'pointer', id: pointerType, parameters: { pointerType }, actions });
    }

    pointerAt(pointerType, x, y, ...then) {
        return this.pointer(pointerType, [pointerMove(x, y), ...then]);
    }

    mouseMove(x, y) {
        return this.pointerAt('mouse', x, y);
    }

    mouseDown(x, y) {
        return this.pointerAt('mouse', x, y, { type: 'pointerDown', button: 0 });
    }

    mouseUp(x, y) {
        return this.pointerAt('mouse', x, y, { type: 'pointerUp', button: 0 });
    }

    async key(name) {
        const value = webdriverKeys[name];
        if (!value)
            throw new Error(`no key ${name} here: add it to webdriverKeys`);
        await this.perform({ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] });
    }
}

// The script both WebDriver clients run to evaluate an expression: its value through JSON, so
// that what comes back is plain data in every browser.
function jsonExpression(expression) {
    return `(async () => { const value = await (${expression}); return value === undefined ? 'undefined' : JSON.stringify(value); })()`;
}

function fromJson(text) {
    return text === 'undefined' ? undefined : JSON.parse(text);
}

module.exports = { PageBase, WebDriverPage, pointerMove, sleep, jsonExpression, fromJson };
